// UICustomImageView: the picture of one still in the stills strip and the
// stills wall. It loads an address through the web-image loader with a
// placeholder meanwhile; given a target size it shows a thumbnail instead:
// the picture scaled to fill the target at the screen's scale, the overhang
// cut off. Thumbnails are kept for good in their own disk cache
// (Caches/WebImageThumbnails), one entry per address and target size, and
// are read from there before anything is scaled again.
// Main thread only, held in shared_ptr; the delegate is not owned.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"

class UICustomImageViewProtocol;
namespace platform {
class GestureRecognizer;
}

class UICustomImageView : public platform::ImageView {
public:
    static constexpr const char* kThumbnailsFolder = "WebImageThumbnails";

    // Scale-to-fill, touches on, one tap reaching the delegate.
    static std::shared_ptr<UICustomImageView> initWithFrame(platform::Rect frame);
    static std::shared_ptr<UICustomImageView> initWithFrameAndDelegate(platform::Rect frame,
                                                                       std::weak_ptr<UICustomImageViewProtocol> delegate);
    explicit UICustomImageView(platform::Rect frame);

    // The address a picture is fetched from: an http or https address with a
    // host, as given; nothing for any other text (the empty one included).
    static std::optional<std::string> URLWithString(const std::string& text);

    // From now on an arriving picture is shown as a thumbnail of this size.
    void setThumbnailsTargetSize(platform::Size size);
    // Shows the placeholder (when given) and loads the address; an address
    // that is no URL keeps the placeholder. A failed load keeps it too.
    void setImageWithURLAndPlaceholderImage(const std::string& address, std::shared_ptr<platform::Image> placeholder);
    void setImageWithURL(const std::string& address);
    void setThumbImage(std::shared_ptr<platform::Image> image) { setImage(std::move(image)); }
    // Shows the stored thumbnail of the current address, when there is one.
    void refreshImage();
    // A white border one point wide, or none.
    void setHasBorder(bool hasBorder);

    // Caches/WebImageThumbnails (the temporary folder when there is no
    // Caches folder), created when missing.
    static std::filesystem::path thumbnailsFolderPath();
    // The thumbnail cache's key for the current address and target size:
    // "thumbnail_W_H_" (whole points) and the whole address.
    std::string thumbnailKey() const;
    // The file holding the thumbnail of the current address at the target size.
    std::filesystem::path thumbnailsFilePath() const;
    // Makes the thumbnail of `image`, shows it and stores it (a failed write
    // is ignored: the thumbnail is made again next time).
    void generateThumbnailsWithImage(const platform::Image& image);

    void handleTap(platform::GestureRecognizer& recognizer);

    const std::string& webImageURL() const { return webImageURL_; }
    bool isUsingThumbnails() const { return isUsingThumbnails_; }
    platform::Size thumbnailsTargetSize() const { return thumbnailsTargetSize_; }
    bool isCached() const { return isCached_; }
    std::shared_ptr<UICustomImageViewProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UICustomImageViewProtocol> delegate) { delegate_ = std::move(delegate); }

    std::string kind() const override { return "CustomImageView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    void imageArrived(const std::shared_ptr<platform::Image>& image);
    // The stored thumbnail when it decodes to the size made now.
    std::shared_ptr<platform::Image> storedThumbnail() const;

    bool isCached_ = false;
    std::string webImageURL_;
    bool isUsingThumbnails_ = false;
    platform::Size thumbnailsTargetSize_;
    std::weak_ptr<UICustomImageViewProtocol> delegate_;
};
