// AppStoreReminder: when to ask the user for a store rating, and the user's
// answer, kept in Documents/"reminder.plist" (a keyed archive of
// {"isEnableReminder": "YES" | "NO", "lastReminder": seconds since 1970 as
// "%f"}). No file: never asked. "YES": put off, due again 7 days after the
// answer. "NO": finished for good. A damaged file reads as no file.
//
// One instance, held by the application delegate, is the delegate of every
// rating alert (the delegate's and the player's: buttons 0 "取消", 1 "给好评",
// 2 "不再提示") and answers whether the reminder is due or was never
// answered; the rest are class operations, safe to call without it.
// Main-thread object.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/AppStoreReminderPort.h"

class AppStoreReminder : public AppStoreReminderPort {
public:
    using Configuration = std::map<std::string, std::string>;

    static constexpr const char* kFileName = "reminder.plist";
    static constexpr const char* kEnableKey = "isEnableReminder";
    static constexpr const char* kLastKey = "lastReminder";
    // Put off answers come due again after this long.
    static constexpr double kRemindIntervalSeconds = 604800;
    static constexpr const char* kReviewPath = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews";

    // True when the reminder is enabled and its last answer is at least 7 days old.
    bool isNeedForScoring() const override;
    // True when no (readable) answer is stored.
    bool isNeverScored() const override;
    // The rating alert's buttons: 0 puts off, 1 opens the store's review page
    // and finishes, any other index finishes.
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    static std::optional<Configuration> readConfiguration();
    // Stores "YES" (put off) and now.
    static bool writeConfiguration();
    // Stores "NO" (never again) and now.
    static bool dismissReminderForEver();
    // Replaces the file by the archive of the dictionary, atomically; an absent
    // dictionary writes nothing. False when nothing was written.
    static bool writeConfigurationWithDictionary(const std::optional<Configuration>& configuration);

    // The store's user-review page of the client:
    // "itms-apps://<store host>/WebObjects/...?type=Purple+Software&id=<store id>".
    static std::string reviewPageAddress();
};
