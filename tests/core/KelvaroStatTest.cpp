// The statistics beacons as the statistics server receives them: every
// beacon's address, free text escaped value by value, the network type, and
// the start-up and exit beacons the application sends on its own.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/AppCollaborators.h"
#include "core/AppDelegate.h"
#include "core/KelvaroStat.h"
#include "platform/ui/Screen.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

using platform::test::LoopbackOrigin;

// Calls the static reporters and reads their beacons back from the loopback origin's log. SetUp
// aims the statistics server at the origin and fixes the screen size, because the bootstrap beacon
// carries it. Most tests go through receive(), which sends one beacon and insists that nothing
// else arrived with it. Expected queries are a common head plus each beacon's own tail, with the
// disk figures masked since they depend on the host.
class KelvaroStatTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        // 320 by 480 points at scale 2 is what the bootstrap cases expect as sr=960*640, the
        // longer side first.
        Screen::setSize({320, 480}, 2);
    }

    // The one beacon `send` makes, as it arrived under /ecom_mobile/NAME.
    LoopbackOrigin::Request receive(const std::string& name, const std::function<void()>& send) {
        // Requests logged by an earlier beacon would break the count of one below.
        origin.clearLog();
        send();
        std::string path = std::string("/ecom_mobile/") + name;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // time-out the code runs on and may return an empty request.
        EXPECT_TRUE(waitFor([&] { return !origin.requestsFor(path).empty(); })) << name;
        // Gives an unwanted second request time to arrive before the count.
        settle(0.05);
        // The whole log is counted, not just this path, so a beacon sent to a second address fails
        // too.
        auto got = origin.requests();
        EXPECT_EQ(got.size(), 1u) << name;
        return got.empty() ? LoopbackOrigin::Request{} : got.front();
    }

    // The host's disk figures vary: they are checked as whole numbers.
    static std::string withoutDiskFigures(const std::string& query) {
        // At least one digit is required: tdisk=1234 becomes tdisk=N, but an empty tdisk= stays as
        // it is and fails the comparison.
        return std::regex_replace(query, std::regex("(tdisk|fdisk)=[0-9]+"), "$1=N");
    }
};

// dev joins the base world's model, system version and machine, with the comma of Phone4,1 turned
// into a dot; nt=1 is the Wi-Fi status set there.
constexpr const char* kHead = "dev=Phone_6.0_Phone4.1&mac=0A:1B:2C:3D:4E:5F&ver=1.1.3.2&nt=1&";

TEST_F(KelvaroStatTest, EveryBeaconHasItsExactAddress) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::string query;  // after the common head
    };
    // Fractional values arrive with six decimals. The bootstrap time is given in seconds and sent
    // in milliseconds, 1.5 as 1500.000000, but -1 goes out unscaled as -1.000000. Booleans arrive
    // as 1 or 0. In the search case each Chinese character becomes three escaped UTF-8 bytes.
    const std::vector<Case> cases = {
        {"bootstrap", [] { KelvaroStat::reportBootStrapOkBtype(1.5f, 1, 2); },
         "btype=2&btime=1500.000000&ok=1&sr=960*640&mem=512&tdisk=N&fdisk=N&jk=1110"},
        {"bootstrap", [] { KelvaroStat::reportBootStrapOkBtype(-1.0f, 1, 1); },
         "btype=1&btime=-1.000000&ok=1&sr=960*640&mem=512&tdisk=N&fdisk=N&jk=1110"},
        {"playfailed", [] { KelvaroStat::reportPlayFailedSvrPosErr("h1", "s.example", 12.5f, "timeout"); },
         "ih=h1&svr=s.example&pos=12.500000&err=timeout&jk=1110"},
        {"fbuffer", [] { KelvaroStat::reportFBufferSvrOkBposBtmDrate("h1", "s.example", 0, 1.0f, 2.25f, 3.5f); },
         "ih=h1&svr=s.example&ok=0&bpos=1.000000&btm=2.250000&drate=3.500000&jk=1110"},
        {"dbuffer",
         [] { KelvaroStat::reportDBufferSvrOkDposSposBposBtmDrate("h1", "s.example", 1, 1, 2, 3, 4, 5); },
         "ih=h1&svr=s.example&ok=1&dpos=1.000000&spos=2.000000&bpos=3.000000&btm=4.000000&drate=5.000000&jk=1110"},
        {"stuck", [] { KelvaroStat::reportStuckSvrOkStkposStktmDrate("h1", "s.example", -1, 60, 0.5f, 0); },
         "ih=h1&svr=s.example&ok=-1&stkpos=60.000000&stktm=0.500000&drate=0.000000&jk=1110"},
        {"playtm", [] { KelvaroStat::reportPlaytmSposEposVtm("h1", 0, 90.5f, 90.5f); },
         "ih=h1&spos=0.000000&epos=90.500000&vtm=90.500000&jk=1110"},
        {"download", [] { KelvaroStat::reportDowload("m1", "h1"); }, "mid=m1&ih=h1&jk=1110"},
        {"evideo", [] { KelvaroStat::reportEVideo("m1"); }, "mid=m1&jk=1110"},
        {"ubhomebtn", [] { KelvaroStat::reportUserBehaviorHomePageBtnBlick(12); }, "channel=12&jk=1110"},
        {"ublocalplay", [] { KelvaroStat::reportUserBehaviorLocalPlayStatus(35, false); }, "per=35&ok=0&jk=1110"},
        {"ubfilterstr", [] { KelvaroStat::reportUserBehaviorFilterInChannelAndCondition("movie", "order-hot_year-2012"); },
         "channel=movie&condition=order-hot_year-2012&jk=1110"},
        {"ubsearch", [] { KelvaroStat::reportUserBehaviorSearchKeywordAndPageAndResult("功夫 a&b=c#d+e", 2, true); },
         "keyword=%E5%8A%9F%E5%A4%AB%20a%26b%3Dc%23d%2Be&page=2&result=1&jk=1110"},
        {"ubmediacategory",
         [] {
             // This beacon names the hash hid and ends in sid=1110, where the others that carry a
             // hash use ih and end in jk=1110.
             KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType("m1", "h1", "tv",
                                                                                                "area-us", "2");
         },
         "mid=m1&hid=h1&channel=tv&condition=area-us&type=2&sid=1110"},
    };
    for (const auto& c : cases) {
        auto got = receive(c.name, c.send);
        EXPECT_EQ(got.method, "GET") << c.name;
        EXPECT_EQ(withoutDiskFigures(got.rawQuery), kHead + c.query) << c.name;
    }
}

