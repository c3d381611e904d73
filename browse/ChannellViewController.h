// ChannellViewController: the catalogue of one channel in one order, made
// from the layout file "ChannellCommonViewController": a row of order
// segments from "rankType.plist" above the tiles, and two buttons at the
// right of the navigation bar, "筛选" (the filter page) and "历史" (the
// filter history page). The home page opens one per channel button with the
// catalogue cache on (the first page of each order is read from and written
// to it); the filter pages open filtered lists with the cache off.
//
// The filter dictionary holds "type", "order", "pagesize" (20), "page" (absent
// in the home page's first request, the number 1 after an order change, the
// text of the page number when more is loaded) and a filtered list's filter
// keys. An answer for an order the user has left is dropped.
//
// Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/ChannelProviderProtocol.h"
#include "browse/ChannellCommonViewController.h"
#include "platform/foundation/Value.h"
#include "ui/common/CustomSegmentedControlDelegate.h"

class CustomSegmentedControl;
class KelvaroChannelItems;

namespace platform {
class Image;
}

class ChannellViewController : public ChannellCommonViewController,
                               public ChannelProviderProtocol,
                               public CustomSegmentedControlDelegate {
public:
    static constexpr const char* kRankTypeFile = "rankType.plist";
    static constexpr const char* kDefaultOrder = "pl";
    static constexpr int kSegmentControlTag = 9000;
    static constexpr double kSegmentWidth = 75.5;
    static constexpr double kSegmentHeight = 30;
    // The width the segment backgrounds are cut for, and their cap.
    static constexpr double kSegmentCutWidth = 75;
    static constexpr int kSegmentCap = 14;
    static constexpr int kFilterButtonNumber = 12;
    static constexpr int kFilterHistoryButtonNumber = 13;

    ChannellViewController();
    ~ChannellViewController() override;

    void viewDidLoad() override;
    void customNavBarItems() override;

    // --- the right buttons: the filter page and the filter history page
    void firstButtonClicked(const std::shared_ptr<platform::Control>& sender);
    void secondButtonClicked(const std::shared_ptr<platform::Control>& sender);

    // --- the order segments
    std::shared_ptr<platform::Button> buttonForAtIndex(CustomSegmentedControl& control, unsigned index) override;
    void touchUpInsideSegmentIndex(unsigned index) override;
    // The segment background for position 0 (first), 1 (middle) or 2 (last),
    // cut from the stretchable image for a button of the width; nothing for
    // any other position.
    static std::shared_ptr<platform::Image> imageWithCapCapWidthButtonWidth(const platform::Image& image, int position,
                                                                           int capWidth, double buttonWidth);

    // --- requests and answers
    // Takes the dictionary's entries into filterDic and requests that page;
    // nothing without a dictionary.
    void loadChannelItems(const platform::Value& filter);
    // The page after those loaded.
    void loadMoreChannelItems();
    void updateDataAndUI(const std::shared_ptr<KelvaroChannelItems>& page);
    void refreshUI() override;
    // Ends the highlights of the visible rows' tiles.
    void cancleCellSelectedImage();
    void providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& items,
                                                     const std::string& mediaType,
                                                     const std::string& orderType) override;
    void providerFailGetChannelItems(const platform::Error& error) override;

    // --- state
    const platform::Value& filterDic() const { return *filterDic_; }
    void setFilterDic(platform::Value filterDic) { filterDic_ = std::make_shared<platform::Value>(std::move(filterDic)); }
    // The dictionary itself, which the list goes on changing (page, order).
    const std::shared_ptr<platform::Value>& sharedFilterDic() const { return filterDic_; }
    bool needCacheData() const { return needCacheData_; }
    void setNeedCacheData(bool need) { needCacheData_ = need; }
    const std::string& currentOrder() const { return currentOrder_; }
    const platform::Value& customSegmentData() const { return customSegmentData_; }
    const std::vector<std::string>& orderArr() const { return orderArr_; }
    const std::shared_ptr<CustomSegmentedControl>& segmentView() const { return segmentView_; }

protected:
    // Sends the page request of the dictionary to the service.
    virtual void sendChannelRequest(const platform::Value& filter);

    void clearTileHighlights() override { cancleCellSelectedImage(); }
    void requestNextPage() override { loadMoreChannelItems(); }

private:
    std::string channelType() const;
    void makeOrderSegments();

    std::shared_ptr<platform::Value> filterDic_ = std::make_shared<platform::Value>(platform::Value::object());
    std::string currentOrder_ = kDefaultOrder;
    platform::Value customSegmentData_;
    std::vector<std::string> orderArr_;
    std::shared_ptr<CustomSegmentedControl> segmentView_;
    bool needCacheData_ = false;
    // The target of the bar buttons' actions; it lives as long as the list.
    std::shared_ptr<int> actionTarget_ = std::make_shared<int>(0);
};
