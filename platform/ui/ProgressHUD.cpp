// Showing and hiding the progress overlay.
#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform {

ProgressHUD::ProgressHUD(const View& over) : View(over.bounds()) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setHidden(true);
}

void ProgressHUD::show(bool animated) {
    (void)animated;
    // An overlay that covers its view covers the screen as it is shown: under
    // a landscape screen whose view keeps the portrait frame, the sideways
    // picture, so that its wheel sits at the picture's centre.
    auto over = superview();
    if (over && over->window() && frame() == over->bounds() && Application::shared().showsLandscape()) {
        const Rect screen = Application::shared().interfaceBounds();
        const Point a = over->convertPointFromView(screen.origin, nullptr);
        const Point b = over->convertPointFromView({screen.maxX(), screen.maxY()}, nullptr);
        setFrame(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    }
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
