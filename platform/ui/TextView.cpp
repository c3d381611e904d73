// The text view's editing, content height and dump line.
#include "platform/ui/TextView.h"

#include <limits>

#include "platform/ui/TextMetrics.h"

namespace platform {

// Lets the editable flag decide whether a touch starts editing, and measures the text on request
// from the current bounds.
TextView::TextView(Rect frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable) resignFirstResponder();
}

double TextView::contentHeight() const {
    // The unlimited height makes every wrapped line count. A view 100 wide wraps at 84, and an
    // empty text still answers 16, the two insets.
    Size s = TextMetrics::sizeWithFontConstrainedToSize(
        text_, font_, {bounds().width() - 2 * kInset, std::numeric_limits<double>::max()});
    return s.height + 2 * kInset;
}

void TextView::touchesEnded(const std::vector<Touch>& touches) {
    if (editable_) {
        becomeFirstResponder();
        // While editable, the touch stops here and the base class does not see its end.
        return;
    }
    View::touchesEnded(touches);
}

void TextView::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back(quoted(text_));
    View::dumpFields(fields);
    if (isFirstResponder()) fields.push_back("editing");
}

}  // namespace platform
