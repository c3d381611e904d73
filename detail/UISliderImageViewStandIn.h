// UISliderImageViewStandIn: the stills strip until the real strip lands: one
// line telling how many stills are held, and a tap on it reaching the
// delegate. The data source and delegate are not owned.
#pragma once

#include <memory>

#include "detail/UISliderImageViewDataSource.h"
#include "detail/UISliderImageViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class UISliderImageViewStandIn : public platform::View {
public:
    static std::shared_ptr<UISliderImageViewStandIn> initWithFrameItemSize(platform::Rect frame, platform::Size itemSize);
    UISliderImageViewStandIn(platform::Rect frame, platform::Size itemSize);

    void setDataSource(std::weak_ptr<UISliderImageViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<UISliderImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    platform::Size itemSize() const { return itemSize_; }

    // Shows the data source's pictures again.
    void updateStillsImages();
    // The tap on the strip.
    void handleTap();

    const std::shared_ptr<platform::Label>& summaryLabel() const { return summary_; }

private:
    platform::Size itemSize_;
    std::weak_ptr<UISliderImageViewDataSource> dataSource_;
    std::weak_ptr<UISliderImageViewDelegate> delegate_;
    std::shared_ptr<platform::Label> summary_;
};
