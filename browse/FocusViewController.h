// FocusViewController: the featured items ("精选") as an endless horizontal
// pager of full-width pictures made of only three image views (previous,
// current, next), with page dots. Pictures further ahead are prefetched one at
// a time while the visible ones are in; a tap on the picture opens its item's
// detail page. The home page hands over its focus list or lets the screen ask
// for it. Made from the layout file "FocusViewController".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/FocusProviderProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "ui/common/CommonViewController.h"

class KelvaroFocus;
class SwipeView;
class UINetworkDisconnectionView;
namespace platform {
class ImageView;
class PageControl;
}  // namespace platform

class FocusViewController : public CommonViewController,
                            public FocusProviderProtocol,
                            public platform::ScrollViewDelegate {
public:
    static constexpr const char* kNibName = "FocusViewController";
    static constexpr const char* kTitle = "精选";
    static constexpr double kPreloadInterval = 0.1;
    // Page dots are shown modulo this many.
    static constexpr int kDotCount = 10;
    using FocusList = std::vector<std::shared_ptr<KelvaroFocus>>;

    FocusViewController();
    ~FocusViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    // Asks the service for the focus list, with this screen as the delegate.
    void loadFousItems();
    const FocusList& focusList() const { return focusList_; }
    void setFocusList(FocusList list) { focusList_ = std::move(list); }
    // Builds the pager and shows item 0.
    void drawImages();
    // Loads the three pictures around the index and restarts the prefetch timer.
    void setWebImagesForViews(int index);
    void swipeToLeft();
    void swipeToRigth();
    // One tick of the prefetch timer.
    void preLoadImages();
    // True when the web-image loader's caches hold the address's picture.
    bool isImageOfURLExistsInCache(const std::string& address) const;
    // On return to the foreground: the neighbours' pictures are loaded again.
    void reloadCurrentImage();
    // Opens the detail page of the item shown.
    void showMediaDetailViewController();

    // --- the pager's scroll callbacks
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    // --- the focus request
    void providerWillGetFocusItems(ProviderBase& provider) override;
    void providerDidGetFocusItems(const std::optional<FocusList>& items) override;
    void providerFailGetFocusItems(const platform::Error& error) override;

    // --- state, for the screen's readers
    int currentIndex() const { return currentIndex_; }
    bool isSwipe() const { return isSwipe_; }
    bool isPreRequestImagesFinished() const { return isPreRequestImagesFinished_; }
    // The indexes of the pictures being prefetched.
    std::vector<int> preRequestIndexes() const;
    const std::shared_ptr<SwipeView>& scrollFocusView() const { return scrollFocusView_; }
    const std::shared_ptr<platform::ImageView>& leftView() const { return leftView_; }
    const std::shared_ptr<platform::ImageView>& middleView() const { return middleView_; }
    const std::shared_ptr<platform::ImageView>& rightView() const { return rightView_; }
    const std::shared_ptr<platform::PageControl>& indicator() const { return indicator_; }
    const std::shared_ptr<platform::ImageView>& banner() const { return banner_; }
    const std::shared_ptr<UINetworkDisconnectionView>& noNetworkView() const { return noNetworkView_; }

private:
    std::string pictureAt(int index) const;
    int wrapped(int index) const;
    void cancelPreRequests();

    std::shared_ptr<SwipeView> scrollFocusView_;
    std::shared_ptr<platform::ImageView> middleView_;
    std::shared_ptr<platform::ImageView> leftView_;
    std::shared_ptr<platform::ImageView> rightView_;
    bool isSwipe_ = false;
    FocusList focusList_;
    int currentIndex_ = 0;
    std::map<int, std::shared_ptr<platform::ImageView>> preRequestsDictionary_;
    bool isPreRequestImagesFinished_ = false;
    std::shared_ptr<platform::PageControl> indicator_;
    std::shared_ptr<platform::ImageView> banner_;
    std::shared_ptr<UINetworkDisconnectionView> noNetworkView_;
    platform::Timer checkPreLoadTimer_;
    // Lives exactly as long as the screen: the foreground observer's owner.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    platform::NotificationCenter::Token foregroundToken_ = 0;
};
