// CommonViewController: the shared look, the left bar button and the loading
// overlay of the app's screens.
#include "ui/common/CommonViewController.h"

#include "Service/KelvaroService.h"
#include "core/KelvaroUtility.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/image/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;

namespace {
// The platform's black bar style.
constexpr int kBarStyleBlack = 1;
}  // namespace

// Gives a screen its look when its view loads and derives the left bar button from a stored title.
// viewDidLoad calls the virtual hooks customNavBar and then customNavBarItems, so a title stored
// before loading is the one shown; setLeftTitle alone does not touch the bar afterwards. The
// handlers of both buttons capture a raw this, which is why they are registered with
// actionTarget_, a token that dies with the screen.
CommonViewController::CommonViewController(std::string nibName) : ViewController(std::move(nibName)) {
    homeButton_ = KelvaroUtility::createDefaultNavHomeButtonWithTargetSelector(
        actionTarget_, [this](const std::shared_ptr<Control>& sender) { back(sender); });
}

CommonViewController::~CommonViewController() = default;

void CommonViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    loadingHUD_ = std::make_shared<ProgressHUD>(*root);
    root->addSubview(loadingHUD_);
    root->setBackgroundColor(Color::colorWithPatternImage(Image::named("background.png")));
    customNavBar();
    customNavBarItems();
}

void CommonViewController::customNavBar() {
    auto navigation = navigationController();
    // Outside a navigation controller navigationBar_ stays null and no styling is done.
    if (!navigation) return;
    navigationBar_ = navigation->navigationBar();
    if (!navigationBar_) return;
    navigationBar_->setBarStyle(kBarStyleBlack);
    // The bar image is used from system version 5.0 on; an older system, such as 4.3, has just the
    // black style.
    if (VersionCompare::less(DeviceInfo::current().systemVersion(), "5.0")) {
        navigationBar_->setBarStyle(kBarStyleBlack);
    } else {
        navigationBar_->setBackgroundImageForBarMetrics(Image::named("navbarbg.png"), BarMetrics::Default);
    }
}

void CommonViewController::customNavBarItems() {
    createNavgationitemLeftWithTitle(leftTitle_);
}

void CommonViewController::createNavgationitemLeftWithTitle(const std::optional<std::string>& title) {
    leftTitle_ = title;
    if (!title) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    if (*title == kHomeTitle) {
        navigationItem()->setLeftBarButtonItem(BarButtonItem::initWithCustomView(homeButton_));
        return;
    }
    // The button is made once, but its frame and title are set again below on each call, so a
    // reused button follows the new text.
    if (!goBackButton_) {
        goBackButton_ = KelvaroUtility::createDefaultNavGoBackButtonWithTitleTargetSelector(
            title, actionTarget_, [this](const std::shared_ptr<Control>& sender) { back(sender); });
    }
    // Measured in the button's own title font: a text 40 points wide gives a button 63 wide.
    double width = TextMetrics::sizeWithFont(*title, goBackButton_->titleLabel()->font()).width;
    goBackButton_->setFrame(Rect(0, 0, width + kBackButtonPadding, kBackButtonHeight));
    goBackButton_->setTitleForState(*title, ControlStateNormal);
    auto item = BarButtonItem::initWithCustomView(goBackButton_);
    item->setTitle(*title);
    navigationItem()->setLeftBarButtonItem(item);
}

void CommonViewController::back(const std::shared_ptr<Control>& sender) {
    (void)sender;
    // This pops whichever screen is on top, which is this one only while nothing has been pushed
    // over it.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void CommonViewController::cancelServiceRequest() {
    KelvaroService::defaultKelvaroService()->cancelRequest(this);
}
