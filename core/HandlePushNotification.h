// HandlePushNotification: the receiver of every remote notification, at a
// launch from a notification and on arrival while running. It takes the
// notification and does nothing with it: what a notification causes (the
// start-up beacon, the badge reset and its report) is the application
// delegate's work.
#pragma once

#include "core/HandlePushNotificationPort.h"
#include "platform/ui/AlertViewDelegate.h"

class HandlePushNotification : public HandlePushNotificationPort, public platform::AlertViewDelegate {
public:
    void HandleNotificationWhenActive(const platform::Value& userInfo) override;
    // Neither has an effect, and nothing sends them.
    void HandleNotificationWhenClose(const platform::Value& userInfo);
    void alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int index) override;
};
