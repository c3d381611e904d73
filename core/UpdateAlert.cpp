// The update alert's two forms and its answer.
#include "core/UpdateAlert.h"

#include <vector>

#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextView.h"

using namespace platform;

// Takes the address out of the version answer, builds the alert that offers the new version, and
// acts on the button pressed. The caller keeps the address from updateAddressOf and passes it to
// answerClickedButtonAtIndex, since the alert is not given it. What links alert and handler is the
// title kUpdateButtonTitle, by which the handler recognises the button whatever its index.
std::optional<std::string> UpdateAlert::updateAddressOf(const KelvaroUpdateSoftwareUrl& answer) {
    return answer.url() ? std::optional(Text::unescape(*answer.url())) : std::nullopt;
}

std::shared_ptr<AlertView> UpdateAlert::alertForAnswer(const KelvaroUpdateSoftwareUrl& answer,
                                                       std::weak_ptr<AlertViewDelegate> delegate) {
    std::string version = answer.version().value_or("");
    std::string info = answer.info().value_or("");
    std::shared_ptr<AlertView> alert;
    if (!info.empty()) {
        // The message is line breaks only, since the notes are shown by the text view laid over
        // the alert, from 50 to 138 points down.
        alert = std::make_shared<AlertView>("新版本" + version, "\n\n\n\n\n", std::move(delegate), kLaterButtonTitle,
                                            std::vector<std::string>{kUpdateButtonTitle});
        auto notes = std::make_shared<TextView>(Rect(13, 50, 260, 88));
        notes->setBackgroundColor(Color::clearColor());
        notes->setTextColor(Color::whiteColor());
        notes->setFont(Font::systemFontOfSize(16));
        notes->setEditable(false);
        notes->setText(info);
        alert->addSubview(notes);
    } else {
        alert = std::make_shared<AlertView>("检查更新", "检查到新版本" + version + "，建议立即更新", std::move(delegate),
                                            kLaterButtonTitle, std::vector<std::string>{kUpdateButtonTitle});
    }
    alert->setCancelButtonIndex(1);
    return alert;
}

void UpdateAlert::answerClickedButtonAtIndex(AlertView& alert, int index, const std::optional<std::string>& updateUrl) {
    if (!updateUrl || alert.buttonTitleAtIndex(index) != kUpdateButtonTitle) return;
    // Only web addresses and the store's own pages from the version answer are
    // handed to the system. The address is unescaped, so it may hold blanks:
    // only its scheme is checked.
    std::string scheme = Text::lowercaseASCII(updateUrl->substr(0, updateUrl->find(':')));
    // A scheme in capitals passes too, as "HTTPS" has become "https" by now. Text without a colon
    // is compared whole.
    if (scheme == "http" || scheme == "https" || scheme == Settings::kStoreScheme) {
        Application::shared().openURL(*updateUrl);
    } else {
        Log::logger()->warn("the update address is neither a web nor a store address; not opened");
    }
    // Reached also when the address was refused, so the alert goes away in both cases.
    alert.dismissWithClickedButtonIndexAnimated(index, false);
}
