// The image view's size, dump line and loading of pictures by address.
#include "platform/ui/ImageView.h"

#include "platform/image/Image.h"
#include "platform/image/WebImageManager.h"

namespace platform {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::~ImageView() {
    // A ticket of 0 means no load is pending, and manager_ stays null until a load needs it or one
    // is set.
    if (ticket_ && manager_) manager_->cancel(ticket_);
}

void ImageView::setImageWithURLPlaceholderImage(const std::string& url, std::shared_ptr<Image> placeholder) {
    setImageWithURLPlaceholderImageSuccessFailure(url, std::move(placeholder), {}, {});
}

void ImageView::cancelCurrentImageLoad() {
    // Raising the generation makes callbacks of earlier loads return at their check, even if one
    // still arrives after the cancel.
    ++loadGeneration_;
    if (ticket_ && manager_) manager_->cancel(ticket_);
    ticket_ = 0;
}

void ImageView::setImageWithURLPlaceholderImageSuccessFailure(const std::string& url, std::shared_ptr<Image> placeholder,
                                                              LoadSuccess success, LoadFailure failure) {
    // Must come before the generation is read below: if it goes from 4 to 5 here, the new
    // callbacks hold 5 and a late one holding 4 is dropped.
    cancelCurrentImageLoad();
    imageURL_ = url;
    image_ = std::move(placeholder);
    if (url.empty()) {
        if (failure) failure("no address");
        return;
    }
    if (!manager_) manager_ = WebImageManager::shared();
    // shared_from_this() throws unless a shared_ptr already owns the view, so a load with a
    // non-empty address can't start in a constructor. The weak pointer keeps a pending load from
    // holding the view alive.
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(shared_from_this());
    uint64_t generation = loadGeneration_;
    // The view is the receiver: a view that is gone hears nothing. A cached
    // picture is answered inside load(), which then gives ticket 0.
    ticket_ = manager_->load(
        url, std::weak_ptr<const void>(weak),
        [weak, generation, success](std::shared_ptr<Image> picture) {
            auto view = weak.lock();
            if (!view || view->loadGeneration_ != generation) return;
            // Ticket and picture are set before success runs, so the callback sees the view
            // finished; the locked pointer keeps the view alive meanwhile.
            view->ticket_ = 0;
            view->image_ = picture;
            if (success) success(picture);
        },
        [weak, generation, failure](const std::string& error) {
            auto view = weak.lock();
            if (!view || view->loadGeneration_ != generation) return;
            view->ticket_ = 0;
            if (failure) failure(error);
        });
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect()) {
    image_ = std::move(image);
    if (image_) setFrame(Rect(Point{}, image_->size()));
}

std::shared_ptr<Image> ImageView::currentImage() const {
    // Without a highlighted image, a highlighted view falls back to the normal one.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size size) const {
    (void)size;
    // Measures the normal image even while the highlighted one is shown.
    return image_ ? image_->size() : Size{};
}

void ImageView::dumpFields(std::vector<std::string>& fields) const {
    if (auto image = currentImage()) fields.push_back("image=" + (image->name().empty() ? std::string("?") : image->name()));
    if (!imageURL_.empty()) fields.push_back("url=" + quoted(imageURL_));
    View::dumpFields(fields);
    if (highlighted_) fields.push_back("highlighted");
}

}  // namespace platform
