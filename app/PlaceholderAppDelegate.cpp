// The placeholder screen the console shows.
#include "app/PlaceholderAppDelegate.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace platform;

// Fills the window from the inside out: the label goes into the view, its controller into the
// navigation stack, the stack into the window. Showing the window comes last, so its content is in
// place by then. The window and stack are held in members and so outlive this call.
bool PlaceholderAppDelegate::applicationDidFinishLaunchingWithOptions(Application& app, const Value& options) {
    (void)app;
    (void)options;
    window_ = std::make_shared<Window>(Screen::bounds());
    auto home = std::make_shared<ViewController>();
    home->setTitle("澜悦");
    auto view = home->view();
    // Leaves 20 on each side: a view 320 wide gets a label 280 wide.
    auto label = std::make_shared<Label>(Rect(20, 180, view->bounds().width() - 40, 24));
    label->setText("欢迎使用澜悦");
    label->setFont(Font::boldSystemFontOfSize(20));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    view->addSubview(label);
    navigation_ = NavigationController::initWithRootViewController(home);
    window_->setRootViewController(navigation_);
    window_->setBackgroundColor(Color::whiteColor());
    window_->makeKeyAndVisible();
    return true;
}
