// The stand-in stills wall.
#include "detail/UIStillsWallViewControllerStandIn.h"

#include "platform/image/Image.h"
#include "platform/ui/Label.h"

using namespace platform;

// Shows a centred line with the number of stills on a screen titled with the given name. loadView
// makes the label and viewWillAppear fills it, so the number is refreshed at each appearance and
// not in between. The number is that of the large pictures, and a data source that is gone counts
// as zero.
std::shared_ptr<UIStillsWallViewControllerStandIn> UIStillsWallViewControllerStandIn::initWithMediaName(
    const std::string& name) {
    auto wall = std::make_shared<UIStillsWallViewControllerStandIn>();
    wall->setTitle(name);
    return wall;
}

void UIStillsWallViewControllerStandIn::loadView() {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 416));
    root->setBackgroundColor(Color::colorWithPatternImage(Image::named("background.png")));
    countLabel_ = std::make_shared<Label>(Rect(20, 180, 280, 20));
    countLabel_->setTextAlignment(TextAlignment::Center);
    countLabel_->setTextColor(Color::whiteColor());
    countLabel_->setBackgroundColor(Color::clearColor());
    root->addSubview(countLabel_);
    setView(root);
}

void UIStillsWallViewControllerStandIn::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    size_t count = 0;
    if (auto source = dataSource_.lock()) count = source->bigPictures().size();
    // The label exists only once loadView has run; before that there is nothing to write to.
    if (countLabel_) countLabel_->setText("剧照墙: " + std::to_string(count) + "张");
}
