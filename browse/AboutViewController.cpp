// The About page: its texts, the version check and the update alert's answer.
#include "browse/AboutViewController.h"

#include "Service/KelvaroService.h"
#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "core/KelvaroUtility.h"
#include "core/UpdateAlert.h"
#include "platform/device/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"

using namespace platform;

// Fills the two labels once the view has loaded and starts a version check on a button tap. The
// shared service gets this controller as the receiver and answers through the provider methods,
// which show and hide the loading HUD and choose an alert by the answer's flag. A "prompt" answer
// leaves its address in updateUrl_, where the alert's click handler picks it up later. The request
// is cancelled both when the view unloads and on destruction.
AboutViewController::AboutViewController() : CommonViewController(kNibName) {
    bindOutlet("versionLable", versionLable_);
    bindOutlet("copyrightLable", copyrightLable_);
    bindOutlet("updateButton", updateButton_);
    bindOutlet("logoImageView", logoImageView_);
    registerAction("buttonClicked:", &AboutViewController::buttonClicked);
}

AboutViewController::~AboutViewController() { cancelServiceRequest(); }

void AboutViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    if (versionLable_) {
        versionLable_->setText(std::string("澜悦客户端iPhone版V") + KelvaroService::kClientVersion);
        // The decimal point matters: 93.0 / 255 is about 0.36, a dark grey, while the integer
        // division 93 / 255 would give 0, black.
        versionLable_->setTextColor(Color::colorWithWhiteAlpha(93.0 / 255, 1));
    }
    if (copyrightLable_) {
        copyrightLable_->setText(Settings::current().copyright);
        copyrightLable_->setTextColor(Color::colorWithWhiteAlpha(130.0 / 255, 1));
    }
}

void AboutViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    cancelServiceRequest();
}

void AboutViewController::buttonClicked(const std::shared_ptr<Control>&) {
    KelvaroService::defaultKelvaroService()->checkVersion(sharedAs<AboutViewController>());
}

void AboutViewController::providerWillCheckVersion(ProviderBase&) {
    if (loadingHUD()) loadingHUD()->show(true);
}

void AboutViewController::providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& answer) {
    // Hidden before the null test, so that a missing answer does not leave the HUD on screen.
    if (loadingHUD()) loadingHUD()->hide(true);
    if (!answer) return;
    // An absent flag is read as "", which matches neither case below: such an answer, like one
    // with an unknown flag, ends without an alert.
    std::string flag = answer->flag().value_or("");
    if (flag == "none") {
        KelvaroUtility::alert(kUpToDateMessage);
    } else if (flag == "prompt") {
        // Stored before the alert is shown, because the click handler receives just the alert and
        // a button index and takes the address from this member.
        updateUrl_ = UpdateAlert::updateAddressOf(*answer);
        UpdateAlert::alertForAnswer(*answer, sharedAs<AboutViewController>())->show();
    }
}

void AboutViewController::providerFailCheckVersion(const Error& error) {
    if (loadingHUD()) loadingHUD()->hide(true);
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

void AboutViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    UpdateAlert::answerClickedButtonAtIndex(alert, index, updateUrl_);
}
