// A colour as the toolkit holds it: red, green, blue and alpha as doubles in
// 0..1, or a pattern image that tiles its picture (a view background made of an
// image). Plain value; equality compares the components and the pattern image.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;

class Color {
public:
    Color() = default;  // opaque black
    Color(double red, double green, double blue, double alpha = 1.0)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    static Color colorWithRedGreenBlueAlpha(double red, double green, double blue, double alpha) {
        return Color(red, green, blue, alpha);
    }
    static Color colorWithWhiteAlpha(double white, double alpha) { return Color(white, white, white, alpha); }
    // A colour that draws the image tiled; its components read as clear.
    static Color colorWithPatternImage(std::shared_ptr<Image> image);

    // The platform's named colours.
    static Color blackColor() { return Color(0, 0, 0, 1); }
    static Color darkGrayColor() { return colorWithWhiteAlpha(1.0 / 3.0, 1); }
    static Color lightGrayColor() { return colorWithWhiteAlpha(2.0 / 3.0, 1); }
    static Color whiteColor() { return Color(1, 1, 1, 1); }
    static Color grayColor() { return colorWithWhiteAlpha(0.5, 1); }
    static Color redColor() { return Color(1, 0, 0, 1); }
    static Color greenColor() { return Color(0, 1, 0, 1); }
    static Color blueColor() { return Color(0, 0, 1, 1); }
    static Color cyanColor() { return Color(0, 1, 1, 1); }
    static Color yellowColor() { return Color(1, 1, 0, 1); }
    static Color magentaColor() { return Color(1, 0, 1, 1); }
    static Color orangeColor() { return Color(1, 0.5, 0, 1); }
    static Color purpleColor() { return Color(0.5, 0, 0.5, 1); }
    static Color brownColor() { return Color(0.6, 0.4, 0.2, 1); }
    static Color clearColor() { return Color(0, 0, 0, 0); }
    // The colour of a name above ("white", "clear", "darkGray", ...), or of
    // "#RRGGBB" / "#RRGGBBAA"; nothing for any other text.
    static bool fromName(const std::string& name, Color& out);

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    const std::shared_ptr<Image>& patternImage() const { return pattern_; }
    Color colorWithAlphaComponent(double alpha) const;

    // Fully transparent and without a pattern: draws nothing.
    bool isClear() const { return !pattern_ && alpha_ <= 0; }

    // Short text for the screen dump: a named colour's name ("white", "clear"),
    // "pattern:NAME" for a pattern, else "rgba(R,G,B,A)" with 0..255 channels
    // rounded and the alpha in its shortest form.
    std::string describe() const;

    bool operator==(const Color& other) const {
        return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_ &&
               alpha_ == other.alpha_ && pattern_ == other.pattern_;
    }

private:
    double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
    std::shared_ptr<Image> pattern_;
};

}  // namespace platform
