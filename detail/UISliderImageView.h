// UISliderImageView: the stills strip of the detail page: three thumbnails
// side by side in a scroll view that does not scroll, tapped as one. It shows
// placeholders until its data source first has pictures, then keeps the first
// three for good. The data source and the delegate are not owned.
#pragma once

#include <memory>

#include "detail/UISliderImageViewDataSource.h"
#include "detail/UISliderImageViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class ScrollView;
}

class UISliderImageView : public platform::View {
public:
    static constexpr const char* kPlaceholderImage = "stills_media_entrance_default";
    static constexpr int kSlots = 3;

    static std::shared_ptr<UISliderImageView> initWithFrameAndItemImageSize(platform::Rect frame,
                                                                           platform::Size itemSize);
    UISliderImageView(platform::Rect frame, platform::Size itemSize);

    // Fills the slots from the data source (see above).
    void updateStillsImages();
    // The strip's tap: tells the delegate.
    void handleTap();
    // Touches stop here.
    void touchesBegan(const std::vector<platform::Touch>& touches) override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    bool isUsingDefaultImage() const { return isUsingDefaultImage_; }
    std::shared_ptr<UISliderImageViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<UISliderImageViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<UISliderImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UISliderImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    platform::Size itemImageSize() const { return itemImageSize_; }

    std::string kind() const override { return "SliderImageView"; }

private:
    void removePictureViews();
    bool holdsPictureViews() const;

    std::shared_ptr<platform::ScrollView> scrollView_;
    bool isUsingDefaultImage_ = true;
    std::weak_ptr<UISliderImageViewDataSource> dataSource_;
    std::weak_ptr<UISliderImageViewDelegate> delegate_;
    platform::Size itemImageSize_;
};
