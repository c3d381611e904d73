// A font as the toolkit holds it: a name, a size in points and whether it is
// bold. The system font is Helvetica (bold: Helvetica-Bold); a named font is
// bold when its name says "Bold". Line height is 1.2 times the size, the
// spacing our text measurement and the labels use.
#pragma once

#include <string>

namespace platform {

class Font {
public:
    Font() = default;  // the system font of 17 points, the labels' default

    static Font systemFontOfSize(double size) { return Font("Helvetica", size, false); }
    static Font boldSystemFontOfSize(double size) { return Font("Helvetica-Bold", size, true); }
    static Font fontWithNameSize(const std::string& name, double size);

    const std::string& fontName() const { return name_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    double lineHeight() const { return size_ * 1.2; }

    // "system 16", "bold 13" or "NAME 12" for the screen dump (sizes in their
    // shortest form).
    std::string describe() const;

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}

    std::string name_ = "Helvetica";
    double size_ = 17;
    bool bold_ = false;
};

}  // namespace platform
