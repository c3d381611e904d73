// KelvaroUtility: the helpers every part of the client uses, as class
// operations without state: the standard alerts and the self-removing
// message, the navigation-bar button makers, the standard network error of
// failed requests, the envelope test of catalogue answers, the current
// network status, the one-key settings file in Documents, the empty-list
// placeholder view and the storage probe that decides where downloaded video
// lives. The UI operations are for the main thread; the others are safe from
// any thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"
#include "ui/common/ModelessAlert.h"

namespace platform {
class AlertViewDelegate;
class Button;
class Color;
class View;
}  // namespace platform

class KelvaroUtility {
public:
    KelvaroUtility() = delete;

    // The settings file and its one key: downloads over Wi-Fi only.
    static constexpr const char* kUserSettingFile = "/userSetting.plist";
    static constexpr const char* kAllowKey = "allow";
    // How long the modeless message stays.
    static constexpr double kModelessAlertSeconds = ModelessAlert::kDismissSeconds;

    // --- alerts
    // An alert titled with the message, with one button "确定" and no delegate.
    static void alert(const std::string& message);
    // The same alert reporting to the delegate; its only button has index 0.
    static void alertWithMsgAndDelegate(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> delegate);
    // A short message over the view that removes itself after 2 seconds.
    static void modelessAlertSuperView(const std::string& message, const std::shared_ptr<platform::View>& view);

    // --- navigation-bar buttons (returned unattached; actions on touch-up-inside)
    // A custom button whose normal, highlighted and selected backgrounds are
    // the named images made stretchable with the left cap.
    static std::shared_ptr<platform::Button> buttonWithHighlightLeftCapWidth(const std::string& normal,
                                                                             const std::string& highlighted,
                                                                             float leftCapWidth);
    static std::shared_ptr<platform::Button> createDefaultNavGoBackButtonWithTitleTargetSelector(
        const std::optional<std::string>& title, std::weak_ptr<const void> target, platform::Control::Action selector);
    static std::shared_ptr<platform::Button> createDefaultNavHomeButtonWithTargetSelector(
        std::weak_ptr<const void> target, platform::Control::Action selector);
    static std::shared_ptr<platform::Button> createDefaultNavOrangeButtonWithTitleTargetSelector(
        const std::optional<std::string>& title, std::weak_ptr<const void> target, platform::Control::Action selector);
    static std::shared_ptr<platform::Button> createDefaultNavBlackButtonWithTitleTargetSelector(
        const std::optional<std::string>& title, std::weak_ptr<const void> target, platform::Control::Action selector);
    static void changeDefaultNavBlackButtonStyleWithColor(platform::Button& button, const platform::Color& color);
    static void recoverDefaultNavBlackButtonStyle(platform::Button& button);

    // --- requests
    // Domain "网络似乎掉线了!", code 408, no user information.
    static platform::Error httpTimeOutError();
    // The "data" of an answer that is a JSON object whose "return" is "succ";
    // nothing for any other text, and for a missing or null "data".
    static std::optional<platform::Value> verifyResponseString(const std::optional<std::string>& response);
    // 0 none, 1 mobile network, 2 Wi-Fi; read afresh on every call.
    static int getNetWorkStatus();
    // The address with the device's MAC text as the query key "mac":
    // "%@?mac=%@" when it has no "?", else "%@&mac=%@".
    static std::string addressWithMac(const std::string& address);

    // --- settings file (Documents + fileName; callers pass kUserSettingFile)
    // True when the file is missing, unreadable or holds no dictionary; else
    // the key's boolean, false when the key is missing or not a boolean or
    // number.
    static bool getplistdataWithkey(const std::string& fileName, const std::string& key);
    // Replaces the whole file by {key: value}, atomically. False when the
    // file could not be written (the old one is then left as it was).
    static bool setplistdataWithkeyWithvalue(const std::string& fileName, const std::string& key, bool value);

    // --- views
    // 204 x 160, no background: the image at (46, 0) in its own size, the
    // prompt centred below it.
    static std::shared_ptr<platform::View> createNoResultPromptViewPromptText(const std::string& imageName,
                                                                            const std::string& promptText);

    // --- storage probe
    // True when "/Applications/Cydia.app" or "/private/var/lib/apt/" exists:
    // the video folder then lies under Documents, else under Caches.
    static bool isJailbroken();
    // The same probe below another root (tests).
    static bool isJailbrokenUnder(const std::filesystem::path& root);
};
