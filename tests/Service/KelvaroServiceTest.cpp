// The service facade end to end against the loopback origin: the focus request
// and its records, the envelope rule, failures as the standard network error,
// the last caller winning, a running request holding its caller, and the
// version check's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/CheckVersionProviderProtocol.h"
#include "Service/FocusProviderProtocol.h"
#include "Service/KelvaroFocus.h"
#include "Service/KelvaroService.h"
#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "Service/ProviderBase.h"
#include "platform/device/Settings.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// A focus caller that writes down what it hears.
struct FocusRecorder : FocusProviderProtocol {
    // Callbacks in the order they came, each as one short text, so a test can compare a whole
    // conversation with a single vector.
    std::vector<std::string> events;
    // Empty before the answer and also after an answer without a list; the events tell these two
    // apart.
    std::optional<std::vector<std::shared_ptr<KelvaroFocus>>> items;

    void providerWillGetFocusItems(ProviderBase&) override { events.push_back("will"); }
    // A missing list is logged as "did nothing" and an empty one as "did 0", so a refused envelope
    // cannot pass for a valid answer with no records.
    void providerDidGetFocusItems(const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& answer) override {
        items = answer;
        events.push_back(answer ? "did " + std::to_string(answer->size()) : "did nothing");
    }
    // The text gains " +info" when the error carries userInfo. An exact match with a text lacking
    // that ending therefore also checks that the error brought no extra information.
    void providerFailGetFocusItems(const Error& error) override {
        events.push_back("fail " + std::to_string(error.code) + " " + error.domain + (error.userInfo.is_null() ? "" : " +info"));
    }
    // Two events mean "will" and one outcome, which holds for a caller that asks once. After two
    // requests in a row the two "will" events alone would satisfy it, so such a test has to count
    // the events itself.
    bool answered() const { return events.size() >= 2; }
};

// Both outcomes set done, so a wait on it ends after a failure as well. A failure leaves answer
// null, and the test must check that before reading it.
struct VersionRecorder : CheckVersionProviderProtocol {
    std::shared_ptr<KelvaroUpdateSoftwareUrl> answer;
    bool done = false;
    void providerWillCheckVersion(ProviderBase&) override {}
    void providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& a) override {
        answer = a;
        done = true;
    }
    void providerFailCheckVersion(const Error&) override { done = true; }
};

class KelvaroServiceTest : public ClientWorld {
protected:
    // Initialised while the fixture object is built, after the ClientWorld base and before SetUp
    // runs. It is the shared default instance, not a service made for one test.
    std::shared_ptr<KelvaroService> service = KelvaroService::defaultKelvaroService();
};

