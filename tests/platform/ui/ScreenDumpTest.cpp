// The screen dump of a small screen, with an alert over it.
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using ScreenDumpTest = test::UiFixture;

// Builds small screens in a key window and compares the whole text of the dump. Each view takes
// one line, indented two spaces deeper than its parent, with its frame first and then what sets it
// apart, such as text, state or tag. Alerts follow the window at the outer level, with their
// buttons listed before their subviews.
TEST_F(ScreenDumpTest, RendersTheKeyWindowAndTheAlertsOverIt) {
    EXPECT_EQ(ScreenDump::render(), "(no window)\n");
    writeImage("goback.png", 10, 30);

    auto home = std::make_shared<ViewController>();
    home->setTitle("澜悦");
    auto nav = NavigationController::initWithRootViewController(home);
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    auto view = home->view();
    auto label = std::make_shared<Label>(Rect(20, 10, 280, 20));
    // The quotes and the line break come out escaped, so the label still takes a single line of
    // the dump.
    label->setText("say \"hi\"\nthere");
    label->setTag(3);
    view->addSubview(label);
    auto button = std::make_shared<Button>(Rect(10, 40, 60.5, 30));
    button->setTitleForState("返回", ControlStateNormal);
    button->setBackgroundImageForState(Image::named("goback.png"), ControlStateNormal);
    button->setSelected(true);
    button->setEnabled(false);
    view->addSubview(button);
    // Given no size, the switch takes its own, 79 by 27, as the dump shows.
    auto sw = std::make_shared<Switch>(Rect(200, 40, 0, 0));
    sw->setOn(true);
    view->addSubview(sw);
    auto hidden = std::make_shared<Label>(Rect(0, 0, 10, 10));
    hidden->setHidden(true);
    // The child is not hidden itself; it stays out of the dump because its parent is.
    hidden->addSubview(std::make_shared<Label>());
    view->addSubview(hidden);
    view->addSubview(std::make_shared<ActivityIndicatorView>());  // stopped: hidden

    auto alert = std::make_shared<AlertView>("新版本2.0", "\n\n\n\n\n", std::weak_ptr<AlertViewDelegate>(), "以后再说",
                                             std::vector<std::string>{"立即更新"});
    // Moves the cancel mark to button 1, "立即更新"; button 0 is printed without it.
    alert->setCancelButtonIndex(1);
    auto notes = std::make_shared<TextView>(Rect(13, 50, 260, 88));
    notes->setText("修复问题");
    notes->setEditable(false);
    alert->addSubview(notes);
    alert->show();

    // The bar takes 44 of the 460 points below the status bar, leaving 416 for the content. The
    // title is centred in the bar: (320 - 40) / 2 is 140. The alert is centred too: (320 - 284) /
    // 2 is 18, and (480 - 231) / 2 is 124.5, printed as 124.
    EXPECT_EQ(ScreenDump::render(),
              "Window (0,0,320,480)\n"
              "  View (0,20,320,460)\n"
              "    View (0,44,320,416)\n"
              "      Label (20,10,280,20) \"say \\\"hi\\\"\\nthere\" tag=3\n"
              "      Button (10,40,60.5,30) \"返回\" bg=goback.png selected disabled\n"
              "      Switch (200,40,79,27) on\n"
              "    NavigationBar (0,0,320,44)\n"
              "      Label (140,10,40,24) \"澜悦\"\n"
              "AlertView (18,124,284,231) \"新版本2.0\" message=\"\\n\\n\\n\\n\\n\"\n"
              "  [0] \"以后再说\"\n"
              "  [1] \"立即更新\" cancel\n"
              "  TextView (13,50,260,88) \"修复问题\"\n");
}

// Frames, sizes and offsets come out of layout arithmetic with double noise;
// the dump prints the shortest text that reads back as the same float.
TEST_F(ScreenDumpTest, PrintsGeometryWithoutDoubleNoise) {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    // The first sum is 0.30000000000000004 as a double. Floats near 83 lie about 0.0000076 apart,
    // so the height reads back as plain 83.
    auto scroll = std::make_shared<ScrollView>(Rect(0.1 + 0.2, 12.200000000000001, 320, 83.00000247359276));
    scroll->setContentSize({320, 1460.0000000001});
    scroll->setContentOffset({0, 100.0 / 3});
    window->addSubview(scroll);
    // The y here is about 5.6e-17 rather than zero, and is still expected to print as 0.
    scroll->addSubview(std::make_shared<View>(Rect(-0.30000000000000004, 0.1 + 0.2 - 0.3, 75.5, 2.0 / 3)));
    EXPECT_EQ(ScreenDump::render(),
              "Window (0,0,320,480)\n"
              "  ScrollView (0.3,12.2,320,83) content=320x1460 offset=(0,33.333332)\n"
              "    View (-0.3,0,75.5,0.6666667)\n");
}

}  // namespace
}  // namespace platform