TEST_F(KelvaroStatTest, FreeTextCannotAddOrCutParameters) {
    // Sent unescaped, the & would start a second page parameter and the # would cut off everything
    // behind it, page and jk included.
    auto got = receive("ubsearch", [] { KelvaroStat::reportUserBehaviorSearchKeywordAndPageAndResult("a&page=9#", 1, false); });
    EXPECT_EQ(got.queryValue("keyword"), "a&page=9#");
    // The count is needed beside the value, since a lookup by name alone would not show a
    // duplicate.
    EXPECT_EQ(got.query.count("page"), 1u);
    EXPECT_EQ(got.queryValue("page"), "1");
    EXPECT_EQ(got.queryValue("jk"), "1110");
    // The MAC reads back as the device's text.
    EXPECT_EQ(got.queryValue("mac"), kMac);
}

TEST_F(KelvaroStatTest, NetworkTypeFollowsTheConnection) {
    struct Case {
        NetworkStatus status;
        int type;
    };
    for (auto c : {Case{NetworkStatusWiFi, StatNetworkTypeWiFi}, Case{NetworkStatusCellular, StatNetworkTypeOther},
                   Case{NetworkStatusNone, StatNetworkTypeNone}}) {
        NetworkMonitor::setSimulatedStatus(c.status);
        EXPECT_EQ(KelvaroStat::networkType(), c.type) << c.status;
    }
    // The beacon carries it (loopback still answers without a network).
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    // Cellular goes out as 2, while the common head shows Wi-Fi as 1.
    EXPECT_EQ(receive("evideo", [] { KelvaroStat::reportEVideo("m1"); }).queryValue("nt"), "2");
}

TEST_F(KelvaroStatTest, NothingIsSentWithoutAStatisticsServer) {
    // Default settings drop the statistics server that SetUp had put in.
    Settings::setCurrent(Settings{});
    KelvaroStat::reportEVideo("m1");
    settle();
    EXPECT_TRUE(origin.requests().empty());
}

TEST_F(KelvaroStatTest, TheApplicationSendsStartUpAndExit) {
    auto& app = Application::shared();
    app.setURLOpener([](const std::string&) { return true; });
    // Put in place before launch() so that an update check made while starting finds its answer.
    origin.serveJSON("/update/check_ios.php", R"({"flag":"none"})");
    app.setDelegate(std::make_shared<AppDelegate>(AppCollaborators::standIns()));
    app.launch();
    // front() on an empty list is undefined, so the test must stop here if no beacon came.
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/ecom_mobile/bootstrap").empty(); }));
    auto boot = origin.requestsFor("/ecom_mobile/bootstrap").front();
    // The manual clock stands still during the launch, so the start takes exactly zero however
    // long the wait lasted in real time.
    EXPECT_EQ(boot.queryValue("btime"), "0.000000");
    EXPECT_EQ(boot.queryValue("btype"), "1");

    // Only this step moves the clock, so the exit beacon reports 2.5 s as usetm=2500.000000.
    clock->advance(2.5);
    app.pressHome();
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/ecom_mobile/exit").empty(); }));
    auto exit = origin.requestsFor("/ecom_mobile/exit").front();
    EXPECT_EQ(withoutDiskFigures(exit.rawQuery), std::string(kHead) + "usetm=2500.000000&tn=-1&jk=1110");
}

}  // namespace
