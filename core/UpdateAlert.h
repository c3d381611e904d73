// UpdateAlert: the alert that offers a newer client, shared by the launch's
// version check and the About page's: its two forms (the release notes in a
// text view over the alert, or a one-line message), "立即更新" as the emphasised
// button, and what its answer does (only a web address or a store page is
// handed to the system). Class operations for the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

class KelvaroUpdateSoftwareUrl;
namespace platform {
class AlertView;
class AlertViewDelegate;
}  // namespace platform

class UpdateAlert {
public:
    UpdateAlert() = delete;

    static constexpr const char* kUpdateButtonTitle = "立即更新";
    static constexpr const char* kLaterButtonTitle = "以后再说";

    // The answer's address with its percent escapes decoded; nothing without one.
    static std::optional<std::string> updateAddressOf(const KelvaroUpdateSoftwareUrl& answer);
    // The alert for a "prompt" answer, not yet shown: with release notes the
    // title "新版本<version>" and the notes in a text view, else the title
    // "检查更新" and "检查到新版本<version>，建议立即更新".
    static std::shared_ptr<platform::AlertView> alertForAnswer(const KelvaroUpdateSoftwareUrl& answer,
                                                               std::weak_ptr<platform::AlertViewDelegate> delegate);
    // The delegate's button handler: "立即更新" opens the address (an http,
    // https or store one only) and dismisses the alert; any other button does
    // nothing.
    static void answerClickedButtonAtIndex(platform::AlertView& alert, int index,
                                           const std::optional<std::string>& updateUrl);
};