TEST_F(KelvaroServiceTest, FocusRecordsReachTheCallerFromTheExactAddress) {
    // The second record has no image, which must come out as a picture without a value rather than
    // as an empty text.
    origin.serveJSON("/", R"({"return":"succ","data":[{"mid":"m1","image":"http://img/1.jpg"},{"mid":"m2"}]})");
    auto caller = std::make_shared<FocusRecorder>();
    service->getFocusItems(caller);
    // The will callback comes inside getFocusItems itself; no waiting has happened yet at this
    // point.
    EXPECT_EQ(caller->events, std::vector<std::string>{"will"});  // before the answer, at once

    ASSERT_TRUE(waitFor([&] { return caller->answered(); }));
    EXPECT_EQ(caller->events, (std::vector<std::string>{"will", "did 2"}));
    ASSERT_EQ(caller->items->size(), 2u);
    EXPECT_EQ((*caller->items)[0]->mid(), "m1");
    EXPECT_EQ((*caller->items)[0]->picture(), "http://img/1.jpg");
    EXPECT_EQ((*caller->items)[1]->mid(), "m2");
    EXPECT_FALSE((*caller->items)[1]->picture().has_value());

    auto requests = origin.requestsFor("/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The query is compared as one text, so the order of the parameters counts as much as their
    // values.
    EXPECT_EQ(requests[0].rawQuery, "cli=iphone&ver=1.1.3.2&jk=1110&src=focus");
}

TEST_F(KelvaroServiceTest, OnlyASuccEnvelopeCountsWhateverTheHttpStatus) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* expected;
    };
    // Each expected text is the second event. The list is handed over when the body is an object
    // whose return is the text "succ" and whose data is an array. The status plays no part: the
    // 500 case still gives "did 1".
    const Case cases[] = {
        {"empty list", 200, R"({"return":"succ","data":[]})", "did 0"},
        {"fail", 200, R"({"return":"fail","data":[{"mid":"m1"}]})", "did nothing"},
        {"not JSON", 200, "<html>busy</html>", "did nothing"},
        {"array body", 200, R"([{"mid":"m1"}])", "did nothing"},
        {"empty body", 200, "", "did nothing"},
        {"data an object", 200, R"({"return":"succ","data":{"mid":"m1"}})", "did nothing"},
        {"return not text", 200, R"({"return":1,"data":[]})", "did nothing"},
        {"succ under an error status", 500, R"({"return":"succ","data":[{"mid":"m1"}]})", "did 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        origin.serve("/", c.body, "application/json", c.status);
        // A fresh recorder for each case keeps the event list at two entries and answered()
        // meaningful.
        auto caller = std::make_shared<FocusRecorder>();
        service->getFocusItems(caller);
        ASSERT_TRUE(waitFor([&] { return caller->answered(); }));
        EXPECT_EQ(caller->events, (std::vector<std::string>{"will", c.expected}));
    }
}

TEST_F(KelvaroServiceTest, TimeOutAndUnreachableServerGiveTheStandardError) {
    // Code 408, then the error's domain text, with no " +info" at the end. Both failures below
    // must give exactly this, so a caller cannot tell a slow server from an unreachable one.
    const std::string standard = "fail 408 网络似乎掉线了!";

    // The limit of 0.3 seconds lies well below the delay of 1.0 second set below, so the request
    // gives up before the origin answers. It is set on the class, not on one request.
    ProviderBase::setRequestTimeout(0.3);
    origin.serveJSON("/", R"({"return":"succ","data":[]})");
    origin.setFault("/", {.delaySeconds = 1.0, .times = 1});
    auto slow = std::make_shared<FocusRecorder>();
    service->getFocusItems(slow);
    ASSERT_TRUE(waitFor([&] { return slow->answered(); }));
    EXPECT_EQ(slow->events, (std::vector<std::string>{"will", standard}));

    // A changed copy replaces the current settings while the service already exists, so the new
    // address must be picked up by the next request.
    Settings settings = Settings::current();
    settings.catalogueServer = "http://127.0.0.1:1";  // nothing listens there
    Settings::setCurrent(settings);
    auto refused = std::make_shared<FocusRecorder>();
    service->getFocusItems(refused);
    ASSERT_TRUE(waitFor([&] { return refused->answered(); }));
    EXPECT_EQ(refused->events, (std::vector<std::string>{"will", standard}));
}

TEST_F(KelvaroServiceTest, TheLastCallerWins) {
    origin.serveJSON("/", R"({"return":"succ","data":[{"mid":"m1"}]})");
    auto first = std::make_shared<FocusRecorder>();
    auto second = std::make_shared<FocusRecorder>();
    service->getFocusItems(first);
    service->getFocusItems(second);
    // Waiting for the second caller alone could end before both requests had reached the origin,
    // and the check on the first caller would then prove little.
    ASSERT_TRUE(waitFor([&] { return second->answered() && origin.requestsFor("/").size() == 2; }));
    // Leaves time for a late answer, which would show up as an extra event in either recorder.
    settle();
    EXPECT_EQ(first->events, std::vector<std::string>{"will"});
    // Two requests went out but one answer arrives: the answer to the first request is dropped,
    // not passed on to the second caller.
    EXPECT_EQ(second->events, (std::vector<std::string>{"will", "did 1"}));

    // A caller that asks twice in a row is still the delegate for both answers.
    auto twice = std::make_shared<FocusRecorder>();
    service->getFocusItems(twice);
    service->getFocusItems(twice);
    ASSERT_TRUE(waitFor([&] { return twice->events.size() == 4; }));
    EXPECT_EQ(twice->events, (std::vector<std::string>{"will", "will", "did 1", "did 1"}));
}

TEST_F(KelvaroServiceTest, ARunningRequestHoldsItsCallerUntilTheAnswerAndThenLetsGo) {
    origin.serveJSON("/", R"({"return":"succ","data":[{"mid":"m1"}]})");
    // A screen that writes down, as it is released, what it had heard.
    struct LeavingScreen : FocusRecorder {
        // Points to a list outside the screen, because the screen's own events die with it. It
        // must be set before the release, as the destructor writes through it without a check, and
        // the list must outlive the screen.
        std::vector<std::string>* heard = nullptr;
        ~LeavingScreen() override { *heard = events; }
    };
    std::vector<std::string> heard;
    auto caller = std::make_shared<LeavingScreen>();
    caller->heard = &heard;
    // Observes the caller without owning it, so it does not disturb the lifetime under test.
    std::weak_ptr<LeavingScreen> watch = caller;
    service->getFocusItems(caller);
    caller.reset();  // the screen leaves before its answer
    // The test has given up its own reference, so whatever keeps the caller alive now is on the
    // service's side.
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(waitFor([&] { return watch.expired(); }));  // released once the answer was handed over
    // The copy was taken in the destructor, so "did 1" in it proves that the answer came before
    // the release.
    EXPECT_EQ(heard, (std::vector<std::string>{"will", "did 1"}));

    // A caller that lost the provider to a later one is released too, unheard.
    std::vector<std::string> loserHeard;
    auto loser = std::make_shared<LeavingScreen>();
    loser->heard = &loserHeard;
    std::weak_ptr<LeavingScreen> loserWatch = loser;
    auto winner = std::make_shared<FocusRecorder>();
    service->getFocusItems(loser);
    loser.reset();
    service->getFocusItems(winner);
    // The loser's release is part of the wait, because it need not have happened by the time the
    // winner is answered.
    ASSERT_TRUE(waitFor([&] { return winner->answered() && loserWatch.expired(); }));
    EXPECT_EQ(loserHeard, std::vector<std::string>{"will"});
}

TEST_F(KelvaroServiceTest, TwelveProvidersUnderTheirKeys) {
    const std::vector<std::string> keys = {"DETAIL_KEY",  "FOCUS__KEY",   "PLAYER_KEY",   "CHANNEL_KEY",
                                           "VERSION_KEY", "FILTER_KEY",   "SEARCH_KEY",   "FEEDBACK_KEY",
                                           "RANKLIST_KEY", "DOWNLOAD_KEY", "STILLS_KEY",  "COMMENT_KEY"};
    const auto& providers = service->providerDic();
    // With the sizes equal and each of these distinct keys found below, the dictionary cannot hold
    // a further provider under another key.
    ASSERT_EQ(providers.size(), keys.size());
    for (const auto& key : keys) {
        auto found = providers.find(key);
        ASSERT_NE(found, providers.end()) << key;
        EXPECT_NE(found->second, nullptr) << key;
    }
    // A second call must return the same object, or callers would not share the providers and
    // their current delegates.
    EXPECT_EQ(KelvaroService::defaultKelvaroService(), service);
}

TEST_F(KelvaroServiceTest, VersionCheckAsksTheUpdateServerWithTheDeviceAndClient) {
    origin.serveJSON("/update/check_ios.php",
                     R"({"flag":"prompt","version":"1.2","url":"http://dl.example/c.ipa","info":""})");
    auto caller = std::make_shared<VersionRecorder>();
    service->checkVersion(caller);
    ASSERT_TRUE(waitFor([&] { return caller->done; }));
    // done is also set by a failure, so this check separates a real answer from an error before
    // the answer is used.
    ASSERT_NE(caller->answer, nullptr);
    EXPECT_EQ(caller->answer->flag(), "prompt");
    auto requests = origin.requestsFor("/update/check_ios.php");
    ASSERT_EQ(requests.size(), 1u);
    // The device address must go out with its colons as they are, not percent-encoded, and the
    // parameters in this order.
    EXPECT_EQ(requests[0].rawQuery, "uid=0A:1B:2C:3D:4E:5F&v=1.1.3.2&id=&client=iphone&os_ver=6.0");
}

}  // namespace
