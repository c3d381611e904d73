// ChannellViewControllerStandIn: the channel list until it is built. It takes
// what the home page hands a channel list (the filter dictionary, whether to
// cache its pages, a cached first page or the request for one) and keeps it,
// so the home page's wiring is the real one.
#pragma once

#include <memory>

#include "browse/StandInViewController.h"
#include "platform/foundation/Value.h"

class KelvaroChannelItems;

class ChannellViewControllerStandIn : public StandInViewController {
public:
    ChannellViewControllerStandIn();

    const platform::Value& filterDic() const { return filterDic_; }
    void setFilterDic(platform::Value filterDic) { filterDic_ = std::move(filterDic); }
    bool needCacheData() const { return needCacheData_; }
    void setNeedCacheData(bool need) { needCacheData_ = need; }

    // A first page the catalogue cache already holds.
    void updateDataAndUI(const std::shared_ptr<KelvaroChannelItems>& items) { shownItems_ = items; }
    // The first page is to be requested with these filters.
    void loadChannelItems(const platform::Value& filterDic) { requestedFilters_ = filterDic; }

    const std::shared_ptr<KelvaroChannelItems>& shownItems() const { return shownItems_; }
    // Null until loadChannelItems.
    const platform::Value& requestedFilters() const { return requestedFilters_; }

private:
    platform::Value filterDic_ = platform::Value::object();
    bool needCacheData_ = false;
    std::shared_ptr<KelvaroChannelItems> shownItems_;
    platform::Value requestedFilters_;
};
