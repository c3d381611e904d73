// ORVRefreshTableHeaderDelegate: what the load-more footer asks of its list:
// load the next page now, whether a load is running, and optionally the date
// of the last update and whether a released drag must not start a new load.
// The optional questions answer nothing when the list does not answer them.
#pragma once

#include <optional>

class ORVRefreshTableHeaderView;

class ORVRefreshTableHeaderDelegate {
public:
    virtual ~ORVRefreshTableHeaderDelegate() = default;

    // Load more now (0.2 s after a drag was released past the threshold).
    virtual void orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView& view) = 0;
    // True while the list is loading.
    virtual bool orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView& view) = 0;

    // The date (clock seconds) of the last update; nothing: not answered.
    virtual std::optional<double> orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView& view) {
        (void)view;
        return std::nullopt;
    }
    // True when a released drag must not fire a load; nothing: not answered.
    virtual std::optional<bool> orvShouldKeepLoading() { return std::nullopt; }
};
