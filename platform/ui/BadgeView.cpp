// The badge's size from its text, and its dump line.
#include "platform/ui/BadgeView.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"

namespace platform {

BadgeView::BadgeView() {
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::clearColor());
    // Member initialisers have run by now, so the first size already uses the default text and
    // scale. A virtual call made here cannot reach a subclass's override.
    sizeToFit();
}

std::shared_ptr<BadgeView> BadgeView::customBadgeWithString(std::string text, Color textColor, Color insetColor,
                                                            bool withFrame, Color frameColor, double scale,
                                                            bool shining) {
    auto badge = std::make_shared<BadgeView>();
    badge->textColor_ = textColor;
    badge->insetColor_ = insetColor;
    badge->frame_ = withFrame;
    badge->frameColor_ = frameColor;
    badge->scale_ = scale;
    badge->shining_ = shining;
    // Set last: its resize is the only one after scale_ changes, so it must see the final scale.
    badge->setBadgeText(std::move(text));
    return badge;
}

void BadgeView::setBadgeText(std::string text) {
    text_ = std::move(text);
    sizeToFit();
}

void BadgeView::setBadgeScaleFactor(double scale) {
    scale_ = scale;
    sizeToFit();
}

Size BadgeView::sizeThatFits(Size size) const {
    (void)size;
    // The offered size is ignored. A text 9 wide gives 23, raised to 25, so the badge is square;
    // one 30 wide gives 44. Scale 2 doubles both sides.
    double textWidth = TextMetrics::sizeWithFont(text_, Font::boldSystemFontOfSize(12)).width;
    return {std::max(25.0, textWidth + 14) * scale_, 25 * scale_};
}

void BadgeView::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back(quoted(text_));
    View::dumpFields(fields);
}

}  // namespace platform
