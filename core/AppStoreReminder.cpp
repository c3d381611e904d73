// The rating reminder's schedule, its file and the rating alert's buttons.
#include "core/AppStoreReminder.h"

#include <charconv>
#include <cmath>

#include "platform/device/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"

using namespace platform;

namespace {

// Decides whether a rating request is due from one small archive that holds a flag and the time of
// the last answer. A button tap rewrites both entries through store, and the questions read them
// back from disk on each call. Nothing is cached in memory, so the alerts of different screens
// share the latest answer.
std::filesystem::path configurationPath() { return Paths::documents() / AppStoreReminder::kFileName; }

// "%f" in the C locale, whatever the process locale is.
std::string sixDecimals(double d) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so the buffer is big enough for any value.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

bool store(const char* enabled) {
    return AppStoreReminder::writeConfigurationWithDictionary(
        AppStoreReminder::Configuration{{AppStoreReminder::kEnableKey, enabled},
                                        {AppStoreReminder::kLastKey, sixDecimals(platform::now())}});
}

}  // namespace

bool AppStoreReminder::isNeedForScoring() const {
    auto configuration = readConfiguration();
    if (!configuration) return false;
    auto enabled = configuration->find(kEnableKey);
    if (enabled == configuration->end() || enabled->second != "YES") return false;
    // A missing or unreadable time counts as 0, as a numeric reading of the
    // text gives: the reminder is then due.
    double last = 0;
    if (auto it = configuration->find(kLastKey); it != configuration->end()) {
        const std::string& text = it->second;
        double parsed = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // from_chars also accepts "nan" and "inf". Without the finite test either could make the
        // comparison below false for good, and the reminder would not come due again.
        if (r.ec == std::errc() && std::isfinite(parsed)) last = parsed;
    }
    // With a last answer at 1000000 the reminder is due from 1604800 on. A clock set back before
    // the answer gives a negative difference, which is not due.
    return platform::now() - last >= kRemindIntervalSeconds;
}

void AppStoreReminder::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    (void)alert;
    if (index == 0) {
        writeConfiguration();
        return;
    }
    if (index == 1) Application::shared().openURL(reviewPageAddress());
    dismissReminderForEver();
}

bool AppStoreReminder::isNeverScored() const { return !readConfiguration(); }

std::optional<AppStoreReminder::Configuration> AppStoreReminder::readConfiguration() {
    return KeyedUnarchiver::unarchiveRootWithFile<Configuration>(configurationPath());
}

bool AppStoreReminder::writeConfiguration() { return store("YES"); }

bool AppStoreReminder::dismissReminderForEver() { return store("NO"); }

bool AppStoreReminder::writeConfigurationWithDictionary(const std::optional<Configuration>& configuration) {
    if (!configuration) return false;
    return KeyedArchiver::archiveRootObjectToFile(*configuration, configurationPath());
}

std::string AppStoreReminder::reviewPageAddress() {
    Settings settings = Settings::current();
    // Only the id is escaped, as it is inserted as a query value; host and path go in as they are.
    return "itms-apps://" + settings.storeHost + kReviewPath + "?type=Purple+Software&id=" +
           Text::escapeQueryValue(settings.storeId);
}
