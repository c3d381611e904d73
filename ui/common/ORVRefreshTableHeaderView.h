// ORVRefreshTableHeaderView: the pull-up load-more footer of the paged lists.
// The list puts it just below its last row and forwards its table's scroll
// events. A drag released more than 65 points past the end of the content
// switches the footer to loading, keeps 65 points of room below the content
// and, 0.2 s later, asks the list to load more; when the list reports that
// loading finished the room goes and the footer waits for the next pull,
// unless it shows the last page. One status line and a spinner.
//
// States: 0 release to load, 1 pull to load, 2 loading, 3 last page.
// Owned by its list; the delegate (the list) is not owned, and the pending
// trigger dies with the footer or with a change of delegate.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "ui/common/ORVRefreshTableHeaderDelegate.h"

namespace platform {
class ActivityIndicatorView;
class Label;
class ScrollView;
}  // namespace platform

enum RefreshFooterState {
    RefreshFooterStateRelease = 0,
    RefreshFooterStatePull = 1,
    RefreshFooterStateLoading = 2,
    RefreshFooterStateLastPage = 3,
};

class ORVRefreshTableHeaderView : public platform::View {
public:
    // How far past the end of the content a drag must go to load more.
    static constexpr double kPullThreshold = 65;
    // The delay between the release and the request to load.
    static constexpr double kTriggerDelaySeconds = 0.2;
    static constexpr double kShowRoomSeconds = 0.2;
    static constexpr double kHideRoomSeconds = 0.3;

    static constexpr const char* kReleaseText = "松开即可显示更多...";
    static constexpr const char* kPullText = "上拉即可显示更多...";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kLastPageText = "已经到最后一页";

    // The footer with its labels and spinner, in state 1.
    static std::shared_ptr<ORVRefreshTableHeaderView> initWithFrame(platform::Rect frame);

    std::shared_ptr<ORVRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
    // A pending trigger for the previous delegate is dropped.
    void setDelegate(std::weak_ptr<ORVRefreshTableHeaderDelegate> delegate);

    // Shows the state's text and spinner (asking for the last update's date
    // when entering state 1), then keeps the state.
    void setState(RefreshFooterState state);
    RefreshFooterState getState() const { return state_; }
    // A text in the status line; the state stays.
    void setStatusTitle(const std::string& title);
    void setLastPageState() { setState(RefreshFooterStateLastPage); }
    void setLoadingState() { setState(RefreshFooterStateLoading); }
    // Keeps the delegate's date; clears the second label when it gives none.
    void refreshLastUpdatedDate();

    // --- forwarded by the list
    void orvRefreshScrollViewDidScroll(platform::ScrollView& scrollView);
    void orvRefreshScrollViewDidEndDragging(platform::ScrollView& scrollView);
    void orvRefreshScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);

    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }
    const std::optional<double>& lastUpdateDate() const { return lastUpdateDate_; }

    std::string kind() const override { return "ORVRefreshTableHeaderView"; }

private:
    explicit ORVRefreshTableHeaderView(platform::Rect frame);
    bool delegateIsLoading();

    std::weak_ptr<ORVRefreshTableHeaderDelegate> delegate_;
    RefreshFooterState state_ = RefreshFooterStatePull;
    std::shared_ptr<platform::Label> lastUpdatedLabel_;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> activityView_;
    std::optional<double> lastUpdateDate_;
    platform::Timer trigger_;
};
