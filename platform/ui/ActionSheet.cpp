// The action sheet's buttons, frame and delegate callbacks.
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Application.h"

namespace platform {

namespace {
// Adds a sheet's buttons in a fixed order, sizes the sheet from their count and passes its events
// on to the delegate. The constructor leaves the sheet hidden; showInView sets the frame first and
// then calls present(). The protected overrides lock the weak delegate anew for each event, so a
// delegate that is gone is skipped.
constexpr double kButtonRow = 54;  // a 44-point button and its gap
}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    setTitle(std::move(title));
    // The order of adding sets the indices: with a destructive button, two others and cancel they
    // are 0, 1, 2 and 3.
    if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    setHidden(true);
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex() && i != destructiveIndex_) return i;
    }
    return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (isVisible()) return;
    shownIn_ = view;
    // Along the bottom of the screen as it is shown.
    Rect screen = Application::shared().interfaceBounds();
    // Counted once per showing, so buttons must be added before it: three buttons and a title give
    // 16 + 162 + 30 = 208 points.
    double h = 16 + numberOfButtons() * kButtonRow + (title().empty() ? 0 : 30);
    setFrame(Rect(0, screen.height() - h, screen.width(), h));
    present();
}

std::vector<std::string> ActionSheet::buttonMarks(int index) const {
    auto marks = ModalPanel::buttonMarks(index);
    if (index == destructiveIndex_) marks.push_back("destructive");
    return marks;
}

void ActionSheet::willPresent() {
    if (auto d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::didPresent() {
    if (auto d = delegate()) d->didPresentActionSheet(*this);
}
void ActionSheet::clicked(int index) {
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::willDismiss(int index) {
    if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::didDismiss(int index) {
    if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace platform
