// OMGToast: a passing message on the key window: the text in a rounded dark
// box that fades in, stays for its duration (2 seconds unless told) and fades
// out, or fades out at once when touched or when the device turns. Shown
// centred on the window, or
// centred across with its top or bottom at a distance from the window's edge.
// The shown toasts keep themselves alive until their fade-out ends.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
class Button;
class Control;
}  // namespace platform

class OMGToast : public std::enable_shared_from_this<OMGToast> {
public:
    static constexpr float kDefaultDuration = 2.0f;
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kMaxTextWidth = 280;

    static std::shared_ptr<OMGToast> showWithText(const std::string& text);
    static std::shared_ptr<OMGToast> showWithTextDuration(const std::string& text, float duration);
    static std::shared_ptr<OMGToast> showWithTextTopOffset(const std::string& text, float topOffset);
    static std::shared_ptr<OMGToast> showWithTextTopOffsetDuration(const std::string& text, float topOffset,
                                                                   float duration);
    static std::shared_ptr<OMGToast> showWithTextBottomOffset(const std::string& text, float bottomOffset);
    static std::shared_ptr<OMGToast> showWithTextBottomOffsetDuration(const std::string& text, float bottomOffset,
                                                                      float duration);

    OMGToast(std::string text, float duration);
    ~OMGToast();
    OMGToast(const OMGToast&) = delete;
    OMGToast& operator=(const OMGToast&) = delete;

    const std::string& text() const { return text_; }
    // The box: a button holding the label; nullptr before it is shown.
    const std::shared_ptr<platform::Button>& contentView() const { return contentView_; }
    float duration() const { return duration_; }
    // Starts the fade-out (once).
    void hide();

private:
    enum class Place { Centre, Top, Bottom };
    static std::shared_ptr<OMGToast> show(const std::string& text, Place place, float offset, float duration);
    void build();
    // Puts the box on the key window and starts its fade-in and its timer.
    // False when there is no key window.
    bool showOnKeyWindow(Place place, float offset);
    void touched(const std::shared_ptr<platform::Control>& sender);

    std::string text_;
    float duration_;
    std::shared_ptr<platform::Button> contentView_;
    platform::Timer hideTimer_;
    platform::NotificationCenter::Token rotationObserver_ = 0;
    bool hiding_ = false;
};
