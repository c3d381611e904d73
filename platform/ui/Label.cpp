// The label's measurement and dump line.
#include "platform/ui/Label.h"

#include <limits>

namespace platform {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::whiteColor());
}

const Color& Label::currentTextColor() const {
    return highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
}

Size Label::sizeThatFits(Size size) const {
    // A single line ignores size.width, so the result can be wider than the space offered.
    if (numberOfLines_ == 1) return TextMetrics::sizeWithFont(text_, font_);
    // Three lines at a line height of 20 cap the height at 60; zero or a negative count leaves it
    // unbounded.
    double maxHeight = numberOfLines_ > 0 ? numberOfLines_ * font_.lineHeight() : std::numeric_limits<double>::max();
    // A width of zero or less counts as no limit, not as no room.
    double width = size.width > 0 ? size.width : std::numeric_limits<double>::max();
    return TextMetrics::sizeWithFontConstrainedToSize(text_, font_, {width, maxHeight}, lineBreakMode_);
}

void Label::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back(quoted(text_));
    View::dumpFields(fields);
    if (highlighted_) fields.push_back("highlighted");
}

}  // namespace platform
