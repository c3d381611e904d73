// The photo record's makers.
#include "detail/MyPhoto.h"

// Every maker ends here by way of initWithImageURLNameImage, filling what its caller left out with
// an empty string or a null image.
MyPhoto::MyPhoto(std::string URL, std::string caption, std::shared_ptr<platform::Image> image)
    : URL_(std::move(URL)), caption_(std::move(caption)), image_(std::move(image)) {}

std::shared_ptr<MyPhoto> MyPhoto::initWithImageURLNameImage(std::string URL, std::string name,
                                                            std::shared_ptr<platform::Image> image) {
    return std::make_shared<MyPhoto>(std::move(URL), std::move(name), std::move(image));
}

std::shared_ptr<MyPhoto> MyPhoto::initWithImageURLName(std::string URL, std::string name) {
    return initWithImageURLNameImage(std::move(URL), std::move(name), nullptr);
}

std::shared_ptr<MyPhoto> MyPhoto::initWithImageURL(std::string URL) { return initWithImageURLName(std::move(URL), ""); }

// With an image at hand, ORVPhotoImageView::setPhoto shows it directly, so the empty address is
// never sent to the loader.
std::shared_ptr<MyPhoto> MyPhoto::initWithImage(std::shared_ptr<platform::Image> image) {
    return initWithImageURLNameImage("", "", std::move(image));
}
