// What an alert tells its delegate. All optional.
#pragma once

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped (never sent for a dismissal by code).
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) { (void)alert; (void)index; }
    virtual void alertViewCancel(AlertView& alert) { (void)alert; }
    // Just before the alert shows; its frame may be moved here.
    virtual void willPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void didPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, int index) { (void)alert; (void)index; }
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) { (void)alert; (void)index; }
};

}  // namespace platform
