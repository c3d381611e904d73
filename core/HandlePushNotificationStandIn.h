// HandlePushNotificationStandIn: the remote-notification receiver until it
// exists: notifications are taken and nothing follows from them.
#pragma once

#include "core/HandlePushNotificationPort.h"

class HandlePushNotificationStandIn : public HandlePushNotificationPort {
public:
    void HandleNotificationWhenActive(const platform::Value& userInfo) override { (void)userInfo; }
};
