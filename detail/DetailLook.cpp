// The detail page's section background.
#include "detail/DetailLook.h"

#include "platform/image/Image.h"

// Makes the named image stretchable; returns null if it is not found, so check.
std::shared_ptr<platform::Image> DetailLook::sectionBackground() {
    auto image = platform::Image::named("media_section_bg");
    return image ? image->stretchable(0, 20) : nullptr;
}
