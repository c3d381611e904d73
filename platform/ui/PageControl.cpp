// Page changes by tap and the page control's dump line.
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

// Keeps the current page within the pages there are, by routing both setters and taps through one
// clamp.
PageControl::PageControl(Rect frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Clamps again for the new count: on page index 4, going down to 3 pages leaves index 2.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(0, pages_ - 1)); }

void PageControl::didTapInside(const Touch& touch) {
    int before = current_;
    Point p = touch.locationInView(this);
    setCurrentPage(p.x >= bounds().width() / 2 ? current_ + 1 : current_ - 1);
    // A tap at either end is clamped back, so nothing is sent.
    if (current_ != before) sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back("page=" + std::to_string(pages_ ? current_ + 1 : 0) + "/" + std::to_string(pages_));
    Control::dumpFields(fields);
}

}  // namespace platform
