// The row's edit control: its look per editing style and state.
#include "platform/ui/TableViewCellEditControl.h"

#include "platform/ui/DrawingContext.h"

namespace platform {

// Paints a row's edit control from two pieces of state, the editing style and the confirming flag.
// Both setters store the value and ask for a redraw, so drawRect works from the current state
// alone. The same style also picks the text answered to the dump. The clear, non-opaque background
// lets what lies behind show around the disc.
TableViewCellEditControl::TableViewCellEditControl(TableViewCellEditingStyle style) : style_(style) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

void TableViewCellEditControl::setEditingStyle(TableViewCellEditingStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void TableViewCellEditControl::setConfirming(bool confirming) {
    confirming_ = confirming;
    setNeedsDisplay();
}

void TableViewCellEditControl::drawRect(DrawingContext& context, const Rect&) {
    if (style_ == TableViewCellEditingStyle::None) return;
    const Rect b = bounds();
    const double d = kDiscSize, r = d / 2;
    const Rect disc(b.midX() - r, b.midY() - r, d, d);
    const bool insert = style_ == TableViewCellEditingStyle::Insert;
    context.setFillColor(Color::whiteColor());
    context.beginPath();
    // A white disc of radius 12 goes down first; the coloured one of radius 11 covers all but a
    // one-point white ring.
    context.addRoundedRectToPath(Rect(disc.x() - 1, disc.y() - 1, d + 2, d + 2), r + 1);
    context.fillPath();
    context.setFillColor(insert ? Color(0.2, 0.7, 0.25) : Color(0.87, 0.16, 0.13));
    context.beginPath();
    context.addRoundedRectToPath(disc, r);
    context.fillPath();
    context.setFillColor(Color::whiteColor());
    // Both bars share the disc's centre. With the centre at (11, 11), the flat bar spans x 5 to 17
    // and y 9.5 to 12.5.
    const Rect across(disc.midX() - 6, disc.midY() - 1.5, 12, 3), upright(disc.midX() - 1.5, disc.midY() - 6, 3, 12);
    if (insert) {
        context.fillRect(across);
        context.fillRect(upright);
    } else {
        context.fillRect(confirming_ ? upright : across);
    }
}

void TableViewCellEditControl::dumpFields(std::vector<std::string>& fields) const {
    // The text goes in ahead of the fields Control adds; style None has no text, so nothing is
    // pushed for it.
    if (auto text = displayedText()) fields.push_back(quoted(*text));
    Control::dumpFields(fields);
    if (confirming_) fields.push_back("confirming");
}

std::optional<std::string> TableViewCellEditControl::displayedText() const {
    switch (style_) {
        case TableViewCellEditingStyle::Delete: return "-";
        case TableViewCellEditingStyle::Insert: return "+";
        case TableViewCellEditingStyle::None: break;
    }
    return std::nullopt;
}

}  // namespace platform
