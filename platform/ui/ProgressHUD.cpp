// Showing and hiding the progress overlay.
#include "platform/ui/ProgressHUD.h"

namespace platform {

ProgressHUD::ProgressHUD(const View& over) : View(over.bounds()) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setHidden(true);
}

void ProgressHUD::show(bool animated) {
    (void)animated;
    setHidden(false);
}

void ProgressHUD::hide(bool animated) {
    (void)animated;
    setHidden(true);
    if (removeOnHide_) removeFromSuperview();
}

std::optional<std::string> ProgressHUD::displayedText() const {
    if (labelText_.empty()) return std::nullopt;
    return labelText_;
}

void ProgressHUD::dumpFields(std::vector<std::string>& fields) const {
    if (!labelText_.empty()) fields.push_back(quoted(labelText_));
    if (!detailsText_.empty()) fields.push_back("details=" + quoted(detailsText_));
    View::dumpFields(fields);
}

}  // namespace platform
