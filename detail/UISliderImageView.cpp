// The stills strip.
#include "detail/UISliderImageView.h"

#include <string>
#include <vector>

#include "detail/UICustomImageView.h"
#include "platform/image/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;

// Lays three picture views side by side and turns a tap anywhere on them into one call to the
// delegate. The constructor only prepares the scroll view; the factory attaches it and the tap
// recognizer, because both steps need the strip already held by a shared_ptr. updateStillsImages
// pulls the addresses, and isUsingDefaultImage_ decides whether a pull may still replace what is
// shown.
UISliderImageView::UISliderImageView(Rect frame, Size itemSize)
    : View(frame), scrollView_(std::make_shared<ScrollView>(bounds())), itemImageSize_(itemSize) {
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(true);
    scrollView_->setBackgroundColor(Color::clearColor());
    scrollView_->setContentSize(bounds().size);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
}

std::shared_ptr<UISliderImageView> UISliderImageView::initWithFrameAndItemImageSize(Rect frame, Size itemSize) {
    auto strip = std::make_shared<UISliderImageView>(frame, itemSize);
    strip->addSubview(strip->scrollView_);
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The strip keeps the recognizer, so a strong capture here would close a cycle and the strip
    // would not be freed.
    tap->addTargetAction(std::weak_ptr<const void>(strip), [weak = std::weak_ptr<UISliderImageView>(strip)](GestureRecognizer&) {
        if (auto s = weak.lock()) s->handleTap();
    });
    strip->addGestureRecognizer(tap);
    return strip;
}

bool UISliderImageView::holdsPictureViews() const {
    for (const auto& child : scrollView_->subviews()) {
        if (std::dynamic_pointer_cast<UICustomImageView>(child)) return true;
    }
    return false;
}

void UISliderImageView::removePictureViews() {
    // Walks a copy, since removing a child changes the list of subviews being read.
    for (const auto& child : std::vector<std::shared_ptr<View>>(scrollView_->subviews())) {
        if (std::dynamic_pointer_cast<UICustomImageView>(child)) child->removeFromSuperview();
    }
}

void UISliderImageView::updateStillsImages() {
    auto source = dataSource_.lock();
    if (!source) return;
    const std::vector<std::string> pictures = source->smallPictures();
    if (!pictures.empty() && !isUsingDefaultImage_) return;  // the first three stay
    // Placeholders are laid once: the detail page asks again at every reload.
    if (pictures.empty() && holdsPictureViews()) return;
    // Reached for the first placeholders or for the change to real pictures; old slots go first so
    // that new ones do not stack on them.
    removePictureViews();
    double x = 0;
    for (int k = 0; k < kSlots; ++k) {
        auto slot = UICustomImageView::initWithFrame(Rect(x, 0, itemImageSize_.width, itemImageSize_.height));
        slot->setUserInteractionEnabled(false);
        if (pictures.empty()) {
            slot->setImage(Image::named(kPlaceholderImage));
        } else {
            slot->setThumbnailsTargetSize(itemImageSize_);
            // With two pictures, slot 2 gets an empty address and its placeholder.
            const std::string address = k < static_cast<int>(pictures.size()) ? pictures[k] : std::string();
            slot->setImageWithURLAndPlaceholderImage(address, Image::named(kPlaceholderImage));
        }
        scrollView_->addSubview(slot);
        // The cast drops fractions, so slots start on whole points: a width of 93.5 gives 0, 94
        // and 188.
        x = static_cast<int>(x + itemImageSize_.width + 1);
    }
    if (!pictures.empty()) isUsingDefaultImage_ = false;
}

void UISliderImageView::handleTap() {
    if (auto delegate = delegate_.lock()) delegate->handleTapInSliderImageView();
}

void UISliderImageView::touchesBegan(const std::vector<Touch>&) {}
