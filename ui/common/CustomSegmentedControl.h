// CustomSegmentedControl: a row of buttons made by its delegate, with the
// divider image between neighbours and one selected button. Any touch on a
// button selects it (and unselects the others); a touch down and a tap are
// reported to the delegate with the segment's index. The channel list uses it
// for its order segments. Main-thread view, held in shared_ptr; the delegate
// is not owned.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class Image;
}  // namespace platform
class CustomSegmentedControlDelegate;

class CustomSegmentedControl : public platform::View {
public:
    // A control of `count` segments at (0, 0): as wide as the segments and
    // the dividers between them, as high as a segment. The delegate is asked
    // for each button, left to right. A delegate that is gone, or a button it
    // does not give, leaves an empty button in that segment's place.
    static std::shared_ptr<CustomSegmentedControl> initWithSegmentCountSegmentsizeDividerImageTagDelegate(
        unsigned count, platform::Size segmentSize, std::shared_ptr<platform::Image> dividerImage, int tag,
        std::weak_ptr<CustomSegmentedControlDelegate> delegate);

    CustomSegmentedControl() = default;

    // The buttons' touch targets: touch down, touch up inside, and the rest
    // (touch up outside, drag outside, drag inside).
    void touchDownAction(const std::shared_ptr<platform::Control>& button);
    void touchUpInsideAction(const std::shared_ptr<platform::Control>& button);
    void otherTouchesAction(const std::shared_ptr<platform::Control>& button);
    // Makes the button the selected one; every button ends up not highlighted.
    void dimAllButtonsExcept(const std::shared_ptr<platform::Control>& button);

    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
    std::shared_ptr<CustomSegmentedControlDelegate> delegate() const { return delegate_.lock(); }

    std::string kind() const override { return "CustomSegmentedControl"; }

private:
    // The button's segment index; -1 for a button not in the row.
    int indexOf(const std::shared_ptr<platform::Control>& button) const;

    std::weak_ptr<CustomSegmentedControlDelegate> delegate_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};
