// settings.json: defaults, unknown keys and wrong types warned about, a broken
// file reported once and left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device/Log.h"
#include "tests/support/TempDir.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Files.h"

using namespace platform;
namespace fs = std::filesystem;

// Checks how Settings::load turns settings.json in a home folder into settings with lists of
// warnings and errors. The fixture gives each test a new temporary home; a test writes a file
// there if it needs one, loads it and inspects the returned object. Console output and the current
// settings are shared by the whole process, so TearDown sets the log level to warn and installs
// default settings again.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = tempDir.path();
        Log::attachConsole(spdlog::level::off);  // the messages are checked here, not shown
    }
    void TearDown() override {
        Log::attachConsole(spdlog::level::warn);
        Settings::setCurrent(Settings{});
    }
    // A failed ASSERT_TRUE leaves only this helper, so the test is marked as failed but its body
    // goes on.
    void writeSettings(const std::string& text) { ASSERT_TRUE(Files::writeAtomic(home / "settings.json", text)); }
    // Repeats the default values as literals, so a default changed in Settings has to be changed
    // here as well.
    static void expectDefaults(const Settings& s) {
        EXPECT_EQ(s.catalogueServer, "");
        EXPECT_EQ(s.bundleIdentifier, "com.kelvaro.client");
        EXPECT_EQ(s.appVersion, "1.1.3.2");
        EXPECT_EQ(s.systemVersion, "6.0");
        EXPECT_EQ(s.deviceModel, "Phone");
        EXPECT_EQ(s.macInterface, "");
    }
    platform::test::TempDir tempDir;
    fs::path home;
};

TEST_F(SettingsTest, MissingFileGivesDefaultsWithoutMessages) {
    auto loaded = Settings::load(home);
    expectDefaults(loaded.settings);
    EXPECT_TRUE(loaded.warnings.empty());
    EXPECT_TRUE(loaded.errors.empty());
    expectDefaults(Settings::current());
}

TEST_F(SettingsTest, KnownKeysAreReadAndUnknownOrMistypedOnesWarned) {
    // Eight known keys hold texts, "colour" is not a known key, and "appVersion" holds a number
    // instead of a text. "bundleIdentifier" is left out, which must give its default without a
    // warning.
    writeSettings(R"({
        "catalogueServer": "http://127.0.0.1:80",
        "updateServer": "http://update.example",
        "statServer": "http://stat.example",
        "pushServer": "http://push.example",
        "feedbackServer": "http://feedback.example",
        "storeId": "123456",
        "macInterface": "eth0",
        "systemVersion": "4.3",
        "colour": "blue",
        "appVersion": 2
    })");
    auto loaded = Settings::load(home);
    const Settings& s = loaded.settings;
    EXPECT_EQ(s.catalogueServer, "http://127.0.0.1:80");
    EXPECT_EQ(s.updateServer, "http://update.example");
    EXPECT_EQ(s.statServer, "http://stat.example");
    EXPECT_EQ(s.pushServer, "http://push.example");
    EXPECT_EQ(s.feedbackServer, "http://feedback.example");
    EXPECT_EQ(s.storeId, "123456");
    EXPECT_EQ(s.macInterface, "eth0");
    EXPECT_EQ(s.systemVersion, "4.3");
    EXPECT_EQ(s.appVersion, "1.1.3.2");  // the mistyped value keeps its default
    EXPECT_EQ(s.bundleIdentifier, "com.kelvaro.client");
    // Warnings come in the order of the file: sorted keys would put "appVersion" before "colour".
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(loaded.warnings.size(), 2u);
    EXPECT_NE(loaded.warnings[0].find("\"colour\""), std::string::npos);
    EXPECT_NE(loaded.warnings[1].find("\"appVersion\""), std::string::npos);
    EXPECT_TRUE(loaded.errors.empty());
}

TEST_F(SettingsTest, MalformedFileIsReportedOnceAndLeftUntouched) {
    const std::string cases[] = {
        R"({"catalogueServer": "http://h:80",)",  // cut short
        R"(["catalogueServer"])",                  // not an object
        "",
    };
    for (const auto& text : cases) {
        writeSettings(text);
        // Broken content must not throw or give half-read settings: the first case names a server
        // before it breaks off, yet the defaults are expected.
        auto loaded = Settings::load(home);
        expectDefaults(loaded.settings);
        ASSERT_EQ(loaded.errors.size(), 1u) << text;
        EXPECT_NE(loaded.errors[0].find("settings.json"), std::string::npos);
        // The message has to stay on one line, whatever the content of the file was.
        EXPECT_EQ(loaded.errors[0].find('\n'), std::string::npos);
        EXPECT_TRUE(loaded.warnings.empty());
        // Loading must not write defaults over a file it could not read.
        EXPECT_EQ(Files::read(home / "settings.json"), text);
    }
}

TEST_F(SettingsTest, CurrentSettingsAreReplacedAsAWhole) {
    Settings s;
    s.catalogueServer = "http://catalogue.example:80";
    Settings::setCurrent(s);
    EXPECT_EQ(Settings::current().catalogueServer, "http://catalogue.example:80");
    // Installing a default object must drop the address set above; fields are not merged with the
    // earlier settings.
    Settings::setCurrent(Settings{});
    expectDefaults(Settings::current());
}
