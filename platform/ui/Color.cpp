// Named colours, pattern colours and the colour's dump text.
#include "platform/ui/Color.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/image/Image.h"

namespace platform {

namespace {

// Translates between colours and text through one table of names and factory functions. fromName
// looks a name up in the table and then tries the hex forms. describe reads the table the other
// way, making each entry's colour and comparing it, and falls back to channel numbers. As both use
// the same rows, a name that describe gives for a colour is one that fromName accepts.
struct NamedColor {
    const char* name;
    Color (*make)();
};

const NamedColor kNamed[] = {
    {"black", &Color::blackColor},   {"darkGray", &Color::darkGrayColor}, {"lightGray", &Color::lightGrayColor},
    {"white", &Color::whiteColor},   {"gray", &Color::grayColor},         {"red", &Color::redColor},
    {"green", &Color::greenColor},   {"blue", &Color::blueColor},         {"cyan", &Color::cyanColor},
    {"yellow", &Color::yellowColor}, {"magenta", &Color::magentaColor},   {"orange", &Color::orangeColor},
    {"purple", &Color::purpleColor}, {"brown", &Color::brownColor},       {"clear", &Color::clearColor},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::colorWithPatternImage(std::shared_ptr<Image> image) {
    Color c(0, 0, 0, 0);
    c.pattern_ = std::move(image);
    return c;
}

bool Color::fromName(const std::string& name, Color& out) {
    for (const auto& n : kNamed) {
        if (name == n.name) {
            out = n.make();
            return true;
        }
    }
    if ((name.size() == 7 || name.size() == 9) && name[0] == '#') {
        int channels[4] = {0, 0, 0, 255};
        // i steps over the digit pairs behind the '#': "#FF8000" reads positions 1-2, 3-4 and 5-6
        // as 255, 128 and 0. Alpha keeps its preset 255, since only the nine-character form has a
        // fourth pair.
        for (size_t i = 0; i + 1 < name.size(); i += 2) {
            int hi = hexDigit(name[i + 1]), lo = hexDigit(name[i + 2]);
            if (hi < 0 || lo < 0) return false;
            channels[i / 2] = hi * 16 + lo;
        }
        out = Color(channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0, channels[3] / 255.0);
        return true;
    }
    return false;
}

Color Color::colorWithAlphaComponent(double alpha) const {
    // Starting from a copy keeps the pattern image, so a pattern colour stays one whatever alpha
    // it is given.
    Color c = *this;
    c.alpha_ = alpha;
    return c;
}

std::string Color::describe() const {
    if (pattern_) return "pattern:" + (pattern_->name().empty() ? std::string("image") : pattern_->name());
    for (const auto& n : kNamed) {
        if (n.make() == *this) return n.name;
    }
    // Clamping comes before scaling, so 1.2 gives 255 and -0.1 gives 0; 0.5 scales to 127.5 and
    // rounds to 128.
    auto channel = [](double v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255)); };
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,", channel(red_), channel(green_), channel(blue_));
    return std::string(buf) + value::formatDouble(alpha_) + ")";
}

}  // namespace platform
