// A view that shows an image (or its highlighted image while highlighted). As
// on the phone an image view takes no touches until told to; one made with an
// image takes the image's size.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {

class Image;

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // At (0, 0) in the image's own size (0 x 0 without an image).
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // What is shown now.
    std::shared_ptr<Image> currentImage() const;

    Size sizeThatFits(Size size) const override;

    std::string kind() const override { return "ImageView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace platform
