// The client's configuration: one settings object read from "settings.json" in
// the home folder. Every value has a default, so a missing file means "all
// defaults"; unknown keys and values of the wrong type are ignored with a
// warning; a malformed file is reported in one line and the defaults serve for
// that run (the file itself is never rewritten). Server addresses are used as
// they stand, scheme and port included (e.g. "http://catalogue.example:80");
// an empty address means "not configured". One process-wide current settings
// object, read and replaced under a lock from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Settings {
public:
    // Server addresses.
    std::string catalogueServer;  // the catalogue JSON API; empty: the console starts the demo service
    std::string updateServer;     // version check
    std::string statServer;       // statistics beacons
    std::string pushServer;       // push registration (the client adds "/api")
    std::string feedbackServer;   // feedback submissions
    std::string partnerServer;    // partner recommendation page

    // The store's review page: kStoreScheme + "://" + storeHost + the review path.
    static constexpr const char* kStoreScheme = "itms-apps";
    std::string storeHost = "store.example.com";
    std::string storeId;  // the app's identifier in the store

    // Identity of the app.
    std::string bundleIdentifier = "com.kelvaro.client";
    std::string appName = "Kelvaro";
    std::string appVersion = "1.1.3.2";
    std::string copyright = "Copyright (C) Kelvaro. All rights reserved.";

    // The simulated device.
    std::string macInterface;  // network interface whose MAC is the device's; empty: the first with one
    std::string systemVersion = "6.0";
    std::string deviceModel = "Phone";

    // What load() found besides the values.
    struct Loaded;

    // Reads home/settings.json. Never fails: problems come back as messages
    // (and are logged), with defaults for whatever could not be read.
    static Loaded load(const std::filesystem::path& home);

    // The process-wide settings (defaults until setCurrent is called).
    static Settings current();
    static void setCurrent(const Settings& settings);

    static constexpr const char* kFileName = "settings.json";
};

struct Settings::Loaded {
    Settings settings;
    std::vector<std::string> warnings;  // unknown keys, values of the wrong type
    std::vector<std::string> errors;    // an unreadable or malformed file (at most one line)
};

}  // namespace platform
