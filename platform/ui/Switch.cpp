// The switch's tap and dump line.
#include "platform/ui/Switch.h"

namespace platform {

// Flips on_ at a tap inside and then sends ValueChanged, so receivers read the new state; only the
// origin of a given frame is used.
Switch::Switch(Rect frame) : Control(Rect(frame.origin, Size{kWidth, kHeight})) {}

void Switch::didTapInside(const Touch& touch) {
    (void)touch;
    on_ = !on_;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back(on_ ? "on" : "off");
    Control::dumpFields(fields);
}

}  // namespace platform
