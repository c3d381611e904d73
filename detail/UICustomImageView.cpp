// The stills' picture view: loading, thumbnails and their disk cache.
#include "detail/UICustomImageView.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "detail/UICustomImageViewProtocol.h"
#include "platform/foundation/Paths.h"
#include "platform/image/DiskCache.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;

namespace {

// Thumbnails are never expired; only a purge of the Caches folder drops them.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Pixels of a side of `points` at `scale`, as the scale-and-crop makes them.
int pixelsOf(double points, double scale) { return static_cast<int>(std::ceil(points * scale)); }

}  // namespace

// The tap recognizer is not added here: its target is a shared_ptr to the view, which does not
// exist yet during construction. A view made directly with this constructor therefore reports no
// taps; initWithFrame gives the complete one.
UICustomImageView::UICustomImageView(Rect frame) : ImageView(frame) {
    setContentMode(ContentMode::ScaleToFill);
    setUserInteractionEnabled(true);
}

std::shared_ptr<UICustomImageView> UICustomImageView::initWithFrame(Rect frame) {
    auto view = std::make_shared<UICustomImageView>(frame);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTargetAction(view, &UICustomImageView::handleTap);
    view->addGestureRecognizer(tap);
    return view;
}

std::shared_ptr<UICustomImageView> UICustomImageView::initWithFrameAndDelegate(
    Rect frame, std::weak_ptr<UICustomImageViewProtocol> delegate) {
    auto view = initWithFrame(frame);
    view->setDelegate(std::move(delegate));
    return view;
}

std::optional<std::string> UICustomImageView::URLWithString(const std::string& text) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t hostEnd = text.find_first_of("/?#", prefix.size());
        const size_t hostLength = (hostEnd == std::string::npos ? text.size() : hostEnd) - prefix.size();
        if (hostLength == 0 || text.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

// Does not touch the picture on show; call it before loading, since imageArrived reads the flag
// and the size when the picture comes.
void UICustomImageView::setThumbnailsTargetSize(Size size) {
    thumbnailsTargetSize_ = size;
    isUsingThumbnails_ = true;
}

// Success leads to imageArrived, which chooses between the full picture and a thumbnail; the
// failure callback is empty, so nothing changes here then.
void UICustomImageView::setImageWithURLAndPlaceholderImage(const std::string& address,
                                                           std::shared_ptr<Image> placeholder) {
    auto url = URLWithString(address);
    // Set before the load starts, because imageArrived builds the thumbnail key from it.
    if (url) webImageURL_ = *url;
    // The load may outlive the view; a weak pointer lets the view go, and the callback then does
    // nothing. sharedAs needs the view to be held in a shared_ptr.
    std::weak_ptr<UICustomImageView> weak = sharedAs<UICustomImageView>();
    // No URL: the (empty) load fails at once and the placeholder stays.
    setImageWithURLPlaceholderImageSuccessFailure(url.value_or(""), std::move(placeholder),
                                                  [weak](const std::shared_ptr<Image>& image) {
                                                      if (auto view = weak.lock()) view->imageArrived(image);
                                                  },
                                                  {});
}

void UICustomImageView::setImageWithURL(const std::string& address) {
    setNeedsDisplay();
    setImageWithURLAndPlaceholderImage(address, nullptr);
}

void UICustomImageView::imageArrived(const std::shared_ptr<Image>& image) {
    if (isUsingThumbnails_) {
        // A stored thumbnail wins over the picture that just arrived, which saves scaling and
        // encoding it again.
        if (auto stored = storedThumbnail()) {
            setImage(stored);
        } else if (image) {
            generateThumbnailsWithImage(*image);
        }
    } else {
        setImage(image);
    }
    isCached_ = true;
}

void UICustomImageView::refreshImage() {
    if (auto stored = storedThumbnail()) setImage(stored);
}

void UICustomImageView::setHasBorder(bool hasBorder) {
    if (hasBorder) {
        setBorderColor(Color::whiteColor());
        setBorderWidth(1);
    } else {
        setBorderColor(std::nullopt);
    }
}

// The folder is checked on each call, so it comes back after a purge. The error_code overloads do
// not throw: if creation fails, the path is still returned.
std::filesystem::path UICustomImageView::thumbnailsFolderPath() {
    std::filesystem::path base = Paths::caches();
    if (base.empty()) base = Paths::tmp();
    std::filesystem::path folder = base / kThumbnailsFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) std::filesystem::create_directories(folder, error);
    return folder;
}

// The casts drop fractions: 106 by 59.5 gives "thumbnail_106_59_" and then the address. Heights 59
// and 59.5 thus share an entry, and the pixel check in storedThumbnail tells them apart where
// their pixel sizes differ.
std::string UICustomImageView::thumbnailKey() const {
    // The whole address names the entry, so pictures that share a file name
    // in different folders keep thumbnails of their own.
    return "thumbnail_" + std::to_string(static_cast<int>(thumbnailsTargetSize_.width)) + "_" +
           std::to_string(static_cast<int>(thumbnailsTargetSize_.height)) + "_" + webImageURL_;
}

// Uses the same folder and key as storedThumbnail and generateThumbnailsWithImage, so all three
// must change together.
std::filesystem::path UICustomImageView::thumbnailsFilePath() const {
    return DiskCache(thumbnailsFolderPath()).pathForKey(thumbnailKey());
}

std::shared_ptr<Image> UICustomImageView::storedThumbnail() const {
    if (webImageURL_.empty()) return nullptr;
    auto bytes = DiskCache(thumbnailsFolderPath()).data(thumbnailKey());
    if (!bytes) return nullptr;
    const double scale = Screen::scale();
    auto image = Image::fromData(*bytes, scale);
    // Made for another screen (or damaged): counts as missing.
    if (!image || image->pixelWidth() != pixelsOf(thumbnailsTargetSize_.width, scale) ||
        image->pixelHeight() != pixelsOf(thumbnailsTargetSize_.height, scale)) {
        return nullptr;
    }
    return image;
}

void UICustomImageView::generateThumbnailsWithImage(const Image& image) {
    auto thumbnail = ImageCodec::scaleAndCrop(image, thumbnailsTargetSize_, Screen::scale());
    // When scaling fails, the current picture stays and nothing is stored.
    if (!thumbnail) return;
    setImage(thumbnail);
    // Without an address there is no key of its own to store under, so the thumbnail is only
    // shown.
    if (webImageURL_.empty()) return;
    if (auto jpeg = ImageCodec::encodeJPEG(thumbnail->bitmap(), 1.0)) {
        DiskCache(thumbnailsFolderPath()).setData(thumbnailKey(), *jpeg, kForever);
    }
}

// Looks the delegate up at the tap, so one set after initWithFrame still gets it, and one already
// gone is skipped.
void UICustomImageView::handleTap(GestureRecognizer& recognizer) {
    if (auto delegate = delegate_.lock()) delegate->handleTapCustomImageView(recognizer);
}

void UICustomImageView::dumpFields(std::vector<std::string>& fields) const {
    ImageView::dumpFields(fields);
    auto shown = currentImage();
    // Only a picture without a name is reported, as pixels, for example "thumbnail=212x119"; a
    // named one adds nothing here.
    if (isUsingThumbnails_ && shown && shown->name().empty()) {
        fields.push_back("thumbnail=" + std::to_string(shown->pixelWidth()) + "x" + std::to_string(shown->pixelHeight()));
    }
}
