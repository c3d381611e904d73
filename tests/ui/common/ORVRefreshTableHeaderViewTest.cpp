// The load-more footer under a list that forwards its table's scrolling:
// releases around the 65-point threshold, the delayed trigger (and its end
// with the list), the room kept below the content, the last-page state and
// the end of a load.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

namespace {

// Drives a load-more footer through a real scroll view, with a list object standing between them
// as the delegate of both. Drags and offset changes reach the list, which passes them to the
// footer; the footer then changes state, sets the table's bottom inset and, after a delay on the
// manual clock, asks the list to load. The tests read the footer's state, its labels, the inset
// and a shared trigger counter. The view is 400 points high over 1000 points of content, so the
// pull past the end is the offset minus 600.
constexpr double kViewHeight = 400;
constexpr double kContentHeight = 1000;
// The offset at which the visible bottom meets the end of the content.
constexpr double kAtEnd = kContentHeight - kViewHeight;

// A list with only the footer's two required answers; it owns its table and
// footer and forwards the table's scrolling to the footer.
class MinimalList : public ORVRefreshTableHeaderDelegate, public ScrollViewDelegate {
public:
    // The counter is held by reference and belongs to the fixture, so it can still be read after
    // the list is destroyed.
    explicit MinimalList(int& triggers) : triggers(triggers) {}

    void orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView&) override { ++triggers; }
    bool orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView&) override { return loading; }

    void scrollViewDidScroll(ScrollView& scrollView) override { footer->orvRefreshScrollViewDidScroll(scrollView); }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) override {
        // Captured before the release is forwarded, because handling the release can already move
        // the footer on to loading.
        stateAtRelease = footer->getState();
        textAtRelease = footer->statusLabel()->text();
        footer->orvRefreshScrollViewDidEndDragging(scrollView);
    }

    int& triggers;
    bool loading = false;
    std::optional<RefreshFooterState> stateAtRelease;
    std::string textAtRelease;
    std::shared_ptr<ScrollView> table;
    std::shared_ptr<ORVRefreshTableHeaderView> footer;
};

// A list that also answers the optional questions.
class FullList : public MinimalList {
public:
    using MinimalList::MinimalList;
    // Answers with the current manual time, so a test can tell a fresh answer from an earlier one
    // by moving the clock.
    std::optional<double> orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView&) override {
        return platform::now();
    }
    // When true, the footer goes to loading without asking the list to refresh.
    std::optional<bool> orvShouldKeepLoading() override { return keepLoading; }
    bool keepLoading = false;
};

class ORVRefreshTableHeaderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The run loop, clock and recorded animations are shared by the whole process, so each
        // test starts them afresh.
        RunLoop::main().reset();
        clock = ManualClock::installNew();
        Animation::reset();
    }
    void TearDown() override {
        Animation::reset();
        // Pending timers are dropped before the manual clock is taken out, so none carries over
        // into the next test.
        RunLoop::main().reset();
        Clock::install(nullptr);
    }

    template <class List>
    std::shared_ptr<List> makeList() {
        auto list = std::make_shared<List>(triggers);
        list->table = std::make_shared<ScrollView>(Rect(0, 0, 320, kViewHeight));
        list->table->setContentSize({320, kContentHeight});
        // Starts with an empty frame and gets its size afterwards, so the subview frames checked
        // later also depend on resizing with the footer.
        list->footer = ORVRefreshTableHeaderView::initWithFrame(Rect{});
        list->footer->setFrame(Rect(0, kContentHeight, 320, 65));
        list->table->addSubview(list->footer);
        // The list owns both views, so a delegate link that also owned the list would form a cycle
        // and keep all three alive.
        list->footer->setDelegate(list);
        list->table->setDelegate(list);
        list->table->setContentOffset({0, kAtEnd});
        return list;
    }

    // A finger pulling the content up by `distance` past where it rests, then lifted.
    static void pullUp(MinimalList& list, double distance) { list.table->dragBy(0, -distance); }

    std::shared_ptr<ManualClock> clock;
    int triggers = 0;
};

