// CustomSegmentedControlDelegate: what a segmented control asks of the object
// that makes its buttons, and what it tells it about taps. The button maker is
// required; the two touch callbacks are optional (empty by default).
#pragma once

#include <memory>

namespace platform {
class Button;
}
class CustomSegmentedControl;

class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;

    // The button of the segment at the index, already sized and styled; its
    // selected state is the segment's selection at the start.
    virtual std::shared_ptr<platform::Button> buttonForAtIndex(CustomSegmentedControl& control, unsigned index) = 0;
    // A finger went down on the segment.
    virtual void touchDownAtSegmentIndex(unsigned index) { (void)index; }
    // The segment was tapped (the finger lifted inside it).
    virtual void touchUpInsideSegmentIndex(unsigned index) { (void)index; }
};
