// The full comment list over 35 comments: pages of ten shown one behind what
// is held, the next page asked as each is shown, a pull-up before the held
// page arrived, the last page, an empty list, and a failed page that keeps
// what is shown and is asked again by the next pull-up. Answers are handed
// to the list directly; the loopback origin logs the pages asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "detail/CommentCell.h"
#include "detail/CommentListViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

namespace {

constexpr int kTotal = 35;

std::shared_ptr<KelvaroComments> page(int index, int total = kTotal) {
    auto comments = std::make_shared<KelvaroComments>();
    comments->setNum(total);
    std::vector<std::shared_ptr<KelvaroComment>> content;
    for (int i = (index - 1) * 10; i < std::min(total, index * 10); ++i) {
        auto c = std::make_shared<KelvaroComment>();
        c->setUname("观众" + std::to_string(i));
        c->setContent("第" + std::to_string(i) + "条评论");
        content.push_back(c);
    }
    comments->setContent(content);
    return comments;
}

class CommentListTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        origin.serve("/vote/", "not an answer");  // the pages are handed over by the test
        list = std::make_shared<CommentListViewController>();
        navigation = showInWindow(list);
        ASSERT_EQ(list->layoutError(), "");
        list->loadCommentsByMediaIdPageSizeIndexOfPage("m1", 10, 1);
    }

    int rows() { return list->commentTableView()->numberOfRowsInSection(0); }
    std::vector<std::string> pagesAsked() {
        settle();
        std::vector<std::string> pages;
        for (const auto& r : origin.requestsFor("/vote/")) pages.push_back(r.queryValue("page").value_or("-"));
        // A request replaced by a newer one may reach the origin after it.
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    std::shared_ptr<CommentListViewController> list;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(CommentListTest, PagesShowOneBehindWhatIsHeld) {
    list->providerDidGetCommentList(page(1));
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(list->commentTableView()->rectForHeaderInSection(0).height(), 34);

    list->providerDidGetCommentList(page(2));  // held until the pull-up
    EXPECT_EQ(rows(), 10);
    list->reloadTableViewDataSource();
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(pagesAsked().back(), "3");

    // A pull-up before the held page came: the footer waits, and the page
    // shows as soon as it arrives.
    EXPECT_EQ(list->orvShouldKeepLoading(), std::optional<bool>(true));
    list->refreshHeaderView()->setLoadingState();
    list->providerDidGetCommentList(page(3));
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(pagesAsked().back(), "4");

    list->providerDidGetCommentList(page(4));
    list->reloadTableViewDataSource();
    EXPECT_EQ(rows(), 35);
    EXPECT_EQ(pagesAsked().size(), 4u);  // everything held: nothing more asked
    EXPECT_FALSE(list->shouldReloadMore());
    list->scrollViewDidScroll(*list->commentTableView());
    EXPECT_EQ(list->refreshHeaderView()->getState(), RefreshFooterStateLastPage);
    EXPECT_EQ(list->refreshHeaderView()->statusLabel()->text(), ORVRefreshTableHeaderView::kLastPageText);
}

TEST_F(CommentListTest, AnEmptyListShowsNoHeaderAndAsksNothingMore) {
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(*list->commentTableView(), 0), 0);
    list->providerDidGetCommentList(page(1, 0));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(list->currentPage(), 0);
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(*list->commentTableView(), 0), 0);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
}

TEST_F(CommentListTest, AFailedPageKeepsWhatIsShownAndIsAskedAgainByThePullUp) {
    list->providerDidGetCommentList(page(1));
    list->refreshHeaderView()->setLoadingState();
    list->providerFailGetCommentList(Error{"网络似乎掉线了!", 408, Value()});
    EXPECT_EQ(rows(), 10);
    EXPECT_NE(list->refreshHeaderView()->getState(), RefreshFooterStateLoading);  // it stops spinning
    EXPECT_EQ(pagesAsked().size(), 2u);

    EXPECT_EQ(list->orvShouldKeepLoading(), std::optional<bool>(true));  // the pull-up waits for...
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));  // ...the page asked again
    list->refreshHeaderView()->setLoadingState();
    list->providerDidGetCommentList(page(2));
    EXPECT_EQ(rows(), 20);
}

TEST_F(CommentListTest, RowsFitTheirText) {
    struct Case {
        std::string text;
        double rowHeight;
    };
    CommentCell cell(TableViewCellStyle::Default, "CommentListCell");
    KelvaroComment comment;
    comment.setUname("观众");
    comment.setStars("4");
    comment.setContent("好看");
    cell.loadview(comment);
    EXPECT_EQ(cell.comment()->frame().height(), 32);  // at least two lines' room
    EXPECT_EQ(cell.contentImageView()->frame().height(), 16 + 32 + 2);
    EXPECT_EQ(cell.stars()->image()->name(), "D0_c_star4.png");
    EXPECT_EQ(cell.stars()->frame().x(), 51 + CommentCell::unamewidth("观众"));

    comment.setStars("9");  // out of range: the picture stays
    comment.setContent(std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z'));
    cell.loadview(comment);
    EXPECT_EQ(cell.stars()->image()->name(), "D0_c_star4.png");
    EXPECT_GT(cell.comment()->frame().height(), 32);
    comment.setStars(std::nullopt);  // no stars: none, not the reused cell's
    cell.loadview(comment);
    EXPECT_EQ(cell.stars()->image()->name(), "D0_c_star0.png");
    EXPECT_EQ(cell.contentImageView()->frame().height(), 16 + cell.comment()->frame().height());

    list->providerDidGetCommentList(page(1));
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->commentTableView(), {0, 0}), 50);
}

}  // namespace
