// Reading settings.json into the settings object, and the process-wide current one.
#include "platform/device/Settings.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"

namespace platform {

namespace {

// Every key of the file and the member it fills.
const std::pair<const char*, std::string Settings::*> kTextKeys[] = {
    {"catalogueServer", &Settings::catalogueServer},
    {"updateServer", &Settings::updateServer},
    {"statServer", &Settings::statServer},
    {"pushServer", &Settings::pushServer},
    {"feedbackServer", &Settings::feedbackServer},
    {"partnerServer", &Settings::partnerServer},
    {"storeHost", &Settings::storeHost},
    {"storeId", &Settings::storeId},
    {"bundleIdentifier", &Settings::bundleIdentifier},
    {"appName", &Settings::appName},
    {"appVersion", &Settings::appVersion},
    {"copyright", &Settings::copyright},
    {"macInterface", &Settings::macInterface},
    {"systemVersion", &Settings::systemVersion},
    {"deviceModel", &Settings::deviceModel},
};

// Never destroyed: worker threads may still read the settings while the
// process exits.
std::mutex& currentMutex() {
    static auto* m = new std::mutex;
    return *m;
}
Settings& currentSettings() {
    // Hands out a reference to the shared object, so a caller must hold currentMutex() for as long
    // as it uses it.
    static auto* s = new Settings;
    return *s;
}

}  // namespace

// Leaves the process-wide settings alone: the result takes effect only once its settings are
// passed to setCurrent.
Settings::Loaded Settings::load(const std::filesystem::path& home) {
    Loaded loaded;
    const std::filesystem::path file = home / kFileName;
    // Serves the stages before the key loop, each of which returns its result at once, so a file
    // that fails as a whole yields one error and no warnings.
    auto fail = [&](const std::string& why) {
        loaded.errors.push_back(file.string() + ": " + why + "; using the default settings for this run");
        Log::logger()->error("{}", loaded.errors.back());
        loaded.settings = Settings{};
        return loaded;
    };

    // A missing file is normal and returns the defaults without a message; only a file that exists
    // but cannot be used goes through fail.
    if (!Files::exists(file)) return loaded;
    std::optional<std::string> text = Files::read(file);
    if (!text) return fail("cannot be read");
    std::optional<Value> root = value::parseJSON(*text);
    if (!root) return fail("is not valid JSON");
    if (!root->is_object()) return fail("is not a JSON object");

    for (const auto& [key, member] : root->items()) {
        // The key is a std::string, so == compares the text, not the pointer, and case matters:
        // "storeID" does not match "storeId" and ends up as an unknown key.
        const auto* known = std::find_if(std::begin(kTextKeys), std::end(kTextKeys),
                                         [&key = key](const auto& entry) { return key == entry.first; });
        if (known == std::end(kTextKeys)) {
            loaded.warnings.push_back(file.string() + ": unknown key \"" + key + "\" ignored");
        } else if (!member.is_string()) {
            loaded.warnings.push_back(file.string() + ": \"" + key + "\" must be a text; the default is kept");
        } else {
            // The table holds pointers to members, so {"storeId": "42"} assigns "42" to
            // loaded.settings.storeId. An empty text is accepted too and replaces a default such
            // as that of appName.
            loaded.settings.*(known->second) = member.get<std::string>();
        }
    }
    for (const auto& warning : loaded.warnings) Log::logger()->warn("{}", warning);
    return loaded;
}

Settings Settings::current() {
    std::lock_guard lock(currentMutex());
    // The copy is made before the lock is released, so the caller gets a consistent snapshot that
    // a later setCurrent does not change.
    return currentSettings();
}

void Settings::setCurrent(const Settings& settings) {
    std::lock_guard lock(currentMutex());
    currentSettings() = settings;
}

}  // namespace platform
