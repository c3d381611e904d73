// Buttons, presentation and dismissal shared by alerts and action sheets.
#include "platform/ui/ModalPanel.h"

#include "platform/ui/Application.h"

namespace platform {

// Keeps a panel's buttons in a list that only grows, so an index handed out stays valid, and
// tracks the panel's life on screen with visible_. present() sets the flag and registers the panel
// with the application; dismissal clears it and unregisters, with hooks for subclasses around both
// changes. A click reports through clicked() and then runs the same dismissal.
int ModalPanel::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return static_cast<int>(buttons_.size()) - 1;
}

std::optional<std::string> ModalPanel::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return std::nullopt;
    return buttons_[static_cast<size_t>(index)];
}

int ModalPanel::firstOtherButtonIndex() const {
    // With the cancel index at 0 and three buttons this answers 1.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_) return i;
    }
    return -1;
}

void ModalPanel::present() {
    if (visible_) return;
    auto self = std::static_pointer_cast<ModalPanel>(shared_from_this());
    willPresent();
    visible_ = true;
    setHidden(false);
    Application::shared().addPresentedPanel(self);
    didPresent();
}

bool ModalPanel::clickButtonAtIndex(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
    auto self = shared_from_this();  // the handler may drop its reference
    clicked(index);
    // If clicked() already dismissed the panel, visible_ is false by now and this call does
    // nothing, so the dismiss hooks run once.
    dismissWithClickedButtonIndexAnimated(index, true);
    return true;
}

void ModalPanel::dismissWithClickedButtonIndexAnimated(int index, bool animated) {
    (void)animated;
    if (!visible_) return;
    // Unregistering may drop the last owner; this reference keeps the panel alive through
    // didDismiss().
    auto self = shared_from_this();
    willDismiss(index);
    visible_ = false;
    Application::shared().removePresentedPanel(this);
    didDismiss(index);
}

std::vector<std::string> ModalPanel::buttonMarks(int index) const {
    if (index == cancelIndex_) return {"cancel"};
    return {};
}

void ModalPanel::dumpFields(std::vector<std::string>& fields) const {
    if (!title_.empty()) fields.push_back(quoted(title_));
    View::dumpFields(fields);
}

}  // namespace platform
