// Slider: the thumb's dragging, its drawing and its dump line.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/DrawingContext.h"

namespace platform {

// Turns a drag of the thumb into a value and draws the result. touchesBegan notes the finger's x
// and the value at that moment, touchesMoved works from those two and not from the previous step,
// and ending or cancelling drops the tracking. Both value_ and available_ are stored clamped to
// the range. Dragging, thumbCenter and drawing share trackLength, so the thumb keeps pace with the
// finger.
Slider::Slider(Rect frame) : Control(frame) {}

double Slider::clamp(double value) const {
    // NaN and infinities become the minimum; the std::max below keeps std::clamp's bounds in
    // order, which it requires.
    if (!std::isfinite(value)) return minimum_;
    return std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setValue(double value) {
    value_ = clamp(value);
    setNeedsDisplay();
}

void Slider::setRange(double minimum, double maximum) {
    // The minimum is settled first because the maximum is raised to it: setRange(5, 3) gives 5 to
    // 5. Both stored values are then brought into the new range.
    minimum_ = std::isfinite(minimum) ? minimum : 0;
    maximum_ = std::isfinite(maximum) ? std::max(minimum_, maximum) : minimum_;
    value_ = clamp(value_);
    available_ = clamp(available_);
    setNeedsDisplay();
}

void Slider::setAvailableValue(double value) {
    available_ = clamp(value);
    setNeedsDisplay();
}

// The thumb's centre stops half a thumb short of each end. The floor of 1 keeps the division in
// touchesMoved away from zero.
double Slider::trackLength() const { return std::max(1.0, bounds().width() - kThumbSize); }

Point Slider::thumbCenter() const {
    const double span = maximum_ - minimum_;
    // With width 120, range 0 to 10 and value 5, the track is 100 long and the centre lies at 10 +
    // 0.5 * 100 = 60. An empty range puts the thumb at the left.
    const double fraction = span > 0 ? (value_ - minimum_) / span : 0;
    return {kThumbSize / 2 + fraction * trackLength(), bounds().height() / 2};
}

void Slider::touchesBegan(const std::vector<Touch>& touches) {
    if (!isEnabled() || touches.empty()) return;
    const Point at = touches.front().locationInView(this);
    const Point thumb = thumbCenter();
    // The reach is a whole kThumbSize to either side of the centre, twice the drawn thumb. A touch
    // beyond it leaves tracking_ false, so its later events are ignored too.
    if (std::fabs(at.x - thumb.x) > kThumbSize || std::fabs(at.y - thumb.y) > bounds().height()) return;
    tracking_ = true;
    trackStartX_ = at.x;
    trackStartValue_ = value_;
    Control::touchesBegan(touches);
}

void Slider::touchesMoved(const std::vector<Touch>& touches) {
    if (!tracking_ || touches.empty()) return;
    Control::touchesMoved(touches);
    const double moved = touches.front().locationInView(this).x - trackStartX_;
    // On a track of 100 with range 0 to 10, moving 25 points right adds 2.5 to the starting value.
    const double next = clamp(trackStartValue_ + moved / trackLength() * (maximum_ - minimum_));
    // A finger dragged on past an end sends no repeated ValueChanged.
    if (next == value_) return;
    value_ = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::touchesEnded(const std::vector<Touch>& touches) {
    if (!tracking_) return;
    tracking_ = false;
    Control::touchesEnded(touches);
}

void Slider::touchesCancelled(const std::vector<Touch>& touches) {
    if (!tracking_) return;
    tracking_ = false;
    Control::touchesCancelled(touches);
}

void Slider::drawRect(DrawingContext& context, const Rect& rect) {
    (void)rect;
    const double mid = bounds().height() / 2;
    const double left = kThumbSize / 2;
    const double span = maximum_ - minimum_;
    auto xOf = [&](double v) { return left + (span > 0 ? (v - minimum_) / span : 0) * trackLength(); };
    context.setFillColor(Color(1, 1, 1, 0.25));
    context.fillRect({left, mid - 2, trackLength(), 4});
    context.setFillColor(Color(1, 1, 1, 0.5));
    context.fillRect({left, mid - 2, xOf(available_) - left, 4});
    context.setFillColor(Color(0.2, 0.5, 1.0, 1.0));
    // Painted after the available part, so it covers that part where they overlap.
    context.fillRect({left, mid - 2, xOf(value_) - left, 4});
    const Point thumb = thumbCenter();
    context.setFillColor(isHighlighted() ? Color(0.85, 0.85, 0.85, 1) : Color(1, 1, 1, 1));
    context.addRoundedRectToPath({thumb.x - kThumbSize / 2, thumb.y - kThumbSize / 2, kThumbSize, kThumbSize}, kThumbSize / 2);
    context.fillPath();
}

void Slider::dumpFields(std::vector<std::string>& fields) const {
    char text[96];
    std::snprintf(text, sizeof text, "value=%.2f of %.2f-%.2f", value_, minimum_, maximum_);
    fields.push_back(text);
    Control::dumpFields(fields);
}

}  // namespace platform
