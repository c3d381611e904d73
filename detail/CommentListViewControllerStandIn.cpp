// The stand-in full comment list.
#include "detail/CommentListViewControllerStandIn.h"

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroService.h"
#include "core/KelvaroUtility.h"
#include "detail/DetailLook.h"
#include "detail/commentcellheader.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {
// Draws a fixed, non-scrolling list of comments from one service answer. The answer is stored
// first and painted only if the view exists; otherwise loadView paints it later, so request and
// view may come in either order. Each painting rebuilds all subviews from dataSource_ and
// numTotal_.
constexpr double kHeaderHeight = 34;
constexpr double kLineHeight = 20;
}  // namespace

void CommentListViewControllerStandIn::loadView() {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 416));
    root->setBackgroundColor(Color::whiteColor());
    // Cuts off lines past the bottom: 19 lines end at 34 + 19 * 20 = 414 of 416, so a twentieth is
    // barely visible.
    root->setClipsToBounds(true);
    // Must come before showComments(), which draws into view().
    setView(root);
    showComments();
}

void CommentListViewControllerStandIn::loadCommentsByMediaIdPageSizeIndexOfPage(const std::string& mediaId,
                                                                              int pageSize, int pageIndex) {
    KelvaroService::defaultKelvaroService()->loadCommentListPageSizeIndexOfPageWithDelegate(
        mediaId, pageSize, pageIndex, sharedAs<CommentListViewControllerStandIn>());
}

void CommentListViewControllerStandIn::providerWillGetCommentList(ProviderBase&) {}

void CommentListViewControllerStandIn::providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) {
    if (!comments) return;
    dataSource_ = comments->content();
    numTotal_ = comments->num();
    if (isViewLoaded()) showComments();
}

void CommentListViewControllerStandIn::providerFailGetCommentList(const Error& error) {
    // Without the check, view() would load the screen just to show an error.
    if (isViewLoaded()) KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

void CommentListViewControllerStandIn::showComments() {
    auto root = view();
    while (!root->subviews().empty()) root->subviews().back()->removeFromSuperview();
    auto header = commentcellheader::initWithFrame(Rect(0, 0, 320, kHeaderHeight));
    header->setNum(numTotal_);
    root->addSubview(header);
    double y = kHeaderHeight;
    for (const auto& comment : dataSource_) {
        // A null entry is skipped before y moves, so it leaves no gap.
        if (!comment) continue;
        auto line = std::make_shared<Label>(Rect(20, y, 280, kLineHeight));
        line->setFont(Font::systemFontOfSize(11));
        line->setTextColor(DetailLook::textGrey());
        line->setBackgroundColor(Color::clearColor());
        line->setText(comment->uname().value_or("") + ": " + comment->content().value_or(""));
        root->addSubview(line);
        y += kLineHeight;
    }
}
