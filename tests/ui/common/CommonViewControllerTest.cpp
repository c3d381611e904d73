// The screen base: the left bar button chosen by leftTitle, the bar's look by
// system version, and the loading overlay and background every screen gets.
#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextMetrics.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

// Gives each test a navigation controller around an untitled root screen. Tests push further
// screens on it with `push` and then read the bar item, the buttons or the stack; time passes only
// when a test advances the fixture's clock.
class CommonViewControllerTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Written before any screen loads, so that the bar and the background find their images by
        // name.
        writeImage("navbarbg.png", 320, 44);
        writeImage("background.png", 8, 8);
        rootScreen = std::make_shared<CommonViewController>();
        navigation = NavigationController::initWithRootViewController(rootScreen);
    }
    void TearDown() override {
        // One test replaces the current device. Resetting it here, and not in that test, also
        // covers the case where an assertion ends the test early.
        DeviceInfo::resetCurrent();
        UiFixture::TearDown();
    }

    std::shared_ptr<CommonViewController> push(std::optional<std::string> leftTitle) {
        auto screen = std::make_shared<CommonViewController>();
        // The title goes in before the push, because the screen picks its left button from it. The
        // push is not animated, so the new screen is on top at once.
        screen->setLeftTitle(std::move(leftTitle));
        navigation->pushViewControllerAnimated(screen, false);
        return screen;
    }

    // The width a back button must have: the text in the button's own font plus 23 points for the
    // rest of the button. A text 40 points wide needs a button of 63. The screen must already have
    // its back button, since the font is read from it.
    static double backWidth(const std::string& text, const CommonViewController& screen) {
        return TextMetrics::sizeWithFont(text, screen.goBackButton()->titleLabel()->font()).width + 23;
    }

    std::shared_ptr<CommonViewController> rootScreen;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(CommonViewControllerTest, LeftButtonFollowsLeftTitle) {
    // Asking for the view loads it, so the missing buttons below are the result of having no title
    // and not of a screen that has not loaded yet.
    rootScreen->view();
    EXPECT_EQ(rootScreen->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(rootScreen->goBackButton(), nullptr);

    // This title selects the home button, and then no back button is made. Another title, as in
    // the next case, gives a back button that shows it.
    auto fromHome = push(std::string("澜悦"));
    auto homeItem = fromHome->navigationItem()->leftBarButtonItem();
    ASSERT_NE(homeItem, nullptr);
    EXPECT_EQ(homeItem->customView(), fromHome->homeButton());
    EXPECT_EQ(fromHome->goBackButton(), nullptr);

    auto deeper = push(std::string("电影"));
    auto backItem = deeper->navigationItem()->leftBarButtonItem();
    ASSERT_NE(backItem, nullptr);
    ASSERT_NE(deeper->goBackButton(), nullptr);
    EXPECT_EQ(backItem->customView(), deeper->goBackButton());
    EXPECT_EQ(backItem->title(), "电影");
    EXPECT_EQ(deeper->goBackButton()->titleForState(ControlStateNormal), "电影");
    // Height and origin are fixed; only the width follows the text.
    EXPECT_EQ(deeper->goBackButton()->frame(), Rect(0, 0, backWidth("电影", *deeper), 30));
    EXPECT_EQ(deeper->leftTitle(), "电影");
}

TEST_F(CommonViewControllerTest, ASecondBackTextReusesTheButtonAndResizesIt) {
    auto screen = push(std::string("电影"));
    auto button = screen->goBackButton();
    ASSERT_NE(button, nullptr);
    screen->createNavgationitemLeftWithTitle(std::string("五星体育 精彩回放"));
    // Compares pointers: the second call must change the existing button, so that a button someone
    // already holds stays the one on the bar.
    EXPECT_EQ(screen->goBackButton(), button);
    EXPECT_EQ(button->frame().size.width, backWidth("五星体育 精彩回放", *screen));
    EXPECT_GT(button->frame().size.width, backWidth("电影", *screen));

    // Taking the title away takes the button off the bar.
    screen->createNavgationitemLeftWithTitle(std::nullopt);
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), nullptr);
    // Clearing the button clears the stored title with it, so the two cannot disagree.
    EXPECT_EQ(screen->leftTitle(), std::nullopt);
}

TEST_F(CommonViewControllerTest, HomeAndBackButtonsPopExactlyOneScreen) {
    auto first = push(std::string("澜悦"));
    // The stack is now root, first, second. The home button must leave two screens with `first` on
    // top; going all the way to the root would leave one.
    auto second = push(std::string("澜悦"));
    second->homeButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Moves the fixture's clock on by a second, so the pop is complete before the stack is read.
    clock->advance(1.0);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), first);

    auto third = push(std::string("电影"));
    third->goBackButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    clock->advance(1.0);
    EXPECT_EQ(navigation->topViewController(), first);
}

TEST_F(CommonViewControllerTest, BarLookDependsOnSystemVersion) {
    // The image is expected from version 5.0 on. The case 10.0 guards the comparison: as text it
    // sorts before 5.0, so versions must be compared as numbers.
    struct Case {
        const char* version;
        bool backgroundImage;
    } cases[] = {{"4.3.3", false}, {"5.0", true}, {"5.1.1", true}, {"10.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        DeviceInfo device;
        device.setSystemVersion(c.version);
        // Must come before the screen is built and loaded, and each case uses a new screen and bar
        // so that nothing carries over from the version before.
        DeviceInfo::setCurrent(device);
        auto screen = std::make_shared<CommonViewController>();
        auto nav = NavigationController::initWithRootViewController(screen);
        screen->view();
        ASSERT_EQ(screen->navigationBar(), nav->navigationBar());
        // The bar style is the same for each version; only the background image differs.
        EXPECT_EQ(nav->navigationBar()->barStyle(), 1);
        auto image = nav->navigationBar()->backgroundImageForBarMetrics(BarMetrics::Default);
        EXPECT_EQ(image != nullptr, c.backgroundImage);
        if (image) {
            EXPECT_EQ(image->name(), "navbarbg.png");
        }
    }
}

TEST_F(CommonViewControllerTest, LoadedViewHasHiddenOverlayAndPatternBackground) {
    auto screen = push(std::nullopt);
    auto root = screen->view();
    // Fatal checks come before each use of a pointer or an optional value here, so a missing
    // overlay or color fails the test and does not crash it.
    ASSERT_NE(screen->loadingHUD(), nullptr);
    EXPECT_EQ(screen->loadingHUD()->superview(), root);
    // The overlay covers the whole view, and stays hidden until a screen asks for it.
    EXPECT_EQ(screen->loadingHUD()->frame(), root->bounds());
    EXPECT_TRUE(screen->loadingHUD()->isHidden());
    ASSERT_TRUE(root->backgroundColor().has_value());
    ASSERT_NE(root->backgroundColor()->patternImage(), nullptr);
    EXPECT_EQ(root->backgroundColor()->patternImage()->name(), "background.png");
}

// A screen can be loaded without a navigation controller even when it has a left title: there is
// no bar to style, and going back has no stack to act on.
TEST_F(CommonViewControllerTest, ScreenOutsideNavigationLoadsWithoutBar) {
    auto screen = std::make_shared<CommonViewController>();
    screen->setLeftTitle(std::string("电影"));
    screen->view();
    EXPECT_EQ(screen->navigationBar(), nullptr);
    // back: with nothing to pop does nothing.
    screen->back(nullptr);
}

}  // namespace
