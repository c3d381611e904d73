// The alert's frame and its delegate callbacks.
#include "platform/ui/AlertView.h"

#include <cmath>
#include <limits>

#include "platform/ui/Application.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

namespace {
// Sizes and centres an alert and passes its panel events on to a weakly held delegate. The
// constructor stores the texts and adds the buttons, cancel first, and leaves the alert hidden.
// Calling show() works out the frame from the current title, message and button count and then
// presents; the hooks below report each stage to the delegate, if it still exists.
constexpr double kTextWidth = 260;
constexpr double kButtonHeight = 43;
constexpr double kGap = 10;
}  // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)), delegate_(std::move(delegate)) {
    setTitle(std::move(title));
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
    setHidden(true);
}

Rect AlertView::defaultFrame() const {
    const double unlimited = std::numeric_limits<double>::max();
    // Starts with the top and bottom gaps; each part then adds its own height plus one gap. A
    // 22-point title, a 20-point message and two buttons give 20 + 32 + 30 + 53 = 135.
    double h = 2 * kGap;
    if (!title().empty()) {
        h += TextMetrics::sizeWithFontConstrainedToSize(title(), Font::boldSystemFontOfSize(18), {kTextWidth, unlimited}).height + kGap;
    }
    if (!message_.empty()) {
        h += TextMetrics::sizeWithFontConstrainedToSize(message_, Font::systemFontOfSize(16), {kTextWidth, unlimited}).height + kGap;
    }
    // Two buttons sit side by side; otherwise each has its own row.
    int rows = numberOfButtons() == 2 ? 1 : numberOfButtons();
    h += rows * (kButtonHeight + kGap);
    // Centred on the screen as it is shown, sideways under a landscape screen.
    Rect screen = Application::shared().interfaceBounds();
    // Rounding down keeps the origin on whole points: on a 320 by 480 screen a height of 135 gives
    // x 18 and y 172, not 172.5.
    return Rect(std::floor((screen.width() - kWidth) / 2), std::floor((screen.height() - h) / 2), kWidth, h);
}

void AlertView::show() {
    // An alert already showing keeps its frame, even one the delegate has moved.
    if (isVisible()) return;
    setFrame(defaultFrame());
    present();
}

void AlertView::willPresent() {
    if (auto d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::didPresent() {
    if (auto d = delegate()) d->didPresentAlertView(*this);
}
void AlertView::clicked(int index) {
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::willDismiss(int index) {
    if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::didDismiss(int index) {
    if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::dumpFields(std::vector<std::string>& fields) const {
    ModalPanel::dumpFields(fields);
    if (!message_.empty()) fields.push_back("message=" + quoted(message_));
}

}  // namespace platform
