// Alerts and action sheets: button indexes, the will-present hook moving the
// frame, a click running the handler once, a dismissal by code running none;
// alerts, sheets and covering progress overlays laid out in the screen as a
// landscape-only screen on top shows it.
#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

// Shows alerts, action sheets and progress overlays and checks where they end up and what their
// delegates hear. The path is the same throughout: a panel is shown, the shared Application lists
// it as presented, and a click or a dismissal by code closes it. The delegates only write down
// what they are told, so the order of their log entries is the order of the calls. The last test
// repeats the placement checks in portrait and in landscape, with a modal screen on top turning
// the interface.
struct AlertDelegate : AlertViewDelegate {
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { log.push_back("clicked " + std::to_string(index)); }
    void willPresentAlertView(AlertView& alert) override {
        log.push_back("willPresent");
        // Only the origin is replaced and the size is kept, so the test can tell the two apart:
        // the origin must be (20,150) after show(), while the width is still the alert's own. A
        // layout that ran after this hook would overwrite the origin.
        Rect f = alert.frame();
        alert.setFrame(Rect(20, 150, f.width(), f.height()));
    }
    void didPresentAlertView(AlertView&) override { log.push_back("didPresent"); }
    void alertViewDidDismissWithButtonIndex(AlertView&, int index) override {
        log.push_back("dismissed " + std::to_string(index));
    }
};

using AlertViewTest = test::UiFixture;

TEST_F(AlertViewTest, IndexesAndTheWillPresentHook) {
    auto delegate = std::make_shared<AlertDelegate>();
    // The cancel title takes index 0 and the other titles follow from 1, so these two titles give
    // two buttons with the last at index 1.
    auto alert = std::make_shared<AlertView>("检查更新", "msg", delegate, "以后再说", std::vector<std::string>{"立即更新"});
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即更新");
    // Index 2 is one past the last button. The answer is an empty optional, not an exception or an
    // empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(2), std::nullopt);
    alert->setCancelButtonIndex(1);
    alert->addSubview(std::make_shared<TextView>(Rect(13, 50, 260, 88)));

    alert->show();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willPresent", "didPresent"}));
    EXPECT_EQ(alert->frame().origin, (Point{20, 150}));
    EXPECT_EQ(alert->frame().width(), AlertView::kWidth);
    EXPECT_TRUE(alert->isVisible());
    ASSERT_EQ(Application::shared().presentedPanels().size(), 1u);
}

TEST_F(AlertViewTest, AClickRunsTheHandlerOnceAndADismissalByCodeRunsNone) {
    auto delegate = std::make_shared<AlertDelegate>();
    {
        // The block lets go of the local pointer after show(), so the clicks below work on an
        // alert that the caller no longer owns. Its indexes are 0 for the cancel title and 1 and 2
        // for the others.
        auto alert = std::make_shared<AlertView>("", "rate us", delegate, "取消", std::vector<std::string>{"给好评", "不再提示"});
        alert->show();
    }  // the application holds the shown alert
    // The cast has no run-time check. It holds because the alert just shown is the panel at
    // position 0; at() throws if nothing was presented.
    auto shown = std::static_pointer_cast<AlertView>(Application::shared().presentedPanels().at(0));
    // Drops the entries that show() itself logged, so the next comparison sees the click alone.
    delegate->log.clear();
    EXPECT_TRUE(shown->clickButtonAtIndex(2));
    // The click is reported before the dismissal, both with the same index. Code that acts on the
    // click therefore runs while the dismissal is still to be announced.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked 2", "dismissed 2"}));
    EXPECT_FALSE(shown->clickButtonAtIndex(2));  // gone already
    EXPECT_TRUE(Application::shared().presentedPanels().empty());

    auto again = std::make_shared<AlertView>("", "rate us", delegate, "取消");
    again->show();
    delegate->log.clear();
    // -1001 belongs to no button. It still reaches the delegate unchanged, and there is no
    // "clicked" entry, which is how a delegate tells a dismissal by code from a tap.
    again->dismissWithClickedButtonIndexAnimated(-1001, false);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"dismissed -1001"}));
    EXPECT_FALSE(again->isVisible());
    EXPECT_FALSE(again->clickButtonAtIndex(0));
}

TEST_F(AlertViewTest, ADelegateThatDiedHearsNothing) {
    auto delegate = std::make_shared<AlertDelegate>();
    auto alert = std::make_shared<AlertView>("t", "m", delegate, "OK");
    alert->show();
    // This drops the last strong reference. The alert must not keep its delegate alive, and the
    // click must still return true and close the panel with nobody listening.
    delegate.reset();
    EXPECT_TRUE(alert->clickButtonAtIndex(0));
    EXPECT_FALSE(alert->isVisible());
}

struct SheetDelegate : ActionSheetDelegate {
    std::vector<int> clicked;
    void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override { clicked.push_back(index); }
};

