// HandlePushNotificationPort: the receiver of every remote notification the
// application gets, given the notification's dictionary.
#pragma once

#include "platform/foundation/Value.h"

class HandlePushNotificationPort {
public:
    virtual ~HandlePushNotificationPort() = default;
    virtual void HandleNotificationWhenActive(const platform::Value& userInfo) = 0;
};
