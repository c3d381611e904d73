// A badge: a short text (usually a number) in a rounded box drawn on a view,
// with text, fill ("inset") and frame colours, an optional frame, a scale and
// a shine. Its size follows the text: 25 points high and the text's width in
// bold 12 points plus 14 wide (at least 25), times the scale. Takes no touches.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class BadgeView : public View {
public:
    BadgeView();
    static std::shared_ptr<BadgeView> customBadgeWithString(std::string text, Color textColor, Color insetColor,
                                                            bool withFrame, Color frameColor, double scale,
                                                            bool shining);

    const std::string& badgeText() const { return text_; }
    // Also resizes the badge around its origin.
    void setBadgeText(std::string text);
    const Color& badgeTextColor() const { return textColor_; }
    void setBadgeTextColor(const Color& color) { textColor_ = color; }
    const Color& badgeInsetColor() const { return insetColor_; }
    void setBadgeInsetColor(const Color& color) { insetColor_ = color; }
    const Color& badgeFrameColor() const { return frameColor_; }
    void setBadgeFrameColor(const Color& color) { frameColor_ = color; }
    bool badgeFrame() const { return frame_; }
    void setBadgeFrame(bool frame) { frame_ = frame; }
    double badgeScaleFactor() const { return scale_; }
    void setBadgeScaleFactor(double scale);
    bool badgeShining() const { return shining_; }
    void setBadgeShining(bool shining) { shining_ = shining; }

    Size sizeThatFits(Size size) const override;

    std::string kind() const override { return "BadgeView"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    std::optional<std::string> displayedText() const override { return text_; }

private:
    std::string text_;
    Color textColor_ = Color::whiteColor();
    Color insetColor_ = Color::redColor();
    Color frameColor_ = Color::whiteColor();
    bool frame_ = true;
    double scale_ = 1.0;
    bool shining_ = true;
};

}  // namespace platform
