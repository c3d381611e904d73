// Every catalogue request of the facade against the loopback origin: the path
// and query the origin receives (key by key, and byte for byte where the text
// needs no escaping), the extra arguments of the Did callbacks, free text
// that stays one query value, and server-supplied addresses that are not
// http or https ending in the Fail callback.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Service/ChannelProvider.h"
#include "Service/ChannelProviderProtocol.h"
#include "Service/CheckVersionProviderProtocol.h"
#include "Service/CommentProviderProtocol.h"
#include "Service/DownloadProviderProtocol.h"
#include "Service/FeedBackProvider.h"
#include "Service/FilterProviderProtocol.h"
#include "Service/KelvaroService.h"
#include "Service/MediaDetailProviderProtocol.h"
#include "Service/MovieStillsProviderProtocol.h"
#include "Service/PlayerProviderProtocol.h"
#include "Service/RankListProviderProtocol.h"
#include "Service/SearchProviderProtocol.h"
#include "platform/device/DeviceInfo.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// One caller of every request kind that writes down what it hears.
struct Caller : ChannelProviderProtocol,
                CheckVersionProviderProtocol,
                CommentProviderProtocol,
                DownloadProviderProtocol,
                FilterProviderProtocol,
                MediaDetailProviderProtocol,
                MovieStillsProviderProtocol,
                PlayerProviderProtocol,
                RankListProviderProtocol,
                SearchProviderProtocol,
                FeedBackProvider::Listener {
    // Callbacks in the order they arrive. The tests compare the whole vector, so a missing Will, a
    // wrong order or an additional callback shows up as a mismatch.
    std::vector<std::string> events;

    void will(ProviderBase&) { events.push_back("will"); }
    void did(std::string what) { events.push_back("did " + what); }
    // Keeps only the error code, so a failure reads like "fail 408".
    void fail(const Error& e) { events.push_back("fail " + std::to_string(e.code)); }

    void providerWillGetChannelItems(ProviderBase& p) override { will(p); }
    // The type and order handed back are written into the event, which lets a case check that they
    // match the request, as in "did channel movie pl". The items themselves are ignored.
    void providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>&,
                                                     const std::string& type, const std::string& order) override {
        did("channel " + type + " " + order);
    }
    void providerFailGetChannelItems(const Error& e) override { fail(e); }
    void providerWillCheckVersion(ProviderBase& p) override { will(p); }
    void providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>&) override { did("version"); }
    void providerFailCheckVersion(const Error& e) override { fail(e); }
    void providerWillGetCommentList(ProviderBase& p) override { will(p); }
    void providerDidGetCommentList(const std::shared_ptr<KelvaroComments>&) override { did("comments"); }
    void providerFailGetCommentList(const Error& e) override { fail(e); }
    void providerWillGetDownloadItem(ProviderBase& p) override { will(p); }
    void providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>&) override { did("download"); }
    void providerFailGetDownloadItem(const Error& e) override { fail(e); }
    void providerWillGetChannelMenu(ProviderBase& p) override { will(p); }
    // The media type becomes part of the event, so an answer labelled with another type does not
    // match "did menu tv".
    void providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>&, const std::string& type) override {
        did("menu " + type);
    }
    void providerFailGetChannelMenu(const Error& e) override { fail(e); }
    void providerWillGetMediaDetail(ProviderBase& p) override { will(p); }
    void providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>&) override { did("detail"); }
    void providerFailGetMediaDetail(const Error& e) override { fail(e); }
    void providerWillGetMovieStills(ProviderBase& p) override { will(p); }
    void providerDidGetMovieStills(const std::optional<Value>&) override { did("stills"); }
    void providerFailGetMovieStills(const Error& e) override { fail(e); }
    void providerWillGetPlayUrls(ProviderBase& p) override { will(p); }
    void providerDidGetPlayUrls(const std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>>&) override {
        did("play");
    }
    void providerFailGetPlayUrls(const Error& e) override { fail(e); }
    void providerWillGetRankList(ProviderBase& p) override { will(p); }
    // Both extra arguments are recorded in order, type then rank, so swapping them would fail the
    // rank case.
    void providerDidGetRankListMediaTypeWithRankType(const std::optional<std::vector<std::shared_ptr<KelvaroRank>>>&,
                                                     const std::string& type, const std::string& rank) override {
        did("rank " + type + " " + rank);
    }
    void providerFailGetRankList(const Error& e) override { fail(e); }
    void providerWillGetSearchResults(ProviderBase& p) override { will(p); }
    void providerDidGetSearchResults(const std::shared_ptr<KelvaroMediaSearchResults>&) override { did("search"); }
    void providerFailGetSearchResults(const Error& e) override { fail(e); }
    void providerWillGetTipResults(ProviderBase& p) override { will(p); }
    void providerDidGetTipResults(const std::optional<std::vector<std::string>>&) override { did("tips"); }
    void providerFailGetTipResults(const Error& e) override { fail(e); }
    // The feedback listener has no Will among its overrides here, which is why the loop below
    // expects a single event for that request.
    void providerDidGetFeedBackUrl(const std::optional<Value>&) override { did("feedback"); }
    void providerFailGetFeedBackUrl(const Error& e) override { fail(e); }
};