TEST_F(ORVRefreshTableHeaderViewTest, StartsWaitingForAPull) {
    auto list = makeList<FullList>();
    auto& footer = *list->footer;
    EXPECT_EQ(footer.getState(), RefreshFooterStatePull);
    EXPECT_EQ(footer.statusLabel()->text(), "上拉即可显示更多...");
    EXPECT_TRUE(footer.activityView()->isHidden());
    EXPECT_EQ(footer.statusLabel()->frame(), Rect(0, 17, 320, 20));  // it grows with the footer
    EXPECT_EQ(footer.lastUpdatedLabel()->frame(), Rect(0, 35, 320, 20));
    EXPECT_EQ(footer.activityView()->frame(), Rect(95, 17, 20, 20));
    // Entering state 1 again keeps the list's date.
    clock->advance(5);
    // Five seconds on, the list's answer has changed, so a match with the current time shows that
    // it was asked again.
    footer.setState(RefreshFooterStatePull);
    EXPECT_EQ(footer.lastUpdateDate(), platform::now());
}

TEST_F(ORVRefreshTableHeaderViewTest, ReleasesAroundTheThreshold) {
    struct Case {
        const char* name;
        RefreshFooterState start;
        double pull;
        // What the list answers when asked whether it is already loading; true blocks both the
        // state change and the trigger.
        bool loading;
        bool keepLoading;
        RefreshFooterState after;
        // The bottom inset expected once the drag has settled: 65 while loading, otherwise 0.
        double bottomRoom;
        int triggers;
    };
    // The threshold is strict: offset 665 is exactly 65 past the end and does nothing, while 665.5
    // starts a load.
    const Case cases[] = {
        {"exactly 65 past the end", RefreshFooterStatePull, 65, false, false, RefreshFooterStatePull, 0, 0},
        {"65.5 past the end", RefreshFooterStatePull, 65.5, false, false, RefreshFooterStateLoading, 65, 1},
        {"past it while loading", RefreshFooterStatePull, 100, true, false, RefreshFooterStatePull, 0, 0},
        {"past it, list keeps loading", RefreshFooterStatePull, 100, false, true, RefreshFooterStateLoading, 65, 0},
        {"past it on the last page", RefreshFooterStateLastPage, 100, false, false, RefreshFooterStateLoading, 65, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by the fixture, so a trigger from the previous case would
        // otherwise be counted again.
        triggers = 0;
        auto list = makeList<FullList>();
        list->footer->setState(c.start);
        list->loading = c.loading;
        list->keepLoading = c.keepLoading;
        pullUp(*list, c.pull);
        RunLoop::main().runUntilIdle();  // the deceleration back to rest
        EXPECT_EQ(list->footer->getState(), c.after);
        EXPECT_EQ(list->table->contentInset().bottom, c.bottomRoom);
        if (c.after == RefreshFooterStateLoading) {
            EXPECT_EQ(list->footer->statusLabel()->text(), "加载中...");
            EXPECT_TRUE(list->footer->activityView()->isAnimating());
            EXPECT_FALSE(list->footer->activityView()->isHidden());
        }
        // The trigger comes 0.2 seconds after the release, so at 0.19 it must not have fired yet.
        clock->advance(0.19);
        EXPECT_EQ(triggers, 0);
        clock->advance(0.01);
        EXPECT_EQ(triggers, c.triggers);
        // A long wait shows that one release gives at most one trigger.
        clock->advance(5);
        EXPECT_EQ(triggers, c.triggers);
    }
}

TEST_F(ORVRefreshTableHeaderViewTest, DraggingSwitchesBetweenPullAndRelease) {
    // Up past the threshold: "release" by the time the finger lifts.
    auto up = makeList<FullList>();
    up->table->setContentOffset({0, kAtEnd + 30});
    // From 30 past the end another 50 makes 80, over the threshold of 65.
    up->table->dragBy(0, -50);
    EXPECT_EQ(up->stateAtRelease, RefreshFooterStateRelease);
    EXPECT_EQ(up->textAtRelease, "松开即可显示更多...");

    struct Case {
        const char* name;
        double from;  // content offset before the drag
        double by;    // the content's downward movement
        RefreshFooterState after;
    };
    // Offset 700 is 100 past the end, and 50 down leaves 50, under 65, so the footer returns to
    // pull. From offset 0 the content moves down beyond the top, and there the release state
    // stays.
    const Case cases[] = {
        {"back below the threshold", kAtEnd + 100, 50, RefreshFooterStatePull},
        {"pulled down from the top", 0, 50, RefreshFooterStateRelease},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList<FullList>();
        list->table->setContentOffset({0, c.from});
        // Set after the offset, so that the move to the starting place has no say in the starting
        // state.
        list->footer->setState(RefreshFooterStateRelease);
        list->table->dragBy(0, c.by);
        EXPECT_EQ(list->stateAtRelease, c.after);
    }
}

TEST_F(ORVRefreshTableHeaderViewTest, RoomBelowTheContentFollowsTheState) {
    // A room left from a load goes at the next drag in states 0, 1 and 3.
    for (auto state : {RefreshFooterStateRelease, RefreshFooterStatePull, RefreshFooterStateLastPage}) {
        auto list = makeList<FullList>();
        list->footer->setState(state);
        list->table->setContentInset(EdgeInsets{0, 0, 65, 0});
        list->table->dragBy(0, 10);
        EXPECT_EQ(list->table->contentInset(), EdgeInsets{}) << state;
    }
    // While loading every scroll keeps it, dragging or not.
    auto list = makeList<FullList>();
    list->footer->setState(RefreshFooterStateLoading);
    // The top inset of 10 is there to be lost: the footer replaces the whole inset rather than
    // changing just its bottom.
    list->table->setContentInset(EdgeInsets{10, 0, 0, 0});
    // Offset 100 is 500 points short of the end, so the room comes from the loading state and not
    // from the position.
    list->table->setContentOffset({0, 100});
    EXPECT_EQ(list->table->contentInset(), (EdgeInsets{0, 0, 65, 0}));
}

TEST_F(ORVRefreshTableHeaderViewTest, FinishedLoadingReturnsToPullExceptOnTheLastPage) {
    struct Case {
        RefreshFooterState from;
        RefreshFooterState to;
        const char* text;
    };
    const Case cases[] = {
        {RefreshFooterStateRelease, RefreshFooterStatePull, "上拉即可显示更多..."},
        {RefreshFooterStatePull, RefreshFooterStatePull, "上拉即可显示更多..."},
        {RefreshFooterStateLoading, RefreshFooterStatePull, "上拉即可显示更多..."},
        {RefreshFooterStateLastPage, RefreshFooterStateLastPage, "已经到最后一页"},
    };
    for (const auto& c : cases) {
        auto list = makeList<FullList>();
        list->footer->setState(c.from);
        // Room as a load would leave it, for the finish to take away in each state, the last page
        // included.
        list->table->setContentInset(EdgeInsets{0, 0, 65, 0});
        // Clears what the setup may have recorded, so that the single animation counted below
        // belongs to the finish.
        Animation::reset();
        list->footer->orvRefreshScrollViewDataSourceDidFinishedLoading(*list->table);
        EXPECT_EQ(list->footer->getState(), c.to) << c.from;
        EXPECT_EQ(list->footer->statusLabel()->text(), c.text) << c.from;
        EXPECT_TRUE(list->footer->activityView()->isHidden()) << c.from;
        EXPECT_EQ(list->table->contentInset(), EdgeInsets{}) << c.from;
        ASSERT_EQ(Animation::recorded().size(), 1u);
        EXPECT_EQ(Animation::recorded()[0].duration, 0.3);
    }
}

TEST_F(ORVRefreshTableHeaderViewTest, AListWithOnlyTheRequiredAnswersIsTriggered) {
    auto list = makeList<MinimalList>();
    // Without a date from the list the label stays empty, and the load must still be triggered.
    EXPECT_EQ(list->footer->lastUpdatedLabel()->text(), "");
    pullUp(*list, 70);
    clock->advance(0.2);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(list->footer->lastUpdateDate(), std::nullopt);
}

TEST_F(ORVRefreshTableHeaderViewTest, TheDelayedTriggerEndsWithTheList) {
    auto list = makeList<FullList>();
    // The table in turn keeps the footer as its subview, so the list's end is the one thing that
    // can stop the trigger.
    std::shared_ptr<ScrollView> table = list->table;  // the table outlives its list
    pullUp(*list, 70);
    EXPECT_EQ(list->footer->getState(), RefreshFooterStateLoading);
    // Happens inside the 0.2-second delay, with the trigger still waiting.
    list.reset();
    clock->advance(1);
    EXPECT_EQ(triggers, 0);

    // A new delegate drops the trigger meant for the old one.
    auto other = makeList<FullList>();
    pullUp(*other, 70);
    // Counts into the same counter, so a total of 0 shows that neither the old delegate nor the
    // new one was called.
    auto next = std::make_shared<FullList>(triggers);
    other->footer->setDelegate(next);
    clock->advance(1);
    EXPECT_EQ(triggers, 0);
}

}  // namespace
