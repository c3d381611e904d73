// ORVRefreshTableHeaderView: the footer's look, its states and how it reads
// the list's scrolling.
#include "ui/common/ORVRefreshTableHeaderView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using namespace platform;

namespace {

// Builds a footer of two labels and a spinner, then drives its single state from the scroll events
// the list forwards. Dragging switches between pull and release, letting go past the threshold
// starts loading, and the list's finished call brings the footer back to pull. The scroll view's
// bottom inset follows along, opened for loading and removed afterwards. Nothing here observes the
// scroll view itself, so the footer depends on those forwarded calls.
std::shared_ptr<Label> makeLabel(Rect frame, const Font& font, double grey) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::colorWithRedGreenBlueAlpha(grey, grey, grey, 1.0));
    label->setShadowColor(Color::colorWithWhiteAlpha(0.9, 1.0));
    label->setShadowOffset(Size{0, 1});
    label->setBackgroundColor(Color::clearColor());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

// How far the visible bottom of the scroll view is past the end of its content.
double pastContentEnd(const ScrollView& scrollView) {
    // With offset 600, height 400 and content 930 this gives 70, which is past the threshold of
    // 65. It is negative while the content's end lies below the visible part.
    return scrollView.contentOffset().y + scrollView.frame().height() - scrollView.contentSize().height;
}

// Replaces the whole inset, so top, left and right become zero as well.
void setBottomRoom(ScrollView& scrollView, double bottom) { scrollView.setContentInset(EdgeInsets{0, 0, bottom, 0}); }

}  // namespace

ORVRefreshTableHeaderView::ORVRefreshTableHeaderView(Rect frame) : View(frame) {}

std::shared_ptr<ORVRefreshTableHeaderView> ORVRefreshTableHeaderView::initWithFrame(Rect frame) {
    std::shared_ptr<ORVRefreshTableHeaderView> footer(new ORVRefreshTableHeaderView(frame));
    footer->setAutoresizingMask(AutoresizingFlexibleWidth);

    footer->lastUpdatedLabel_ = makeLabel(Rect(0, 35, 320, 20), Font::systemFontOfSize(12), 0.5);
    footer->addSubview(footer->lastUpdatedLabel_);

    footer->statusLabel_ = makeLabel(Rect(0, 17, frame.width(), 20), Font::boldSystemFontOfSize(13), 0.3);
    footer->statusLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    footer->addSubview(footer->statusLabel_);

    footer->activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    footer->activityView_->setFrame(Rect(95, 17, 20, 20));
    footer->addSubview(footer->activityView_);

    // Must come after the labels and the spinner exist, because setState writes to them.
    footer->setState(RefreshFooterStatePull);
    return footer;
}

void ORVRefreshTableHeaderView::setDelegate(std::weak_ptr<ORVRefreshTableHeaderDelegate> delegate) {
    // The pending trigger looks up the delegate only when it fires, so without this cancel the new
    // delegate would be asked to load for a drag made under the old one.
    trigger_.cancel();
    delegate_ = std::move(delegate);
}

void ORVRefreshTableHeaderView::setState(RefreshFooterState state) {
    // The app ships no translation table: each text stands for itself.
    switch (state) {
    case RefreshFooterStateRelease:
        statusLabel_->setText(kReleaseText);
        break;
    case RefreshFooterStatePull:
        statusLabel_->setText(kPullText);
        activityView_->stopAnimating();
        activityView_->setHidden(true);
        refreshLastUpdatedDate();
        break;
    case RefreshFooterStateLoading:
        statusLabel_->setText(kLoadingText);
        activityView_->setHidden(false);
        activityView_->startAnimating();
        break;
    case RefreshFooterStateLastPage:
        statusLabel_->setText(kLastPageText);
        activityView_->setHidden(true);
        break;
    }
    // Stored last, so a delegate asked for its date on the way into pull still reads the previous
    // state from getState.
    state_ = state;
}

void ORVRefreshTableHeaderView::setStatusTitle(const std::string& title) { statusLabel_->setText(title); }

void ORVRefreshTableHeaderView::refreshLastUpdatedDate() {
    std::optional<double> date;
    if (auto d = delegate()) date = d->orvRefreshTableHeaderDataSourceLastUpdated(*this);
    if (date) {
        lastUpdateDate_ = date;
    } else {
        lastUpdatedLabel_->setText("");
    }
}

bool ORVRefreshTableHeaderView::delegateIsLoading() {
    auto d = delegate();
    // Without a delegate the footer counts as not loading.
    return d && d->orvRefreshTableHeaderDataSourceIsLoading(*this);
}

void ORVRefreshTableHeaderView::orvRefreshScrollViewDidScroll(ScrollView& scrollView) {
    if (state_ == RefreshFooterStateLoading) {
        // Applied again on each scroll event while loading, and the return keeps scrolling from
        // changing the state until loading ends.
        setBottomRoom(scrollView, kPullThreshold);
        return;
    }
    if (!scrollView.isDragging()) return;
    bool loading = delegateIsLoading();
    double past = pastContentEnd(scrollView);
    // Both comparisons are strict, so at exactly 65 points the state stays as it is: 64 turns
    // release back to pull, 66 turns pull to release.
    if (state_ == RefreshFooterStateRelease && past < kPullThreshold && scrollView.contentOffset().y > 0 && !loading) {
        setState(RefreshFooterStatePull);
    } else if (state_ == RefreshFooterStatePull && past > kPullThreshold && !loading) {
        setState(RefreshFooterStateRelease);
    }
    // Room left from a finished load goes with the next drag.
    if (scrollView.contentInset().bottom != 0) scrollView.setContentInset(EdgeInsets{});
}

void ORVRefreshTableHeaderView::orvRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
    bool loading = delegateIsLoading();
    if (!(pastContentEnd(scrollView) > kPullThreshold) || loading) return;
    auto d = delegate();
    bool keepLoading = d && d->orvShouldKeepLoading().value_or(false);
    // A keep-loading answer or a missing delegate skips only the request; the switch to loading
    // below still happens.
    if (!keepLoading && d) {
        // The timer is a member of the footer, so a strong capture would have the footer keep
        // itself alive until the timer let go of it.
        std::weak_ptr<ORVRefreshTableHeaderView> weak =
            std::static_pointer_cast<ORVRefreshTableHeaderView>(shared_from_this());
        trigger_ = platform::RunLoop::main().after(kTriggerDelaySeconds, [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto list = self->delegate()) list->orvRefreshTableHeaderDidTriggerRefresh(*self);
        });
    }
    setState(RefreshFooterStateLoading);
    Animation::animateWithDurationAnimations(kShowRoomSeconds, [&] { setBottomRoom(scrollView, kPullThreshold); });
}

void ORVRefreshTableHeaderView::orvRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    Animation::animateWithDurationAnimations(kHideRoomSeconds, [&] { scrollView.setContentInset(EdgeInsets{}); });
    // A last page set before this call survives it; otherwise returning to pull also stops the
    // spinner.
    if (state_ != RefreshFooterStateLastPage) setState(RefreshFooterStatePull);
}
