// DetailLook: the look shared by the detail page, its comments and its
// section rows: the grey of their texts and the stretched section background.
#pragma once

#include <memory>

#include "platform/ui/Color.h"

namespace platform {
class Image;
}

class DetailLook {
public:
    static platform::Color textGrey() {
        return platform::Color::colorWithRedGreenBlueAlpha(0.3984375, 0.3984375, 0.3984375, 1.0);
    }
    // "media_section_bg", stretching below its top 20 points.
    static std::shared_ptr<platform::Image> sectionBackground();
};
