// CustomSegmentedControl: builds the row of segments and answers their touches.
#include "ui/common/CustomSegmentedControl.h"

#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "ui/common/CustomSegmentedControlDelegate.h"

using namespace platform;

// Lays out a row of delegate-made buttons once, then turns their touches into selection changes
// and index callbacks. Three handlers share the touch events; each first makes the touched button
// the sole selected one, and the touch-down and touch-up-inside handlers then find its index and
// tell the delegate if it still exists. buttons_ is filled left to right, so a button's position
// in it is its segment index.
std::shared_ptr<CustomSegmentedControl> CustomSegmentedControl::initWithSegmentCountSegmentsizeDividerImageTagDelegate(
    unsigned count, Size segmentSize, std::shared_ptr<Image> dividerImage, int tag,
    std::weak_ptr<CustomSegmentedControlDelegate> delegate) {
    auto control = std::make_shared<CustomSegmentedControl>();
    control->setTag(tag);
    control->delegate_ = std::move(delegate);

    const Size divider = dividerImage ? dividerImage->size() : Size{0, 0};
    // Three segments of 80 with a divider of 2 give 240 + 4 = 244. The test for 0 matters because
    // count is unsigned and count - 1 would wrap to a huge number.
    const double width = segmentSize.width * count + (count > 0 ? divider.width * (count - 1) : 0);
    control->setFrame(Rect(0, 0, width, segmentSize.height));

    double x = 0;
    for (unsigned index = 0; index < count; ++index) {
        std::shared_ptr<Button> button;
        // The delegate is called while the row is still being built: buttons_ holds just the
        // segments before this index.
        if (auto maker = control->delegate_.lock()) button = maker->buttonForAtIndex(*control, index);
        if (!button) button = Button::buttonWithType(ButtonType::Custom);

        button->addTargetActionForControlEvents(control, &CustomSegmentedControl::touchDownAction,
                                                ControlEventTouchDown);
        button->addTargetActionForControlEvents(control, &CustomSegmentedControl::touchUpInsideAction,
                                                ControlEventTouchUpInside);
        button->addTargetActionForControlEvents(
            control, &CustomSegmentedControl::otherTouchesAction,
            ControlEventTouchUpOutside | ControlEventTouchDragOutside | ControlEventTouchDragInside);

        control->buttons_.push_back(button);
        // The button keeps its maker's size while x advances by segmentSize.width, so a button of
        // another width does not move its neighbours.
        const Size own = button->frame().size;
        button->setFrame(Rect(x, 0, own.width, own.height));
        control->addSubview(button);
        x += segmentSize.width;

        // The last segment gets no divider. With segments of 80 and a divider of 2, three buttons
        // start at 0, 82 and 164, and the dividers at 80 and 162.
        if (index + 1 < count) {
            auto line = std::make_shared<ImageView>(dividerImage);
            line->setFrame(Rect(x, 0, divider.width, divider.height - 0.5));
            control->addSubview(line);
        }
        x += divider.width;
    }
    return control;
}

int CustomSegmentedControl::indexOf(const std::shared_ptr<Control>& button) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == button) return static_cast<int>(i);
    }
    return -1;
}

void CustomSegmentedControl::dimAllButtonsExcept(const std::shared_ptr<Control>& button) {
    for (const auto& each : buttons_) {
        // Compared by identity, so a control that is not in the row leaves no button selected.
        each->setSelected(each == button);
        each->setHighlighted(false);
    }
}

void CustomSegmentedControl::touchDownAction(const std::shared_ptr<Control>& button) {
    dimAllButtonsExcept(button);
    int index = indexOf(button);
    // The index is checked before the cast, since -1 as unsigned would name a huge segment. The
    // selection has already changed when the delegate hears of the touch.
    if (auto listener = delegate_.lock(); listener && index >= 0) {
        listener->touchDownAtSegmentIndex(static_cast<unsigned>(index));
    }
}

void CustomSegmentedControl::touchUpInsideAction(const std::shared_ptr<Control>& button) {
    dimAllButtonsExcept(button);
    int index = indexOf(button);
    if (auto listener = delegate_.lock(); listener && index >= 0) {
        listener->touchUpInsideSegmentIndex(static_cast<unsigned>(index));
    }
}

void CustomSegmentedControl::otherTouchesAction(const std::shared_ptr<Control>& button) {
    dimAllButtonsExcept(button);
}