TEST_F(AlertViewTest, ActionSheetPutsDestructiveFirstAndCancelLast) {
    auto delegate = std::make_shared<SheetDelegate>();
    // The arguments name the cancel title before the destructive one, but the buttons are numbered
    // destructive, others, cancel: here 0, 1 and 2.
    auto sheet = std::make_shared<ActionSheet>("", delegate, "取消", "清除所有记录", std::vector<std::string>{"其他"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    // The host is 416 high and sits in no window, yet the sheet's bottom edge is expected at 480.
    // The host's own bottom edge is not what places the sheet.
    auto host = std::make_shared<View>(Rect(0, 0, 320, 416));
    sheet->showInView(host);
    EXPECT_EQ(sheet->shownInView(), host);
    EXPECT_EQ(sheet->frame().maxY(), 480);
    EXPECT_TRUE(sheet->clickButtonAtIndex(0));
    EXPECT_EQ(delegate->clicked, (std::vector<int>{0}));
}

// A screen that turns only to landscape, as the players do; its view keeps
// the portrait application frame.
class Sideways : public ViewController {
public:
    // Refusing both portrait orientations is what turns the interface once this controller is on
    // top; a controller that also accepted portrait would leave the landscape case untested.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override {
        return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
    }
};

TEST_F(AlertViewTest, OverlaysTakeTheBoundsOfTheScreenTheyAreShownOver) {
    // The size is set before the window is made, since the window takes its frame from
    // Screen::bounds() at that moment.
    Screen::setSize(Size{320, 480});
    auto window = std::make_shared<Window>(Screen::bounds());
    auto home = std::make_shared<ViewController>();
    window->setRootViewController(home);
    window->makeKeyAndVisible();
    struct Case {
        bool landscape;
        Rect screen;
    };
    // The portrait case runs first over the plain root controller. The landscape case then
    // presents the player over the same root, so both share one window.
    for (const Case& c : {Case{false, Rect(0, 0, 320, 480)}, Case{true, Rect(0, 0, 480, 320)}}) {
        SCOPED_TRACE(c.landscape);
        auto player = std::make_shared<Sideways>();
        // An assertion and not an expectation: if the player were not presented, every landscape
        // measurement below would be taken on the wrong screen.
        if (c.landscape) ASSERT_TRUE(home->presentModalViewControllerAnimated(player, false));
        auto over = c.landscape ? player : home;
        EXPECT_EQ(Application::shared().showsLandscape(), c.landscape);
        EXPECT_EQ(Application::shared().interfaceBounds(), c.screen);

        auto alert = std::make_shared<AlertView>("视频加载失败，看看其他的吧...", "", std::weak_ptr<AlertViewDelegate>(), "确定");
        alert->show();
        // The centre should be (160,240) in portrait and (240,160) in landscape. The tolerance of
        // 1 lets an alert pass whose size puts its origin on a half point.
        EXPECT_NEAR(alert->frame().midX(), c.screen.midX(), 1);
        EXPECT_NEAR(alert->frame().midY(), c.screen.midY(), 1);
        alert->dismissWithClickedButtonIndexAnimated(0, false);

        // With no destructive title and no others, cancel is the sole button, so the dismissal
        // below uses index 0.
        auto sheet = std::make_shared<ActionSheet>("", std::weak_ptr<ActionSheetDelegate>(), "取消", std::nullopt);
        sheet->showInView(over->view());
        // The bottom edge moves from 480 to 320 and the width from 320 to 480 between the cases. A
        // sheet laid out from the portrait view would fail both checks in landscape.
        EXPECT_EQ(sheet->frame().maxY(), c.screen.maxY());
        EXPECT_EQ(sheet->frame().width(), c.screen.width());
        sheet->dismissWithClickedButtonIndexAnimated(0, false);

        // A covering overlay covers the screen as shown; a placed one keeps its frame.
        auto view = over->view();
        // No frame is set on this one, and that is what makes it a covering overlay.
        auto covering = std::make_shared<ProgressHUD>(*view);
        view->addSubview(covering);
        covering->show(true);
        // Converting to a null view gives window coordinates, so the comparison sees where the
        // overlay really lies and not its frame inside a turned parent.
        Rect shown = covering->convertRectToView(covering->bounds(), nullptr);
        // In portrait the overlay matches the view it was made for, which need not fill the
        // screen. In landscape it must fill the whole 480 by 320.
        EXPECT_EQ(shown, c.landscape ? c.screen : view->frame());
        auto placed = std::make_shared<ProgressHUD>(*view);
        // The frame is set before show(), so showing must leave an explicit frame alone in both
        // orientations.
        placed->setFrame(Rect(175, 95, 130, 130));
        view->addSubview(placed);
        placed->show(true);
        EXPECT_EQ(placed->frame(), Rect(175, 95, 130, 130));
        // Takes the player away again so that the root controller is left on top, as it was when
        // the case began.
        if (c.landscape) player->dismissModalViewControllerAnimated(false);
    }
}

}  // namespace
}  // namespace platform
