// The push API client: the exact registration, badge-reset and data requests
// the push server receives, nothing sent before a token has arrived, and the
// registration record file.
#include <gtest/gtest.h>

#include "core/ConnectPushServer.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// Drives one push client against the loopback origin and compares the raw queries that arrive
// there. SetUp aims the push server at the origin and fills the client's device fields by hand,
// while the tests set deviceToken themselves. Requests leave through the main loop, so a test
// waits until the origin has logged one before it reads it. The record test uses no network for
// the flag: it writes the record file and asks the same client how it reads it.
class ConnectPushServerTest : public ClientWorld {
protected:
    void SetUp() override {
        // The base SetUp has to come first: it installs a whole new Settings and would wipe a push
        // server set earlier.
        ClientWorld::SetUp();
        Settings settings = Settings::current();
        settings.pushServer = origin.baseURL();
        Settings::setCurrent(settings);
        push.macaddress = kMac;
        push.osType = "Phone";
        push.sysVer = "6.0";
        // Written with a dot, unlike the comma form the base world gives DeviceInfo; the expected
        // query repeats this text unchanged.
        push.hardwareInfo = "Phone4.1";
        push.clientVer = "1.1.3.2";
    }

    ConnectPushServer push;
};

TEST_F(ConnectPushServerTest, RegistrationSendsTheDeviceWithTheTokenEscapedAndTheMacAsItIs) {
    // Eight raw bytes become two groups of four in lower-case hex, with brackets and a space that
    // the escaping check below relies on.
    push.deviceToken = DeviceInfo::tokenText(std::string("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71", 8));
    ASSERT_EQ(push.deviceToken, "<0a1b2c3d 4e5f6071>");
    push.sendDeviceTokenToServer();
    ASSERT_TRUE(waitFor([&] { return origin.requestsFor("/api/regist.php").size() == 1; }));
    auto request = origin.requestsFor("/api/regist.php")[0];
    EXPECT_EQ(request.method, "GET");
    // Comparing the raw query fixes the parameter order and the escaping: < is %3C, the space is
    // %20 and not +, > is %3E, while the colons of the MAC stay plain.
    EXPECT_EQ(request.rawQuery,
              "deviceid=0A:1B:2C:3D:4E:5F&devicetoken=%3C0a1b2c3d%204e5f6071%3E&os_type=Phone&sys_ver=6.0"
              "&hardware_info=Phone4.1&cli_ver=1.1.3.2");

    push.SynchPushServer();
    ASSERT_TRUE(waitFor([&] { return origin.requestsFor("/api/reset_badge.php").size() == 1; }));
    EXPECT_EQ(origin.requestsFor("/api/reset_badge.php")[0].rawQuery, "devicetoken=%3C0a1b2c3d%204e5f6071%3E");
}

TEST_F(ConnectPushServerTest, TheDataRequestAndTheRegistrationRecord) {
    push.deviceToken = "<0a1b2c3d>";
    push.startDownloadingDataFromProvider();
    ASSERT_TRUE(waitFor([&] { return origin.requestsFor("/api/downloaddata.php").size() == 1; }));
    EXPECT_EQ(origin.requestsFor("/api/downloaddata.php")[0].rawQuery, "devicetoken=%3C0a1b2c3d%3E");

    EXPECT_EQ(push.GetRegistFlag(), "False") << "no record yet";
    struct Case {
        std::string recordedToken, flag, expected;
    };
    const Case cases[] = {
        {"<0a1b2c3d>", "True", "True"},
        {"<0a1b2c3d>", "1", "1"},
        {"<ffffffff>", "True", "False"},  // written for another token
    };
    // The cases run in order on one file, and the last one's record is what the check after the
    // loop reads.
    for (const Case& c : cases) {
        ASSERT_TRUE(ConnectPushServer::writeRegistMesToFileAndTokenAndFlag(kMac, c.recordedToken, c.flag));
        // With a matching token the flag text comes back as written, even "1"; the third record
        // says "True" for <ffffffff> while the client holds <0a1b2c3d>, so the answer is "False".
        EXPECT_EQ(push.GetRegistFlag(), c.expected) << c.recordedToken << " " << c.flag;
    }
    auto record = PropertyList::read(Paths::documents().string() + "/KelvaroRegistData.txt");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (Value{{"deviceid", kMac}, {"deviceToken", "<ffffffff>"}, {"Flag", "True"}}));
}

TEST_F(ConnectPushServerTest, NothingIsSentWithoutATokenOrAPushServer) {
    // The token is still empty here and the push server is set; the later call has a token but no
    // server.
    push.sendDeviceTokenToServer();
    push.SynchPushServer();
    push.deviceToken = "<0a1b2c3d>";
    Settings settings = Settings::current();
    settings.pushServer.clear();
    Settings::setCurrent(settings);
    push.sendDeviceTokenToServer();
    // A request that must not come cannot be waited for, so the loop runs a moment to let a stray
    // one arrive.
    settle();
    EXPECT_TRUE(origin.requests().empty());
}

}  // namespace
