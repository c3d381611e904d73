// The device's identity: the MD5 uid, the MAC text read from the host, the
// device-token text, and the device the settings describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/DeviceInfo.h"
#include "platform/device/Settings.h"

using namespace platform;

// Checks how DeviceInfo turns raw bytes and settings into identity texts, and how it decides which
// device is the current one. The first three tests call setters and static helpers directly, while
// the last goes through Settings::setCurrent and DeviceInfo::current. The installed device and the
// current settings outlive a single test, so TearDown resets both and no test sees what another
// left behind.
class DeviceInfoTest : public ::testing::Test {
protected:
    void TearDown() override {
        DeviceInfo::resetCurrent();
        Settings::setCurrent(Settings{});
    }
};

TEST_F(DeviceInfoTest, UidIsMd5OfMacTextFollowedByBundleIdentifier) {
    DeviceInfo device;
    device.setMacAddress("AA:BB:CC:DD:EE:FF");
    device.setBundleIdentifier("com.kelvaro.client");
    // printf '%s' 'AA:BB:CC:DD:EE:FFcom.kelvaro.client' | md5sum
    EXPECT_EQ(device.uid(), "58480f96f19bb5d31b6f403a143a4fb7");
    // The setters run in the opposite order to the pair above, so the uid has to depend on the
    // values and not on which was set first.
    device.setBundleIdentifier("com.example.app");
    device.setMacAddress(DeviceInfo::kNoMacAddress);
    EXPECT_EQ(device.uid(), "91f3857566b508423e5bdbff40233f4e");
    EXPECT_EQ(DeviceInfo::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(DeviceInfoTest, TokenTextGroupsFourBytesAndShortensTheLastGroup) {
    struct Case {
        std::string bytes, text;
    };
    // The last group holds whatever is left: six bytes give a group of four and a group of two.
    // Byte strings with a zero inside pass their length, since the text would otherwise end at the
    // zero.
    const Case cases[] = {
        {"", "<>"},
        {"\x01", "<01>"},
        {"\xDE\xAD\xBE\xEF", "<deadbeef>"},
        {std::string("\xDE\xAD\xBE\xEF\x00\x0A", 6), "<deadbeef 000a>"},
        {std::string("\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x00\x11\x22\x33", 12), "<12345678 9abcdef0 00112233>"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceInfo::tokenText(c.bytes), c.text);
}

TEST_F(DeviceInfoTest, MacTextMatchesEveryHostInterfaceWithAHardwareAddress) {
    const unsigned char bytes[6] = {0x02, 0xfc, 0x0a, 0xb0, 0x00, 0x01};
    EXPECT_EQ(DeviceInfo::macText(bytes), "02:FC:0A:B0:00:01");

    namespace fs = std::filesystem;
    // With an error_code the iterator starts at its end when the folder cannot be opened, so a
    // host without it skips the loop instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        std::ifstream in(entry.path() / "address");
        std::string address;
        // Six pairs of hex digits and five colons make 17 characters; interfaces with another kind
        // of address are passed over.
        if (!std::getline(in, address) || address.size() != 17) continue;
        std::string name = entry.path().filename().string();
        if (address == "00:00:00:00:00:00") {
            EXPECT_FALSE(DeviceInfo::hostMacAddress(name)) << name;
            continue;
        }
        std::transform(address.begin(), address.end(), address.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(DeviceInfo::hostMacAddress(name), address) << name;
    }
    EXPECT_FALSE(DeviceInfo::hostMacAddress("no-such-interface0"));
    // What is found here depends on the host, and finding nothing is accepted, so only the length
    // of a found address is checked.
    if (auto first = DeviceInfo::hostMacAddress("")) {
        EXPECT_EQ(first->size(), 17u);
    }
}

TEST_F(DeviceInfoTest, CurrentDeviceFollowsSettingsUntilOneIsInstalled) {
    Settings settings;
    // An interface that does not exist forces the fallback address, which makes the uid below
    // predictable on every host: it is the same pair, and the same hash, as in the uid test.
    settings.macInterface = "no-such-interface0";
    settings.systemVersion = "4.3";
    settings.deviceModel = "Phone Mini";
    settings.bundleIdentifier = "com.example.app";
    Settings::setCurrent(settings);

    DeviceInfo device = DeviceInfo::current();
    EXPECT_EQ(device.macAddress(), DeviceInfo::kNoMacAddress);
    EXPECT_EQ(device.uid(), "91f3857566b508423e5bdbff40233f4e");
    EXPECT_EQ(device.systemVersion(), "4.3");
    EXPECT_EQ(device.model(), "Phone Mini");
    EXPECT_GT(device.physicalMemory(), 0u);
    EXPECT_EQ(device.machine().find(','), std::string::npos);

    // A comma in the machine name becomes a dot, so "Phone3,1" reads back as "Phone3.1".
    device.setMachine("Phone3,1");
    EXPECT_EQ(device.machine(), "Phone3.1");
    DeviceInfo::setCurrent(device);
    EXPECT_EQ(DeviceInfo::current().machine(), "Phone3.1");
    DeviceInfo::resetCurrent();
    EXPECT_NE(DeviceInfo::current().machine(), "Phone3.1");
}