using Query = std::multimap<std::string, std::string>;

// The parameters shared by most requests. The version check and the download item do not use them,
// so their cases spell out the full query.
const Query kClient = {{"cli", "iphone"}, {"ver", "1.1.3.2"}, {"jk", "1110"}};

// Takes its argument by value and adds to that copy. A multimap keeps repeated keys, so a
// parameter sent twice by the client would differ from the expected query instead of being merged.
Query withClient(Query extra) {
    extra.insert(kClient.begin(), kClient.end());
    return extra;
}

class CatalogueRequestsTest : public ClientWorld {
protected:
    // The service is obtained through the same accessor the app uses, not built for the test, so
    // its providers may be looked up through providerDic() as well.
    std::shared_ptr<KelvaroService> service = KelvaroService::defaultKelvaroService();
};

TEST_F(CatalogueRequestsTest, EveryRequestAsksItsAddressAndQuery) {
    // Read from the device at run time because the play-link request sends it; a literal would tie
    // the test to one environment.
    const std::string uid = DeviceInfo::current().uid();
    struct Case {
        const char* name;
        // Starts one request on the given service for the given caller. The result is heard later
        // through the caller's events, not returned.
        std::function<void(KelvaroService&, const std::shared_ptr<Caller>&)> ask;
        std::string path;
        // The complete decoded query, compared as a whole: an extra parameter fails as surely as a
        // missing one. The version check, for instance, expects an "id" key with an empty value.
        Query query;
        // Fixes order and escaping, which the decoded map cannot show. The typed text "100% [a]
        // %26" must arrive as 100%25%20%5Ba%5D%20%2526: its own percent signs are escaped, so the
        // typed %26 stays text and does not turn into an ampersand.
        std::string rawQuery;  // empty: not compared byte for byte
        std::string didEvent;
    };
    // A play link arrives as a full address with its own query. The client parameters, mac and uid
    // are expected after it, joined with "&", so "plk=Xy7" stays in front in the raw text.
    const std::string plk = origin.url("/plk/?plk=Xy7");
    // This address already carries the mac, and the case expects it to reach the origin unchanged,
    // with nothing appended.
    const std::string durl = origin.url("/durl/?hashid=h1&mac=") + kMac;
    // Tips are asked in two easily confused ways: no text sends no key at all, while empty text
    // sends "key=" with an empty value. Two menu cases differ in the same manner as the channels:
    // "tv" goes to /list/tags as type, "entertainments" to /video/tags as videotype.
    const std::vector<Case> cases = {
        {"channel movie",
         [](KelvaroService& s, const auto& c) {
             // The raw query puts the client parameters first and then the filter in the order
             // written here. The number 20 is sent as the text "20", and 美国 as its UTF-8 bytes,
             // %E7%BE%8E%E5%9B%BD.
             s.getChannelItemsWithFilterWithDelegate(
                 Value{{"type", "movie"}, {"order", "pl"}, {"pagesize", 20}, {"page", "2"}, {"area", "美国"}}, c);
         },
         "/list/",
         withClient({{"type", "movie"}, {"order", "pl"}, {"pagesize", "20"}, {"page", "2"}, {"area", "美国"}}),
         "cli=iphone&ver=1.1.3.2&jk=1110&type=movie&order=pl&pagesize=20&page=2&area=%E7%BE%8E%E5%9B%BD",
         "did channel movie pl"},
        {"channel sport",
         [](KelvaroService& s, const auto& c) {
             // Sport goes to /video/ instead of /list/, and its type is renamed videotype. The
             // renamed key moves to the end: type stands second in this filter, yet the expected
             // text is pagesize, order, videotype.
             s.getChannelItemsWithFilterWithDelegate(Value{{"pagesize", 20}, {"type", "sport"}, {"order", "pl"}}, c);
         },
         "/video/", withClient({{"pagesize", "20"}, {"order", "pl"}, {"videotype", "sport"}}),
         "cli=iphone&ver=1.1.3.2&jk=1110&pagesize=20&order=pl&videotype=sport", "did channel sport pl"},
        {"channel entertainments",
         [](KelvaroService& s, const auto& c) {
             // A second type that takes the /video/ route. The event still reports the caller's
             // own word, "entertainments", with the order "new".
             s.getChannelItemsWithFilterWithDelegate(Value{{"type", "entertainments"}, {"order", "new"}}, c);
         },
         "/video/", withClient({{"order", "new"}, {"videotype", "entertainments"}}), "",
         "did channel entertainments new"},
        {"media detail",
         [](KelvaroService& s, const auto& c) { s.getMediaDetailViaMediaIDWithDelegate("m42", c); }, "/media/",
         withClient({{"mid", "m42"}}), "cli=iphone&ver=1.1.3.2&jk=1110&mid=m42", "did detail"},
        {"play link",
         [plk](KelvaroService& s, const auto& c) { s.getPlayUrlsViaPlkWithDelegate(plk, c); }, "/plk/",
         withClient({{"plk", "Xy7"}, {"mac", kMac}, {"uid", uid}}),
         "plk=Xy7&cli=iphone&ver=1.1.3.2&jk=1110&mac=" + std::string(kMac) + "&uid=" + uid, "did play"},
        {"version check", [](KelvaroService& s, const auto& c) { s.checkVersion(c); }, "/update/check_ios.php",
         {{"uid", kMac}, {"v", "1.1.3.2"}, {"id", ""}, {"client", "iphone"}, {"os_ver", "6.0"}}, "", "did version"},
        {"menu tv", [](KelvaroService& s, const auto& c) { s.loadChannelMenuWithDelegate("tv", c); }, "/list/tags",
         withClient({{"type", "tv"}}), "cli=iphone&ver=1.1.3.2&jk=1110&type=tv", "did menu tv"},
        {"menu entertainments",
         [](KelvaroService& s, const auto& c) { s.loadChannelMenuWithDelegate("entertainments", c); }, "/video/tags",
         withClient({{"videotype", "entertainments"}}), "", "did menu entertainments"},
        {"search",
         [](KelvaroService& s, const auto& c) { s.getSearchResultsPageSizeIndexOfPageWithDelegate("仙剑", 20, 2, c); },
         "/search/", withClient({{"key", "仙剑"}, {"page", "2"}, {"pagesize", "20"}}), "", "did search"},
        {"search word with & and =",
         [](KelvaroService& s, const auto& c) {
             // Each of these characters has a meaning in an address. Left unescaped, "&" would end
             // the key at "tom" and start a parameter named jerry, and "#" would cut off the rest
             // as a fragment. The origin must get the whole text back as one value.
             s.getSearchResultsPageSizeIndexOfPageWithDelegate("tom&jerry=1 #2+", 20, 1, c);
         },
         "/search/", withClient({{"key", "tom&jerry=1 #2+"}, {"page", "1"}, {"pagesize", "20"}}), "", "did search"},
        {"tips without text", [](KelvaroService& s, const auto& c) { s.getTipResultsWithDelegate(std::nullopt, c); },
         "/search/tip", kClient, "cli=iphone&ver=1.1.3.2&jk=1110", "did tips"},
        {"tips with empty text",
         [](KelvaroService& s, const auto& c) { s.getTipResultsWithDelegate(std::string(), c); }, "/search/tip",
         withClient({{"key", ""}}), "cli=iphone&ver=1.1.3.2&jk=1110&key=", "did tips"},
        {"tips with %, brackets and an escape typed in",
         [](KelvaroService& s, const auto& c) { s.getTipResultsWithDelegate(std::string("100% [a] %26"), c); },
         "/search/tip", withClient({{"key", "100% [a] %26"}}),
         "cli=iphone&ver=1.1.3.2&jk=1110&key=100%25%20%5Ba%5D%20%2526", "did tips"},
        {"rank",
         [](KelvaroService& s, const auto& c) { s.loadRankListAndRankTypeWithDelegate("movie", "week", c); },
         "/rank", withClient({{"mtype", "movie"}, {"rank", "week"}}), "cli=iphone&ver=1.1.3.2&jk=1110&mtype=movie&rank=week",
         "did rank movie week"},
        {"download item", [durl](KelvaroService& s, const auto& c) { s.getDownloadItemWithDelegate(durl, c); },
         "/durl/", {{"hashid", "h1"}, {"mac", kMac}}, "hashid=h1&mac=" + std::string(kMac), "did download"},
        {"stills",
         [](KelvaroService& s, const auto& c) { s.getMovieStillByMediaIdAndPageWithDelegate("m7", "3", c); },
         "/picture/", withClient({{"page", "3"}, {"pagesize", "100"}, {"pictype", "still"}, {"id", "m7"}}),
         "cli=iphone&ver=1.1.3.2&jk=1110&page=3&pagesize=100&pictype=still&id=m7", "did stills"},
        {"comments",
         [](KelvaroService& s, const auto& c) { s.loadCommentListPageSizeIndexOfPageWithDelegate("m7", 10, 4, c); },
         "/vote/", withClient({{"votetype", "mediawonder"}, {"id", "m7"}, {"page", "4"}, {"pagesize", "10"}}),
         "cli=iphone&ver=1.1.3.2&jk=1110&votetype=mediawonder&id=m7&page=4&pagesize=10", "did comments"},
        {"feedback", [](KelvaroService& s, const auto& c) { s.getFeedBackUrl(c); }, "/feedback_reputation", kClient,
         "cli=iphone&jk=1110&ver=1.1.3.2", "did feedback"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the origin's log so that the count of one request below refers to this case
        // alone.
        origin.clearLog();
        // A fresh caller per case keeps events from mixing. It is held here until the end of the
        // pass, so it is still alive when the answer comes.
        auto caller = std::make_shared<Caller>();
        c.ask(*service, caller);
        // Will is heard first and the answer comes later, so the wait goes on until the last event
        // is something else. A Fail ends it too, and the comparison below then shows the code
        // instead of a bare timeout.
        ASSERT_TRUE(waitFor([&] { return !caller->events.empty() && caller->events.back() != "will"; }));
        const bool feedback = c.path == "/feedback_reputation";  // holds no caller: no Will
        // Every case but feedback must hear exactly two events, for example "will" and then "did
        // detail".
        const std::vector<std::string> expected =
            feedback ? std::vector<std::string>{c.didEvent} : std::vector<std::string>{"will", c.didEvent};
        EXPECT_EQ(caller->events, expected);

        auto requests = origin.requests();
        // An assertion, not an expectation, because the lines below index the first request. It
        // also catches a request that was sent twice.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, c.path);
        // Compares decoded pairs sorted by key, so the order of parameters on the wire does not
        // matter at this point.
        EXPECT_EQ(requests[0].query, c.query);
        if (!c.rawQuery.empty()) {
            // Here the order does count: feedback sends cli, jk, ver, while the other client
            // queries send cli, ver, jk. The decoded comparison would accept either.
            EXPECT_EQ(requests[0].rawQuery, c.rawQuery);
        }
    }
}

// The provider keeps the readable address, while the request itself carries the escaped one. An
// area containing "&" makes the difference visible.
TEST_F(CatalogueRequestsTest, ChannelKeepsTheAddressTextBeforeEscaping) {
    auto caller = std::make_shared<Caller>();
    service->getChannelItemsWithFilterWithDelegate(Value{{"type", "tv"}, {"area", "香港&台湾"}}, caller);
    // The provider is found under its key in the service's map; at() throws if the request did not
    // register one. The cast gives access to urlstr().
    auto channel = std::dynamic_pointer_cast<ChannelProvider>(service->providerDic().at(KelvaroService::kChannelKey));
    ASSERT_NE(channel, nullptr);
    // Checked right after the call, before waiting, so the text must be in place as soon as the
    // request is started. The "&" inside the area is still plain here.
    EXPECT_EQ(channel->urlstr(), origin.baseURL() + "/list/?cli=iphone&ver=1.1.3.2&jk=1110&type=tv&area=香港&台湾");
    // Two events mean Will plus an outcome. The wait does not tell Did from Fail; the checks on
    // the logged request follow from it.
    ASSERT_TRUE(waitFor([&] { return caller->events.size() == 2; }));
    auto requests = origin.requestsFor("/list/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("area"), "香港&台湾");
    // If the "&" had been sent plain, the area would have ended at 香港 and 台湾 would have become a
    // parameter name of its own.
    EXPECT_EQ(requests[0].query.count("台湾"), 0u);
}

// Play links and download addresses come from server answers, so they could name any scheme. These
// cases cover ftp, a local file and empty text; each must be turned down through the normal
// callbacks, without a network request or a file read.
TEST_F(CatalogueRequestsTest, ServerAddressesOtherThanHttpEndInFail) {
    struct Case {
        const char* name;
        std::function<void(KelvaroService&, const std::shared_ptr<Caller>&)> ask;
    } cases[] = {
        {"play link over ftp",
         [](KelvaroService& s, const auto& c) { s.getPlayUrlsViaPlkWithDelegate("ftp://127.0.0.1/plk?x=1", c); }},
        {"download item from a file",
         [](KelvaroService& s, const auto& c) { s.getDownloadItemWithDelegate("file:///etc/passwd", c); }},
        {"download item not an address", [](KelvaroService& s, const auto& c) { s.getDownloadItemWithDelegate("", c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto caller = std::make_shared<Caller>();
        c.ask(*service, caller);
        // Waits for both callbacks; the caller hears Will even for an address that is refused, so
        // code that shows a loading state on Will also gets the Fail that ends it.
        ASSERT_TRUE(waitFor([&] { return caller->events.size() == 2; }));
        // All three addresses end with the same code, so a caller cannot tell a wrong scheme from
        // an empty address by it.
        EXPECT_EQ(caller->events, (std::vector<std::string>{"will", "fail 408"}));
    }
    // Checked once after the loop, so it covers all the cases together: none of them may have
    // reached the origin.
    EXPECT_TRUE(origin.requests().empty());
}

}  // namespace
