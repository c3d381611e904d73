// The demo catalogue service over real HTTP: every catalogue address answers
// the shape the client's parser reads, filter menus offer only options that
// find items, play links and download items lead to playlists whose segments
// are whole transport streams, unknown addresses fail with the envelope,
// beacons, push requests and feedback are logged, and the console switch.
#include "tools/demo/DemoService.h"

#include <memory>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/device/Settings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "platform/image/ImageCodec.h"
#include "tools/demo/DemoCatalogue.h"
#include "tests/support/TempDir.h"

namespace demo {
namespace {

using platform::Value;
using platform::value::find;
using platform::value::textAt;

// Carries no leading separator, so an address writes "?" or "/?" before it and "&" before its own
// parameters.
const std::string kClient = "cli=iphone&ver=1.1.3.2&jk=1110";

// The member `key` of an object; a failure and null when it is missing.
const Value& at(const Value& v, std::string_view key) {
    // Static, because the function returns a reference: a missing member still yields a null value
    // that outlives the call. When the member is found, the reference points into `v`, so a
    // reference kept beyond one statement needs a named document behind it.
    static const Value none;
    const Value* m = find(v, key);
    // ADD_FAILURE marks the test failed without leaving the function, so one run can report
    // several missing members.
    if (!m) ADD_FAILURE() << "no \"" << key << "\" in " << v.dump();
    return m ? *m : none;
}

// Every element of `list` is an object whose `keys` are all texts.
void expectTexts(const Value& list, std::initializer_list<const char*> keys) {
    // A fatal assertion leaves only this helper, not the calling test; it keeps the loop from
    // walking something that is no array.
    ASSERT_TRUE(list.is_array());
    // An empty array passes, so callers that need rows check the size or the total separately.
    for (const Value& e : list)
        for (const char* key : keys) EXPECT_TRUE(textAt(e, key)) << key << " in " << e.dump();
}

bool isHashId(const std::string& s) {
    // The length check also rejects the empty text that callers put in for a missing hash id.
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Runs each test against its own service over a real loopback connection. `json` builds on `body`,
// which builds on `get`, and each layer adds checks: `get` reports only the raw result, `body`
// expects status 200, `json` expects the "succ" envelope. Addresses found inside answers go
// through `local` first, because the client is already bound to host and port. Tests that expect
// another status call `get` or `http` directly.
class DemoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // `http`. The client is built second because it needs the port of the started service.
        ASSERT_TRUE(service.start());
        http = std::make_unique<httplib::Client>("127.0.0.1", service.port());
    }

    // The path and query of one of the service's own addresses.
    std::string local(const std::string& address) {
        // Searching backwards from position 0 makes this a prefix test. The added slash matters:
        // without it, a base ending in port 8080 would also accept an address on port 80801.
        EXPECT_EQ(address.rfind(service.baseUrl() + "/", 0), 0u) << address;
        // The base has no trailing slash, so the result starts with one, as a request path must.
        // The `min` keeps `substr` from throwing on an address shorter than the base, such as the
        // empty text of a missing member.
        return address.substr(std::min(address.size(), service.baseUrl().size()));
    }

    // The result is false when no answer came at all, which is different from an error status;
    // callers that read the status of a doubtful request test it first.
    httplib::Result get(const std::string& path, const std::string& range = "") {
        httplib::Headers headers;
        if (!range.empty()) headers.emplace("Range", range);
        return http->Get(path.c_str(), headers);
    }

    std::string body(const std::string& path) {
        auto r = get(path);
        if (!r) {
            ADD_FAILURE() << "no answer for " << path;
            return {};
        }
        // Not fatal: a wrong status is recorded and the body still goes back, so the caller's own
        // checks add detail to the failure.
        EXPECT_EQ(r->status, 200) << path;
        return r->body;
    }

    // The body of a catalogue answer; for an envelope, its "data".
    Value json(const std::string& path, bool enveloped = true) {
        // With `enveloped` false the whole document is returned, for answers that keep their
        // members at the top level. Text that does not parse gives a recorded failure and a null
        // value.
        auto v = platform::value::parseJSON(body(path));
        if (!v) {
            ADD_FAILURE() << path << " is no JSON";
            return {};
        }
        if (!enveloped) return *v;
        EXPECT_EQ(textAt(*v, "return"), "succ") << path;
        // Returned by value, so the result does not depend on `v`, which ends with this function.
        return at(*v, "data");
    }

