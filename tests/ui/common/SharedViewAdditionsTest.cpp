// The app-wide additions to views: finding a view's screen, and the answers
// web pages get to their alert and confirm dialogs.
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/common/ViewOwnerLookup.h"
#include "ui/common/WebViewDialogs.h"

using namespace platform;

namespace {

// Covers two helpers that work on platform views from outside. One climbs from a view through its
// parents until it meets a view controller; the other installs handlers that decide what a web
// view does when a page calls alert or confirm. The dialog test reads the application's list of
// presented panels to see what the user would get.
class SharedViewAdditionsTest : public test::UiFixture {};

TEST_F(SharedViewAdditionsTest, AViewFindsTheScreenThatOwnsIt) {
    auto screen = std::make_shared<ViewController>();
    auto row = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto cell = std::make_shared<View>(Rect(0, 0, 20, 20));
    cell->addSubview(row);
    screen->view()->addSubview(cell);
    // The row sits two levels below the screen's own view, so the search has to climb past the
    // cell.
    EXPECT_EQ(ViewOwnerLookup::firstAvailableUIViewController(*row), screen);

    // A chain that ends in a window (no controller) finds nothing.
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto loose = std::make_shared<View>(Rect(0, 0, 5, 5));
    window->addSubview(loose);
    EXPECT_EQ(ViewOwnerLookup::firstAvailableUIViewController(*loose), nullptr);
}

TEST_F(SharedViewAdditionsTest, PageAlertShowsTheAppAlertAndConfirmAnswersFalseSilently) {
    // Has to come before the page's calls, as it puts the handlers in place that answer them.
    WebViewDialogs::install();
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 400));

    EXPECT_FALSE(web->runJavaScriptConfirmPanelWithMessage("删除吗？"));
    // Checked before the alert is raised, while an empty list can still prove that the confirm
    // showed nothing.
    EXPECT_TRUE(Application::shared().presentedPanels().empty());

    web->runJavaScriptAlertPanelWithMessage("提交成功");
    // Lets the main loop finish its queued work before the panel is looked for.
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(Application::shared().presentedPanels().size(), 1u);
    auto alert = std::dynamic_pointer_cast<AlertView>(Application::shared().presentedPanels().front());
    ASSERT_NE(alert, nullptr);
    // The page's message becomes the title of the alert.
    EXPECT_EQ(alert->title(), "提交成功");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
}

}  // namespace
