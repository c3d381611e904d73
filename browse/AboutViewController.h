// AboutViewController: the About page ("关于澜悦"): the client's version and
// copyright line, and the update button that asks the service for a newer
// client. "none" gives the alert "已经是最新版本"; "prompt" the update alert,
// whose "立即更新" opens the offered address (a web address only); a failed
// check a short message. Made from the layout file "AboutViewController".
// Main-thread object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/CheckVersionProviderProtocol.h"
#include "platform/ui/AlertViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

class AboutViewController : public CommonViewController,
                            public CheckVersionProviderProtocol,
                            public platform::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "AboutViewController";
    static constexpr const char* kUpToDateMessage = "已经是最新版本";

    AboutViewController();
    ~AboutViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    // The update button: asks for the newest version.
    void buttonClicked(const std::shared_ptr<platform::Control>& sender);

    const std::shared_ptr<platform::Label>& versionLable() const { return versionLable_; }
    const std::shared_ptr<platform::Label>& copyrightLable() const { return copyrightLable_; }
    const std::shared_ptr<platform::Button>& updateButton() const { return updateButton_; }
    const std::shared_ptr<platform::ImageView>& logoImageView() const { return logoImageView_; }
    const std::optional<std::string>& updateUrl() const { return updateUrl_; }

    // --- the version check
    void providerWillCheckVersion(ProviderBase& provider) override;
    void providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& answer) override;
    void providerFailCheckVersion(const platform::Error& error) override;

    // --- the update alert
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    std::shared_ptr<platform::Label> versionLable_;
    std::shared_ptr<platform::Label> copyrightLable_;
    std::shared_ptr<platform::Button> updateButton_;
    std::shared_ptr<platform::ImageView> logoImageView_;
    std::optional<std::string> updateUrl_;
};
