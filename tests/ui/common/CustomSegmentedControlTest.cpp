// The segmented control: its size from segments and dividers, its buttons in
// place, and the selection and callbacks its touches give.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/common/CustomSegmentedControl.h"
#include "ui/common/CustomSegmentedControlDelegate.h"

using namespace platform;

namespace {

// Checks a control built from segments of 75.5 by 30 points. The test delegate doubles as the
// button factory: building the control asks it for a button per index, and touches sent to those
// buttons later must move the selection and come back to the delegate as index events. The
// recording variant logs those events in order, while the plain one leaves the callbacks at their
// base versions.
constexpr Size kSegment{75.5, 30};

// Makes plain buttons of the segment size, the second one selected.
class ButtonMaker : public CustomSegmentedControlDelegate {
public:
    std::shared_ptr<Button> buttonForAtIndex(CustomSegmentedControl&, unsigned index) override {
        auto button = std::make_shared<Button>(Rect(0, 0, kSegment.width, kSegment.height));
        // Index 1 rather than 0 shows that the control keeps the delegate's choice, as selecting
        // the first button by default would give another result.
        button->setSelected(index == 1);
        // Kept so that a test can check which indexes were asked for and in what order.
        asked.push_back(index);
        return button;
    }
    std::vector<unsigned> asked;
};

class RecordingDelegate : public ButtonMaker {
public:
    void touchDownAtSegmentIndex(unsigned index) override { events.push_back("down " + std::to_string(index)); }
    void touchUpInsideSegmentIndex(unsigned index) override { events.push_back("up " + std::to_string(index)); }
    std::vector<std::string> events;
};

class CustomSegmentedControlTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // make() looks this image up by name, so the file has to exist before a control is built.
        writeImage("divider.png", 2, 30);
    }
    std::shared_ptr<CustomSegmentedControl> make(unsigned count, std::shared_ptr<CustomSegmentedControlDelegate> d) {
        return CustomSegmentedControl::initWithSegmentCountSegmentsizeDividerImageTagDelegate(
            count, kSegment, Image::named("divider.png"), 7, d);
    }
    static std::vector<bool> selection(const CustomSegmentedControl& control) {
        std::vector<bool> states;
        for (const auto& b : control.buttons()) states.push_back(b->isSelected());
        return states;
    }
};

TEST_F(CustomSegmentedControlTest, LaysOutSegmentsAndDividers) {
    auto maker = std::make_shared<ButtonMaker>();
    auto three = make(3, maker);
    EXPECT_EQ(maker->asked, (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(three->tag(), 7);
    // Three segments and the two dividers between them: 3 * 75.5 + 2 * 2 = 230.5.
    EXPECT_EQ(three->frame(), Rect(0, 0, 230.5, 30));
    ASSERT_EQ(three->buttons().size(), 3u);
    // A button starts past the divider before it: 75.5 + 2 = 77.5, then 77.5 + 75.5 + 2 = 155.
    EXPECT_EQ(three->buttons()[1]->frame(), Rect(77.5, 0, 75.5, 30));
    EXPECT_EQ(three->buttons()[2]->frame(), Rect(155, 0, 75.5, 30));
    std::vector<Rect> dividers;
    for (const auto& v : three->subviews()) {
        if (std::dynamic_pointer_cast<ImageView>(v)) dividers.push_back(v->frame());
    }
    // The dividers fill the gaps at 75.5 and 77.5 + 75.5 = 153, half a point shorter than the
    // segments.
    EXPECT_EQ(dividers, (std::vector<Rect>{Rect(75.5, 0, 2, 29.5), Rect(153, 0, 2, 29.5)}));
    EXPECT_EQ(selection(*three), (std::vector<bool>{false, true, false}));

    auto one = make(1, std::make_shared<ButtonMaker>());
    EXPECT_EQ(one->frame(), Rect(0, 0, 75.5, 30));
    EXPECT_EQ(one->subviews().size(), 1u);
}

TEST_F(CustomSegmentedControlTest, TouchesSelectTheButtonAndReportItsIndex) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto control = make(3, delegate);
    const auto& buttons = control->buttons();

    struct Step {
        size_t button;
        unsigned event;
        // The whole log expected after the step, not just its new entries, because the delegate's
        // list is not cleared between steps.
        std::vector<std::string> events;
    } steps[] = {
        {2, ControlEventTouchDown, {"down 2"}},
        {2, ControlEventTouchUpInside, {"down 2", "up 2"}},
        // Dragging off a segment selects it and tells the delegate nothing.
        {0, ControlEventTouchDragOutside, {"down 2", "up 2"}},
        {0, ControlEventTouchUpOutside, {"down 2", "up 2"}},
        {1, ControlEventTouchDragInside, {"down 2", "up 2"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        // Set by hand so that the check below proves the touch cleared the highlight, not that it
        // was off all along.
        buttons[s.button]->setHighlighted(true);
        buttons[s.button]->sendActionsForControlEvents(s.event);
        EXPECT_EQ(delegate->events, s.events);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->isSelected(), i == s.button);
            EXPECT_FALSE(buttons[i]->isHighlighted());
        }
    }
}

TEST_F(CustomSegmentedControlTest, DelegateWithoutOptionalCallbacksStillSelects) {
    auto control = make(2, std::make_shared<ButtonMaker>());
    // Both events travel in one mask and land in the base-class callbacks; the selection still
    // moves from index 1, the maker's choice, to index 0.
    control->buttons()[0]->sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchUpInside);
    EXPECT_EQ(selection(*control), (std::vector<bool>{true, false}));
}

TEST_F(CustomSegmentedControlTest, RealTapOnWindowReachesDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto control = make(3, delegate);
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(control);
    // The point lies in the first segment, x 0 to 75.5 and y 0 to 30, so one tap must give both
    // events in order.
    window->tapAt({10, 10});
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"down 0", "up 0"}));
    EXPECT_EQ(selection(*control), (std::vector<bool>{true, false, false}));
}

}  // namespace
