// Remote notifications carry nothing the client acts on here.
#include "core/HandlePushNotification.h"

void HandlePushNotification::HandleNotificationWhenActive(const platform::Value& userInfo) { (void)userInfo; }

void HandlePushNotification::HandleNotificationWhenClose(const platform::Value& userInfo) { (void)userInfo; }

void HandlePushNotification::alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int index) {
    (void)alert, (void)index;
}
