// Buttons and controls: per-state values with their fallbacks, touch tracking
// through the window, and targets held weakly.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

// Feeds touches to a window and counts the control events that come out, and checks which title
// and image a button picks for its state. A touch goes to the control under it, the control
// changes its highlight or value, and the actions registered for that event run. Each action is
// tied to an owner held weakly, so the tests keep the owner in a local variable for as long as
// they expect calls.
struct Recorder {
    std::vector<std::string> events;
    void tapped(const std::shared_ptr<Control>&) { events.push_back("tap"); }
};

class ButtonTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    // The image files must exist before Image::named looks them up. Their different names are how
    // the checks tell which one was chosen.
    writeImage("bg.png", 4, 4);
    writeImage("bg_h.png", 4, 4);
    Button b;
    b.setTitleForState("Play", ControlStateNormal);
    b.setTitleForState("Playing", ControlStateSelected);
    b.setBackgroundImageForState(Image::named("bg.png"), ControlStateNormal);
    b.setBackgroundImageForState(Image::named("bg_h.png"), ControlStateHighlighted);
    EXPECT_EQ(b.currentTitle(), "Play");
    b.setHighlighted(true);
    // No highlighted title was set, so the normal one is used, while the background has its own
    // highlighted image. Each kind of value falls back by itself.
    EXPECT_EQ(b.currentTitle(), "Play");
    EXPECT_EQ(b.currentBackgroundImage()->name(), "bg_h.png");
    // Cleared before selecting, so that the checks below see the selected state alone.
    b.setHighlighted(false);
    b.setSelected(true);
    EXPECT_EQ(b.currentTitle(), "Playing");
    EXPECT_EQ(b.titleLabel()->text(), "Playing");
    // The reverse of the highlighted case: the title has a selected value and the background has
    // none.
    EXPECT_EQ(b.currentBackgroundImage()->name(), "bg.png");
    b.setEnabled(false);  // selected + disabled: the selected title still wins over normal
    EXPECT_EQ(b.currentTitle(), "Playing");
    // Asks for the disabled state by itself, without the selected flag. Nothing was set for it, so
    // the lookup falls back to the normal title.
    EXPECT_EQ(b.titleForState(ControlStateDisabled), "Play");
}

TEST_F(ButtonTest, TouchesSendTheirEventsOnce) {
    auto button = std::make_shared<Button>(Rect(10, 10, 100, 40));
    window->addSubview(button);
    auto recorder = std::make_shared<Recorder>();
    button->addTargetActionForControlEvents(recorder, &Recorder::tapped, ControlEventTouchUpInside);
    // This form takes the owner and the action apart. The lambda holds a raw pointer on purpose: a
    // shared one would keep the recorder alive from inside the button, and the weak owner would
    // never expire.
    button->addTargetActionForControlEvents(
        std::weak_ptr<const void>(recorder),
        [r = recorder.get()](const std::shared_ptr<Control>&) { r->events.push_back("down"); }, ControlEventTouchDown);

    // The button covers x 10 to 110 and y 10 to 50, so (20,20) is inside and (200,200) further
    // down is outside.
    window->sendTouch(TouchPhase::Began, {20, 20});
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {20, 20});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "tap"}));

    // Lifting the finger outside is no tap.
    recorder->events.clear();
    window->sendTouch(TouchPhase::Began, {20, 20});
    window->sendTouch(TouchPhase::Moved, {200, 200});
    // The highlight goes as soon as the finger leaves, before it is lifted.
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down"}));

    // A disabled button sends nothing.
    recorder->events.clear();
    button->setEnabled(false);
    window->tapAt({20, 20});
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ButtonTest, ATargetThatDiedGetsNoAction) {
    auto button = std::make_shared<Button>(Rect(0, 0, 50, 50));
    window->addSubview(button);
    int calls = 0;
    // The value is never read; just the lifetime of this object matters.
    auto target = std::make_shared<int>(0);
    button->addTargetActionForControlEvents(std::weak_ptr<const void>(target),
                                            [&calls](const std::shared_ptr<Control>&) { ++calls; },
                                            ControlEventTouchUpInside);
    window->tapAt({5, 5});
    EXPECT_EQ(calls, 1);
    target.reset();
    window->tapAt({5, 5});
    EXPECT_EQ(calls, 1);
    // The action of the dead owner no longer counts among the registered events.
    EXPECT_EQ(button->allControlEvents(), 0u);
}

TEST_F(ButtonTest, SwitchAndPageControlChangeValueOnTap) {
    auto sw = std::make_shared<Switch>(Rect(0, 0, 10, 10));
    // The 10 by 10 asked for is ignored: a switch has a fixed size and takes only the origin from
    // its frame.
    EXPECT_EQ(sw->frame().size, (Size{79, 27}));
    auto pages = std::make_shared<PageControl>(Rect(0, 100, 100, 20));
    pages->setNumberOfPages(3);
    window->addSubview(sw);
    window->addSubview(pages);
    int changes = 0;
    auto owner = std::make_shared<int>(0);
    // Both controls share one counter, so the total at the end also catches an event sent once too
    // often by either of them.
    auto count = [&changes](const std::shared_ptr<Control>&) { ++changes; };
    sw->addTargetActionForControlEvents(std::weak_ptr<const void>(owner), count, ControlEventValueChanged);
    pages->addTargetActionForControlEvents(std::weak_ptr<const void>(owner), count, ControlEventValueChanged);

    window->tapAt({5, 5});
    EXPECT_TRUE(sw->isOn());
    window->tapAt({90, 110});  // right half: next page
    window->tapAt({90, 110});
    window->tapAt({90, 110});  // already on the last page: no change
    EXPECT_EQ(pages->currentPage(), 2);
    window->tapAt({10, 110});
    EXPECT_EQ(pages->currentPage(), 1);
    // One change from the switch, two from the steps to page 2 and one from the step back to page
    // 1. The tap on the last page adds none.
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace platform
