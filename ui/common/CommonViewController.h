// CommonViewController: the base of the app's screens (all but the players,
// the comment list and the feedback result overlay). It gives every screen
// the same background and navigation-bar look, the left bar button chosen by
// `leftTitle` (none, the home button for the home page's title, else a back
// button sized to its text), a loading overlay the subclasses show while a
// request runs, and two hooks: customNavBarItems (the bar buttons; overrides
// call the base first) and refreshUI (show newly loaded data).
//
// A screen that opens another sets the new screen's leftTitle before pushing
// it. Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Control;
class NavigationBar;
class ProgressHUD;
}  // namespace platform

class CommonViewController : public platform::ViewController {
public:
    // The home page's title: screens pushed from the home page get it as
    // their leftTitle and show the home button.
    static constexpr const char* kHomeTitle = "澜悦";
    // The back button is this much wider than its text.
    static constexpr double kBackButtonPadding = 23;
    static constexpr double kBackButtonHeight = 30;

    // nibName: the layout file (resources/layouts/NAME.json); empty: built in
    // code. Makes homeButton at once.
    explicit CommonViewController(std::string nibName = "");
    ~CommonViewController() override;

    // The platform's loading, then the loading overlay, the background, the
    // bar's look and the bar's items, in that order.
    void viewDidLoad() override;

    // Keeps the navigation controller's bar and gives it the app's look.
    virtual void customNavBar();
    // The bar's items; the base sets the left button from leftTitle.
    virtual void customNavBarItems();
    // Stores the text in leftTitle and sets the left bar button from it.
    void createNavgationitemLeftWithTitle(const std::optional<std::string>& title);
    // Pops the top screen of the navigation controller, animated.
    virtual void back(const std::shared_ptr<platform::Control>& sender);
    // Shows newly loaded data; nothing in the base.
    virtual void refreshUI() {}
    // Hands the screen to the shared service's cancelRequest.
    void cancelServiceRequest();

    // Created in viewDidLoad, over the whole view, hidden until shown.
    const std::shared_ptr<platform::ProgressHUD>& loadingHUD() const { return loadingHUD_; }
    // The bar the look was applied to; nullptr before that or outside a
    // navigation controller.
    const std::shared_ptr<platform::NavigationBar>& navigationBar() const { return navigationBar_; }
    const std::optional<std::string>& leftTitle() const { return leftTitle_; }
    void setLeftTitle(std::optional<std::string> title) { leftTitle_ = std::move(title); }
    // Created the first time a back-button text is applied, reused after.
    const std::shared_ptr<platform::Button>& goBackButton() const { return goBackButton_; }
    const std::shared_ptr<platform::Button>& homeButton() const { return homeButton_; }

private:
    // The target of the bar buttons' actions: it lives exactly as long as the
    // screen, so a tap after the screen is gone sends nothing.
    std::shared_ptr<int> actionTarget_ = std::make_shared<int>(0);
    std::shared_ptr<platform::ProgressHUD> loadingHUD_;
    std::shared_ptr<platform::NavigationBar> navigationBar_;
    std::optional<std::string> leftTitle_;
    std::shared_ptr<platform::Button> goBackButton_;
    std::shared_ptr<platform::Button> homeButton_;
};