    // Declared before the client so that it is destroyed after it: the connection closes before
    // the server goes away.
    DemoService service;
    std::unique_ptr<httplib::Client> http;
};

TEST_F(DemoServiceTest, CatalogueAddressesAnswerTheShapesTheParserReads) {
    Value focus = json("/?" + kClient + "&src=focus");
    // Fatal, because the first element is indexed below.
    ASSERT_EQ(focus.size(), 5u);
    expectTexts(focus, {"mid", "image"});
    // Fetches the image through the address the answer gave, which proves both that the link works
    // and that its bytes decode as an image.
    auto banner = platform::ImageCodec::probe(body(local(textAt(focus[0], "image").value_or(""))));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->width, 320);

    // Channel pages: two full pages of 20 and a last one of 5, then nothing;
    // channel-only types through "/video/".
    for (auto [page, size] : {std::pair{"", 20u}, {"&page=2", 20u}, {"&page=3", 5u}}) {
        Value p = json("/list/?" + kClient + "&type=movie&pagesize=20&order=pl" + page);
        // "num" is the total over all pages, not the size of this one: 20 + 20 + 5 = 45. The first
        // case sends no page number and must get page 1.
        EXPECT_EQ(at(p, "num"), 45);
        EXPECT_EQ(at(p, "lists").size(), size);
        expectTexts(at(p, "lists"), {"mid", "pic", "name", "tinf", "vinf", "purl", "mpurl"});
    }
    // A page past the end is still a success with an empty "lists", not a failure. The temporary
    // document lives until the end of the statement, so the reference from `at` is good here.
    EXPECT_TRUE(at(json("/list/?" + kClient + "&type=tv&pagesize=20&order=pl&page=4"), "lists").empty());
    EXPECT_EQ(at(json("/video/?" + kClient + "&order=nt&pagesize=20&videotype=sport"), "num"), 0) << "an empty list";
    // Scores with and without a point, and names too long for a tile.
    int whole = 0, longNames = 0;
    // Three orders of three pages each walk the whole channel three times, so the counters below
    // depend on the catalogue's items and not on which of them comes first.
    for (const char* order : {"pl", "nt", "ka"}) {
        for (const char* page : {"1", "2", "3"}) {
            Value p = json("/list/?" + kClient + "&type=movie&pagesize=20&order=" + order + "&page=" + page);
            for (const Value& t : at(p, "lists")) {
                // Adds 1 for each score written without a decimal point, such as "8" beside "8.5".
                whole += textAt(t, "tinf").value_or("").find('.') == std::string::npos;
                // `size` counts bytes, not characters. A Chinese character usually takes three
                // bytes in UTF-8, so ten of them make 30 and the eleventh passes the limit.
                longNames += textAt(t, "name").value_or("").size() > 30;
            }
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(longNames, 0);
    Value sport = json("/video/?" + kClient + "&order=pl&pagesize=20&videotype=sport&page=2");
    EXPECT_EQ(at(sport, "pagenum"), 2);
    // Counts tiles with at least one of the two addresses; a full page of 20 means no clip lacks
    // both. The second loop counts tiles that have both at once.
    int playable = 0;
    for (const Value& t : at(sport, "lists"))
        playable += !textAt(t, "purl").value_or("").empty() || !textAt(t, "mpurl").value_or("").empty();
    EXPECT_EQ(playable, 20) << "clips play from their tiles";
    int both = 0;
    for (const Value& t : at(sport, "lists"))
        both += !textAt(t, "purl").value_or("").empty() && !textAt(t, "mpurl").value_or("").empty();
    EXPECT_GT(both, 0) << "some clips have an address and a play link";
    // Another order lists the same items in another order.
    EXPECT_NE(json("/list/?" + kClient + "&type=movie&pagesize=20&order=rdate")["lists"][0]["mid"],
              json("/list/?" + kClient + "&type=movie&pagesize=20&order=pl")["lists"][0]["mid"]);

    Value menu = json("/list/tags?" + kClient + "&type=tv");
    // "sort" gives the order of the groups, while "content" holds them by name; an object alone
    // would not promise an order to the reader.
    EXPECT_EQ(at(menu, "sort"), Value::parse(R"(["cate","region","year"])"));
    for (const char* group : {"cate", "region", "year"}) {
        const Value& g = at(at(menu, "content"), group);
        EXPECT_TRUE(textAt(g, "type_title"));
        // A group with a single option would leave the user nothing to choose.
        EXPECT_GT(at(g, "list").size(), 1u);
        expectTexts(at(g, "list"), {"key", "title"});
    }
    // The menu differs by channel: this one offers a single group where the tv menu has three.
    EXPECT_EQ(at(json("/video/tags?" + kClient + "&videotype=entertainments"), "sort"), Value::parse(R"(["cate"])"));

    for (const char* rank : {"day", "week", "all"}) {
        Value r = json("/rank?" + kClient + "&mtype=variety&rank=" + rank);
        ASSERT_EQ(r.size(), 20u);
        expectTexts(r, {"name", "mediaid", "watch_num", "trend"});
        // The trend is text, not a number. A row without one yields an empty text, which is not in
        // the set and so fails too.
        for (const Value& row : r) EXPECT_TRUE(std::set<std::string>({"1", "0", "-1"}).count(row.value("trend", "")));
    }

    Value hits = json("/search/?" + kClient + "&key=%E9%95%BF%E9%A3%8E&page=1&pagesize=20");  // 长风
    // Fatal, because the first hit is read next, and indexing an empty constant array is not
    // allowed.
    ASSERT_GE(at(hits, "num"), 1);
    const Value& hit = at(hits, "lists")[0];
    EXPECT_NE(textAt(hit, "cname").value_or("").find("长风"), std::string::npos);
    expectTexts(at(hits, "lists"), {"mid", "mtype", "cname", "picture", "year", "karma", "director", "poster", "votenum"});
    EXPECT_TRUE(at(hit, "lactor").is_array());
    EXPECT_TRUE(at(hit, "oname").is_array());
    // Titles, actors and a kind's name find; anything else finds nothing.
    struct Search {
        const char* key;  // escaped
        int num;
        size_t lastPage;  // results on page 3
    };
    // With 20 results a page, 45 hits leave 45 - 40 = 5 for page 3, while 6 or 7 hits all fit on
    // page 1 and leave it empty. An empty key finds nothing rather than everything.
    for (const Search& s : {Search{"%E9%95%BF%E9%A3%8E", 6, 0},        // 长风
                            Search{"%E8%B5%B5%E6%96%87%E5%8D%9A", 7, 0},  // 赵文博, an actor
                            Search{"%E7%94%B5%E5%BD%B1", 45, 5},          // 电影
                            Search{"qwerty", 0, 0}, Search{"", 0, 0}}) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(at(json("/search/?" + kClient + "&key=" + s.key + "&page=1&pagesize=20"), "num"), s.num);
        EXPECT_EQ(at(json("/search/?" + kClient + "&key=" + s.key + "&page=3&pagesize=20"), "lists").size(), s.lastPage);
    }

    Value tips = json("/search/tip?" + kClient + "&key=%E9%95%BF");  // 长
    ASSERT_FALSE(tips.empty());
    // Each tip is a bare text, not an object, and contains the typed character.
    for (const Value& t : tips) EXPECT_NE(t.get<std::string>().find("长"), std::string::npos);
    // Without a key the same address answers ten suggestions instead of an empty list.
    EXPECT_EQ(json("/search/tip?" + kClient).size(), 10u) << "hot words";

    // The first movie's 250 stills come in pages of 100.
    Value stills = json("/picture/?" + kClient + "&page=3&pagesize=100&pictype=still&id=10001");
    EXPECT_EQ(at(stills, "num"), 250);
    // Pages 1 and 2 take 200 of the 250 stills, so page 3 holds the remaining 50.
    EXPECT_EQ(at(stills, "content").size(), 50u);
    expectTexts(at(stills, "content"), {"middle_pic", "large_pic"});

    Value comments = json("/vote/?" + kClient + "&votetype=mediawonder&id=20001&page=2&pagesize=20");
    // More than one page's worth is needed here, since the text check below would also pass on an
    // empty second page.
    EXPECT_GT(at(comments, "num"), 20);
    EXPECT_EQ(at(comments, "pagenum"), 2);
    expectTexts(at(comments, "content"), {"ctime", "content", "uhpic", "uname", "score", "stars"});

    Value upToDate = json("/update/check_ios.php?uid=AA:BB:CC:DD:EE:FF&v=1.1.3.2&id=&client=iphone&os_ver=6.0", false);
    EXPECT_EQ(textAt(upToDate, "flag"), "none");
    Value older = json("/update/check_ios.php?uid=AA:BB:CC:DD:EE:FF&v=1.0&id=&client=iphone&os_ver=6.0", false);
    EXPECT_EQ(textAt(older, "flag"), "prompt");
    EXPECT_FALSE(textAt(older, "url").value_or("").empty());
    // Here the envelope's "data" is itself a text and not an object or a list.
    EXPECT_TRUE(json("/feedback_reputation?cli=iphone&jk=1110&ver=1.1.3.2").is_string());
}

// Checks the two layouts of "pinfos". A movie is itself the playable item, so the links sit
// directly in "pinfos"; the other kinds carry lists of episodes, either one per version or, for a
// variety show, a single list of their own.
TEST_F(DemoServiceTest, MediaDetailsOfEachKindCarryTheirPlayableItems) {
    const Value movie = json("/media/?" + kClient + "&mid=10001");
    EXPECT_EQ(textAt(movie, "mtype"), "movie");
    for (const char* list : {"lactor", "director", "cates", "compere"}) EXPECT_TRUE(at(movie, list).is_array()) << list;
    const Value& pinfos = at(movie, "pinfos");
    EXPECT_EQ(textAt(pinfos, "mid"), "10001");
    EXPECT_TRUE(isHashId(textAt(pinfos, "hashid").value_or("")));
    EXPECT_NE(textAt(pinfos, "plk").value_or("").find('?'), std::string::npos) << "the client appends &cli=...";

    // One title with the layout its details must have; `episodes` is the length of each list, not
    // the sum over versions.
    struct Case {
        const char* mid;
        const char* mtype;
        size_t versions;  // 0: a variety show's own list
        size_t episodes;
    };
    for (const Case& c : {Case{"20001", "tv", 2, 40}, Case{"20002", "tv", 2, 12}, Case{"30060", "cartoon", 1, 8}, Case{"40002", "variety", 0, 6}}) {
        SCOPED_TRACE(c.mid);
        Value d = json(std::string("/media/?") + kClient + "&mid=" + c.mid);
        EXPECT_EQ(textAt(d, "mtype"), c.mtype);
        const Value& p = at(d, "pinfos");
        // Brings both layouts into one shape, so the episode checks below are written once.
        std::vector<Value> lists;
        if (c.versions == 0) {
            lists.push_back(at(p, "plks"));
        } else {
            ASSERT_EQ(at(p, "sort").size(), c.versions);
            // Each entry of "sort" is a version's name and also the key of that version in
            // "content", so a name without content fails in `at`.
            for (const Value& version : at(p, "sort")) lists.push_back(at(at(at(p, "content"), version.get<std::string>()), "plks"));
        }
        // Shared by all versions of a title, so an id used again in another version is noticed as
        // well.
        std::set<std::string> hashes;
        for (const Value& plks : lists) {
            ASSERT_EQ(plks.size(), c.episodes);
            expectTexts(plks, {"mid", "taskname", "medianame", "plk", "hashid", "purl", "durl"});
            for (const Value& e : plks) {
                hashes.insert(e.value("hashid", ""));
                EXPECT_EQ(e.value("mid", ""), c.mid) << "an episode names its series";
            }
        }
        // A set drops duplicates, so its size equals the number of episodes only if no id repeats:
        // for 20001 that is 40 * 2 = 80 different ids.
        EXPECT_EQ(hashes.size(), c.episodes * lists.size()) << "every episode has its own hash id";
    }
}

TEST_F(DemoServiceTest, FilterMenusOfferOnlyOptionsThatFindItems) {
    Value menu = json("/list/tags?" + kClient + "&type=movie");
    // "mapping" lists, for each region key, the categories to offer once that region is chosen.
    const Value& mapping = at(at(at(menu, "content"), "cate"), "mapping");
    int total = 0;
    for (const Value& region : at(at(at(menu, "content"), "region"), "list")) {
        const std::string r = region.value("key", "");
        for (const Value& cate : at(mapping, r)) {
            // Sends the pair of options exactly as the menu gives them, so each combination a user
            // can pick is tried against the list address.
            Value p = json("/list/?" + kClient + "&type=movie&order=pl&pagesize=20&region=" + r + "&cate=" + cate.value("key", ""));
            EXPECT_GT(at(p, "num"), 0) << "region " << r << " cate " << cate.dump();
            if (r != "0" && cate.value("key", "") == "0") total += at(p, "num").get<int>();
        }
    }
    EXPECT_EQ(total, 60) << "the regions split the channel";
}

// A segment is whole 188-byte packets, each with the sync byte, with the
// program association table (PID 0) among its first packets.
void expectTransportStream(const std::string& ts) {
    constexpr size_t n = 188;
    // Three packets, 564 bytes, is the least that lets the PID check below read packets 0 to 2
    // within the text.
    ASSERT_GE(ts.size(), 3 * n);
    ASSERT_EQ(ts.size() % n, 0u);
    // Fatal, so a stream that has lost its packet alignment reports the first bad packet and not
    // one failure for each packet after it.
    for (size_t i = 0; i < ts.size(); i += n) ASSERT_EQ(static_cast<uint8_t>(ts[i]), 0x47) << "packet " << i / n;
    // The PID has 13 bits: the low five of the second header byte and all eight of the third. The
    // casts matter, since a plain char may be negative and would spoil the result when widened.
    auto pid = [&](size_t packet) { return ((static_cast<uint8_t>(ts[packet * n + 1]) & 0x1F) << 8) | static_cast<uint8_t>(ts[packet * n + 2]); };
    EXPECT_TRUE(pid(0) == 0 || pid(1) == 0 || pid(2) == 0);
}

// Follows one movie as the client does: details, then play link or download item, then playlist,
// then each segment. The sizes announced on the way are compared with the bytes really received,
// and the second half checks the two ways of reading part of a stream.
TEST_F(DemoServiceTest, PlayLinksAndDownloadItemsLeadToPlaylistsOfWholeTransportStreams) {
    const Value detail = json("/media/?" + kClient + "&mid=10002");
    const Value& pinfos = at(detail, "pinfos");
    // The client adds its identity to the play link, and "mac" to the download address and the stream.
    Value urls = json(local(textAt(pinfos, "plk").value_or("")) + "&" + kClient + "&mac=AA:BB:CC:DD:EE:FF&uid=0123");
    // Fatal, because the first entry is read here and again when the sizes are compared.
    ASSERT_EQ(urls.size(), 1u);
    const std::string playlistUrl = textAt(urls[0], "url").value_or("");
    ASSERT_TRUE(playlistUrl.ends_with("/index.m3u8")) << playlistUrl;

    // Parsed directly and not through `json`, because the download answer puts "urls" and "attr"
    // beside "return" and has no "data".
    auto item = platform::value::parseJSON(body(local(textAt(pinfos, "durl").value_or("")) + "&mac=AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(item);
    EXPECT_EQ(textAt(*item, "return"), "succ");
    // Downloading and playing must lead to the same playlist.
    EXPECT_EQ(at(*item, "urls"), Value::array({playlistUrl}));
    EXPECT_EQ(textAt(at(*item, "attr"), "name"), textAt(pinfos, "medianame"));

    // The playlist address has no query of its own, so "mac" starts one with "?", while the
    // download address above already has one and takes "&".
    const std::string playlist = body(local(playlistUrl) + "?mac=AA:BB:CC:DD:EE:FF");
    EXPECT_TRUE(playlist.starts_with("#EXTM3U\n"));
    EXPECT_NE(playlist.find("#EXT-X-TARGETDURATION:4\n"), std::string::npos);
    EXPECT_TRUE(playlist.ends_with("#EXT-X-ENDLIST\n"));
    // Segment lines are plain names, fetched from the playlist's own folder.
    const std::string prefix = playlistUrl.substr(0, playlistUrl.rfind('/') + 1);
    // `bytes` adds up the fetched segments, `infos` counts the tags that announce them; both are
    // compared with what the service stated.
    size_t segments = 0, bytes = 0, infos = 0;
    std::istringstream lines(playlist);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#EXTINF:")) ++infos;
        if (line.empty() || line[0] == '#') continue;
        // A name with a slash would not resolve inside the playlist's folder, which is how the
        // address on the next line is built.
        ASSERT_TRUE(line.ends_with(".ts") && line.find('/') == std::string::npos) << line;
        const std::string ts = body(local(prefix + line));
        expectTransportStream(ts);
        ++segments;
        bytes += ts.size();
    }
    EXPECT_GT(segments, 1u);
    // Each segment needs its own #EXTINF tag in front of it, so the two counts must agree.
    EXPECT_EQ(infos, segments);
    EXPECT_EQ(at(urls[0], "size"), bytes);
    EXPECT_EQ(at(at(*item, "attr"), "size"), bytes);

    // An interrupted segment resumes from a byte offset.
    const std::string whole = body(local(prefix + "seg1.ts"));
    // The range has a start and no end, which asks for everything from byte 1000 on; the status
    // must then be 206 and not 200.
    auto tail = get(local(prefix + "seg1.ts"), "bytes=1000-");
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, whole.substr(1000));
    // A resumed download joins bytes of two requests, so it gives a correct file only if a segment
    // never changes between them.
    EXPECT_EQ(body(local(prefix + "seg1.ts")), whole) << "segments are the same on every request";

    // The byte-range playlist addresses the same bytes inside all.ts.
    const std::string ranges = body(local(prefix + "ranges.m3u8"));
    const std::string all = body(local(prefix + "all.ts"));
    EXPECT_EQ(all.size(), bytes);
    // Finds the second tag by searching from one past the first. If there is no tag at all, the
    // inner result plus one wraps to 0, the outer search finds nothing either, and the next line
    // stops the test.
    const size_t at1 = ranges.find("#EXT-X-BYTERANGE:", ranges.find("#EXT-X-BYTERANGE:") + 1);
    ASSERT_NE(at1, std::string::npos);
    // The tag reads length@offset, and the second range starts where the first segment ends. With
    // segments of 564 and 752 bytes it would be 752@564.
    EXPECT_EQ(ranges.substr(at1, ranges.find('\n', at1) - at1),
              "#EXT-X-BYTERANGE:" + std::to_string(whole.size()) + "@" + std::to_string(body(local(prefix + "seg0.ts")).size()));
}

TEST_F(DemoServiceTest, TheBrokenMovieLosesItsSecondSegmentAndSportClipsPlayFromByteRanges) {
    // The id is computed from kind and index, the same way the catalogue does it, so no details
    // request is needed to find the stream.
    const std::string broken = DemoCatalogue::hashId(DemoCatalogue::mediaId("movie", DemoCatalogue::kBrokenMovieIndex));
    EXPECT_EQ(get("/hls/" + broken + "/seg0.ts")->status, 200);
    // Only the middle one of these three requests fails, so the stream breaks during play and not
    // at its start.
    EXPECT_EQ(get("/hls/" + broken + "/seg1.ts")->status, 404);
    EXPECT_EQ(get("/hls/" + broken + "/seg2.ts")->status, 200);
    const Value urls = json("/plk/?hashid=" + DemoCatalogue::hashId(DemoCatalogue::mediaId("sport", 1)));
    EXPECT_TRUE(textAt(urls[0], "url").value_or("").ends_with("/ranges.m3u8"));
}

TEST_F(DemoServiceTest, UnknownAddressesAnswer404WithTheFailEnvelope) {
    const std::string hash = DemoCatalogue::hashId("10001");
    // Besides unknown names, the list holds near misses of good addresses: a media id or a segment
    // number with a leading zero, a segment past the end, a known kind of picture with another
    // extension, and an escaped slash. Numbers must match in their exact spelling, so 010001 is
    // not 10001.
    for (const std::string& path : std::vector<std::string>{"/nothing", "/?" + kClient, "/media/?" + kClient + "&mid=99999",
                                   "/media/?" + kClient + "&mid=010001", "/list/?" + kClient + "&type=opera",
                                   "/rank?" + kClient + "&mtype=movie&rank=year", "/plk/?hashid=" + std::string(32, '0'),
                                   "/hls/" + hash + "/seg12.ts", "/hls/" + hash + "/seg01.ts", "/hls/" + hash + "/x.m3u8",
                                   "/pic/poster_12.png", "/pic/poster_1.jpg", "/pic/..%2Fetc", "/ecom_mobile/steal",
                                   "/api/downloaddata.php"}) {
        SCOPED_TRACE(path);
        auto r = get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
        // Parsed here and not with `json`, which would demand status 200 and "succ".
        auto v = platform::value::parseJSON(r->body);
        ASSERT_TRUE(v);
        EXPECT_EQ(textAt(*v, "return"), "fail");
    }
    // The method counts as well: posting a form to a catalogue path gets no list.
    auto posted = http->Post("/list/", "x=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 404);
}

TEST_F(DemoServiceTest, BeaconsPushRequestsAndFeedbackAreAcceptedAndLogged) {
    // The parameters that the three beacon addresses below have in common.
    const std::string head = "dev=Phone_6.0_x86.64&mac=AA:BB:CC:DD:EE:FF&ver=1.1.3.2&nt=1";
    for (const std::string& path : std::vector<std::string>{"/ecom_mobile/bootstrap?" + head + "&btype=1&btime=1500.000000&ok=1&jk=1110",
                                   "/ecom_mobile/ubsearch?" + head + "&keyword=%E9%95%BF&page=1&result=1&jk=1110",
                                   "/ecom_mobile/ubmediacategory?" + head + "&mid=10001&hid=x&channel=movie&condition=&type=1&sid=1110",
                                   "/api/regist.php?deviceid=AA:BB:CC:DD:EE:FF&devicetoken=%3C0a1b2c3d%2004050607%3E&os_type=Phone"
                                   "&sys_ver=6.0&hardware_info=x86.64&cli_ver=1.1.3.2",
                                   "/api/reset_badge.php?devicetoken=%3C0a1b2c3d%3E"})
        EXPECT_EQ(get(path)->status, 200) << path;
    auto feedback = http->Post("/api/tirn_feedback?ver=1.1.3.2&cli=iphone&dev=Phone&nt=1&jk=1110", "content=%E5%A5%BD",
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->status, 200);

    auto log = service.requestLog();
    // Five GET requests and one POST, logged in the order they were sent. Fatal, because the
    // entries are indexed below.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].path, "/ecom_mobile/bootstrap");
    EXPECT_EQ(log[0].queryValue("btime"), "1500.000000");
    // Query values are logged unescaped, while the body at the end of this test stays exactly as
    // it was sent.
    EXPECT_EQ(log[1].queryValue("keyword"), "长");
    EXPECT_EQ(log[2].queryValue("sid"), "1110");
    EXPECT_EQ(log[3].path, "/api/regist.php");
    // The device token arrives with escaped angle brackets and space, and all three must come back
    // as plain characters.
    EXPECT_EQ(log[3].queryValue("devicetoken"), "<0a1b2c3d 04050607>");
    EXPECT_EQ(log[4].path, "/api/reset_badge.php");
    EXPECT_EQ(log[5].method, "POST");
    EXPECT_EQ(log[5].queryValue("jk"), "1110");
    EXPECT_EQ(log[5].body, "content=%E5%A5%BD");
}

// Sends 20 bodies of 200 KiB, about 4 MB in all. Two limits apply: each entry keeps only the start
// of its body, and all kept bodies together stay below a total.
TEST_F(DemoServiceTest, TheLogKeepsABoundedAmountOfBodies) {
    const std::string big(200 * 1024, 'b');
    for (int i = 0; i < 20; ++i) {
        auto posted = http->Post(("/api/tirn_feedback?n=" + std::to_string(i)).c_str(), big, "text/plain");
        ASSERT_TRUE(posted);
    }
    auto log = service.requestLog();
    size_t bytes = 0;
    for (const auto& entry : log) {
        // Compares with the start of the sent body, so an entry must be cut at exactly the limit
        // and must not be emptied.
        EXPECT_EQ(entry.body, big.substr(0, DemoService::kLogBodyLimit));
        bytes += entry.body.size();
    }
    EXPECT_LE(bytes, DemoService::kLogBodyBytes);
    ASSERT_FALSE(log.empty());
    // The newest request must still be there, while the smaller count below shows that the total
    // is held by dropping whole entries.
    EXPECT_EQ(log.back().queryValue("n"), "19");
    EXPECT_LT(log.size(), 20u);
}

TEST_F(DemoServiceTest, ListensOnLoopbackOnlyAndFreesItsPortOnStop) {
    EXPECT_EQ(service.baseUrl(), "http://127.0.0.1:" + std::to_string(service.port()));
    DemoService second;
    // A failed start leaves `second` usable: the same object starts on this port at the end of the
    // test.
    EXPECT_FALSE(second.start(service.port())) << "the port is taken";
    // Read before the stop, since the checks that follow need the number the service had while it
    // ran.
    const int port = service.port();
    service.stop();
    EXPECT_FALSE(service.isRunning());
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/"));
    EXPECT_TRUE(second.start(port));
}

// A port that nothing listens on now.
int freePort() {
    // The probe takes a free port and gives it back when it is destroyed on return; the number is
    // copied out before that.
    DemoService probe;
    EXPECT_TRUE(probe.start());
    return probe.port();
}

std::string keptPort(const platform::test::TempDir& home) {
    // The placeholder tells a home without a port file from one whose file is empty.
    return platform::Files::read(home.path() / DemoService::kPortFileName).value_or("(none)");
}

TEST(DemoServiceConsole, StartsOnlyWithoutACatalogueServerAndFillsTheAddressesLeftOpen) {
    platform::test::TempDir home;
    platform::Settings settings;
    // Set beforehand to show that an address already filled in survives, while the five left empty
    // receive the service's own.
    settings.statServer = "http://stat.example";
    auto demo = DemoService::startForConsole(settings, home.path(), 0);
    ASSERT_TRUE(demo);
    EXPECT_TRUE(demo->isRunning());
    for (const std::string* address : {&settings.catalogueServer, &settings.updateServer, &settings.pushServer,
                                       &settings.feedbackServer, &settings.partnerServer})
        EXPECT_EQ(*address, demo->baseUrl());
    EXPECT_EQ(settings.statServer, "http://stat.example");

    platform::test::TempDir other;
    platform::Settings configured;
    configured.catalogueServer = "http://catalogue.example:80";
    // A configured catalogue server means no demo service: the result is null, the other addresses
    // stay empty, and the home gets no port file.
    EXPECT_FALSE(DemoService::startForConsole(configured, other.path()));
    EXPECT_TRUE(configured.updateServer.empty());
    EXPECT_EQ(keptPort(other), "(none)");
}

// A home folder keeps its address across runs: a new home takes the default
// port and keeps it; a taken default gives a new home a free port, which it
// keeps from then on; a home whose own port is taken serves this run from a
// free one and keeps its own. Each start says where it listens in one line.
TEST(DemoServiceConsole, AHomeKeepsItsAddressAcrossRuns) {
    // Plays the part of the default port, so the test does not depend on a fixed number being free
    // on this machine.
    const int port = freePort();
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    platform::test::TempDir home;
    // One console start with fresh settings. The caller holds the returned service and with it the
    // port, so keeping or resetting the pointer decides which ports are taken for the next run.
    auto run = [&](const platform::test::TempDir& folder, std::string& said) {
        platform::Settings settings;
        // Capturing ends before the expectations, so `said` holds just what the start wrote and
        // can be compared as a whole.
        testing::internal::CaptureStderr();
        auto demo = DemoService::startForConsole(settings, folder.path(), port);
        said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(demo);
        EXPECT_EQ(settings.catalogueServer, demo ? demo->baseUrl() : "");
        return demo;
    };
    std::string said;
    auto first = run(home, said);
    EXPECT_EQ(first->baseUrl(), address);
    EXPECT_EQ(said, "kelvaro: the demo catalogue service is on " + address + "\n");
    // The file holds the number and a line break, nothing else.
    EXPECT_EQ(keptPort(home), std::to_string(port) + "\n");

    // While the first runs, a new home finds the default taken.
    platform::test::TempDir second;
    auto other = run(second, said);
    ASSERT_NE(other->port(), port);
    EXPECT_EQ(said, "kelvaro: port " + std::to_string(port) + " is taken; the demo catalogue service is on " +
                        other->baseUrl() + "\n");
    EXPECT_EQ(keptPort(second), std::to_string(other->port()) + "\n");

    // The first home's next run, while its port is still taken.
    auto again = run(home, said);
    EXPECT_NE(again->port(), port);
    EXPECT_EQ(said, "kelvaro: this home's port " + std::to_string(port) + " is taken; the demo catalogue service is on " +
                        again->baseUrl() + " for this run\n");
    // The port of this run is a substitute, so it must not replace the one the home has kept.
    EXPECT_EQ(keptPort(home), std::to_string(port) + "\n");

    // Each home back on its own port.
    first.reset();
    again.reset();
    // Read while the service still exists, since the next line destroys it.
    const int secondPort = other->port();
    other.reset();
    // The returned service is a temporary that ends with this statement, so the default port is
    // free again before the next run.
    EXPECT_EQ(run(home, said)->baseUrl(), address);
    // The default port is free now, yet the second home returns to the one it kept; otherwise its
    // address would change between runs.
    EXPECT_EQ(run(second, said)->port(), secondPort);

    // A kept port that is no port counts as none.
    platform::test::TempDir garbled;
    garbled.write(DemoService::kPortFileName, "http://x\n");
    EXPECT_EQ(run(garbled, said)->port(), port);
    // The unreadable entry is replaced, so the home has a proper port from the next run on.
    EXPECT_EQ(keptPort(garbled), std::to_string(port) + "\n");
}

}  // namespace
}  // namespace demo
