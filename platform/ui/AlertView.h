// A modal alert: title, message, a weakly held delegate, a cancel button
// (index 0 when given) and other buttons after it, extra subviews (a text view
// for release notes). show() gives the alert its frame (284 points wide,
// centred on the screen, high enough for its texts and buttons), runs the
// delegate's will-present hook, where the frame may be moved, and shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ModalPanel.h"

namespace platform {

class AlertView : public ModalPanel {
public:
    static constexpr double kWidth = 284;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void show();

    std::string kind() const override { return "AlertView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    Rect defaultFrame() const;

    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}  // namespace platform
