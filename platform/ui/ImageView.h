// A view that shows an image (or its highlighted image while highlighted). As
// on the phone an image view takes no touches until told to; one made with an
// image takes the image's size. It can also show the picture of an address,
// fetched through the web-image loader (memory and disk caches, then the
// network) with a placeholder meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class Image;
class WebImageManager;

class ImageView : public View {
public:
    using LoadSuccess = std::function<void(const std::shared_ptr<Image>& image)>;
    using LoadFailure = std::function<void(const std::string& error)>;

    explicit ImageView(Rect frame = {});
    ~ImageView() override;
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

    // --- pictures of addresses. The placeholder shows at once (none: the
    // view shows nothing, not its old image); the picture replaces it when it arrives (before the call returns when a
    // cache holds it), then success runs; on failure the placeholder stays and
    // failure runs. A newer load, cancelCurrentImageLoad or the view's end
    // drops the pending one (its callbacks never run). An empty address fails
    // at once.
    void setImageWithURLPlaceholderImage(const std::string& url, std::shared_ptr<Image> placeholder);
    void setImageWithURLPlaceholderImageSuccessFailure(const std::string& url, std::shared_ptr<Image> placeholder,
                                                       LoadSuccess success, LoadFailure failure);
    void cancelCurrentImageLoad();
    // The address of the last load ("" when none).
    const std::string& imageURL() const { return imageURL_; }
    // The loader to use (the app's shared one unless set).
    void setWebImageManager(std::shared_ptr<WebImageManager> manager) { manager_ = std::move(manager); }

    Size sizeThatFits(Size size) const override;

    std::string kind() const override { return "ImageView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::string imageURL_;
    std::shared_ptr<WebImageManager> manager_;
    uint64_t ticket_ = 0;
    uint64_t loadGeneration_ = 0;
};

}  // namespace platform
