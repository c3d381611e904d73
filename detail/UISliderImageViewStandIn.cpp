// The stand-in stills strip: a count line and the tap.
#include "detail/UISliderImageViewStandIn.h"

#include <string>

#include "platform/ui/Label.h"

using namespace platform;

// Shows a single line of text with the number of stills and passes a tap on to the delegate. The
// constructor makes the label but only the factory attaches it, so strips have to be made through
// the factory. The count is read from the data source at each update and is not kept.
UISliderImageViewStandIn::UISliderImageViewStandIn(Rect frame, Size itemSize)
    : View(frame), itemSize_(itemSize), summary_(std::make_shared<Label>(Rect(0, 0, frame.width(), frame.height()))) {
    setBackgroundColor(Color::clearColor());
    summary_->setBackgroundColor(Color::clearColor());
    summary_->setFont(Font::systemFontOfSize(12));
}

std::shared_ptr<UISliderImageViewStandIn> UISliderImageViewStandIn::initWithFrameItemSize(Rect frame, Size itemSize) {
    auto strip = std::make_shared<UISliderImageViewStandIn>(frame, itemSize);
    strip->addSubview(strip->summary_);
    return strip;
}

void UISliderImageViewStandIn::updateStillsImages() {
    size_t count = 0;
    // A data source that is unset or gone counts as zero, which empties the line.
    if (auto source = dataSource_.lock()) count = source->littlePictures().size();
    summary_->setText(count == 0 ? std::string() : "已载入" + std::to_string(count) + "张剧照");
    setNeedsDisplay();
}

void UISliderImageViewStandIn::handleTap() {
    if (auto delegate = delegate_.lock()) delegate->handleTapInSliderImageView();
}
