// Remote notifications carry nothing the client acts on here.
#include "core/HandlePushNotification.h"

void HandlePushNotification::HandleNotificationWhenActive(const platform::Value& userInfo) { (void)userInfo; }
