// What the application tells its delegate: the life-cycle steps, remote
// notification registration and arrival. Every callback is optional (an empty
// default), so a delegate implements only those it needs.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The launch; options hold Application::kLaunchOptionsRemoteNotificationKey
    // when a remote notification started the app. The answer is ignored, as on
    // the phone for a launch without an address.
    virtual bool applicationDidFinishLaunchingWithOptions(Application& app, const Value& options) {
        (void)app; (void)options;
        return true;
    }
    virtual void applicationWillEnterForeground(Application& app) { (void)app; }
    virtual void applicationDidEnterBackground(Application& app) { (void)app; }
    virtual void applicationWillResignActive(Application& app) { (void)app; }
    virtual void applicationDidBecomeActive(Application& app) { (void)app; }
    virtual void applicationWillTerminate(Application& app) { (void)app; }
    virtual void applicationDidReceiveMemoryWarning(Application& app) { (void)app; }

    // The answers to registerForRemoteNotificationTypes: the token's bytes, or
    // the reason it failed.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& app, const std::string& token) {
        (void)app; (void)token;
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& app, const std::string& error) {
        (void)app; (void)error;
    }
    // A remote notification's dictionary, delivered while the app runs.
    virtual void applicationDidReceiveRemoteNotification(Application& app, const Value& userInfo) {
        (void)app; (void)userInfo;
    }
};

}  // namespace platform
