// ModelessAlert: the short dark message box with white text that takes no
// answer and removes itself 2 seconds after it is shown. Shown through
// KelvaroUtility::modelessAlertSuperView. The box is owned by the view it is
// added to; its timer belongs to it, so a box that goes away early (with its
// view) leaves no timer behind.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {
class TextView;
}

class ModelessAlert : public platform::View {
public:
    static constexpr double kDismissSeconds = 2.0;
    static constexpr double kFontSize = 16;

    // The box for the message: one line in the 16-point system font, 20
    // points wider than the text and 40 high, never wrapped or capped. The
    // text is centred on (240, 160) with the status bar in landscape, on
    // (160, 208) otherwise, in the coordinates of the view it is shown in.
    static std::shared_ptr<ModelessAlert> initWithMsg(const std::string& message);

    explicit ModelessAlert(platform::Rect frame = {}) : View(frame) {}

    // Adds the box to the view and starts its 2-second timer.
    void setSuperView(const std::shared_ptr<platform::View>& view);
    // Stops the timer and takes the box off its view.
    void performDismiss();

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    bool isDismissPending() const { return timer_.isActive(); }

    std::string kind() const override { return "ModelessAlert"; }

private:
    std::shared_ptr<platform::TextView> textView_;
    platform::Timer timer_;
};
