// The image view's size and dump line.
#include "platform/ui/ImageView.h"

#include "platform/image/Image.h"

namespace platform {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect()) {
    image_ = std::move(image);
    if (image_) setFrame(Rect(Point{}, image_->size()));
}

std::shared_ptr<Image> ImageView::currentImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size size) const {
    (void)size;
    return image_ ? image_->size() : Size{};
}

void ImageView::dumpFields(std::vector<std::string>& fields) const {
    if (auto image = currentImage()) fields.push_back("image=" + (image->name().empty() ? std::string("?") : image->name()));
    View::dumpFields(fields);
    if (highlighted_) fields.push_back("highlighted");
}

}  // namespace platform
