// The demo service's sample catalogue, generated in code and the same on every
// run: six channels ("movie", "tv", "cartoon", "variety", "entertainments",
// "sport") of 60 items each, with Chinese titles, people, plots, filter menus,
// rank lists, search hits and tips, media details of every kind with their
// episodes or issues, stills (a middle and a large picture each; the third
// still's pictures are missing from the server) and comments, and one HLS item
// (playlist and segments of real video, see DemoVideo) for every playable
// movie, episode, issue and clip. Two movies misbehave on purpose: the last
// but one's second segment answers 404 (kBrokenMovieIndex) and the last one's
// segments come slowly (kSlowMovieIndex). The first tv series' segments come
// at a walking pace (kPacedSegmentDelaySeconds), so its downloads can be
// watched. Sport clips play from a playlist of byte ranges.
//
// Ids: the items of a channel are numbered from its base (movie 10001, tv
// 20001, cartoon 30001, variety 40001, entertainments 50001, sport 60001) up to
// base + 59. Every playable item has a 32-character lower-case hexadecimal
// hash id; episodes and issues carry the media id of their series. The first
// tv series has 40 episodes, the others 12, cartoons 8; a variety show has six
// issues named by their date in brackets followed by their guests. Every address an answer holds starts with the base address given
// at construction.
//
// Each answer operation returns the whole JSON body the client reads
// ({"return": "succ", "data": ...} where the catalogue API has an envelope),
// or nothing for an id or kind the catalogue does not hold. Immutable after
// construction (the video is encoded on first use and kept), so safe from any
// thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "tools/demo/DemoVideo.h"

namespace demo {

class DemoCatalogue {
public:
    // Query parameters of a request, decoded; the first value of a repeated key.
    using Query = std::map<std::string, std::string, std::less<>>;

    static constexpr int kItemsPerChannel = 60;
    static constexpr int kDefaultPageSize = 20;
    // The items of an unfiltered channel list (two full pages and a partial one).
    static constexpr int kChannelListItems = 45;
    // The version the demo offers in its version check.
    static constexpr const char* kLatestVersion = "1.1.3.2";

    // The movies that misbehave (item indexes in the "movie" channel).
    static constexpr int kBrokenMovieIndex = kItemsPerChannel - 2;
    static constexpr int kSlowMovieIndex = kItemsPerChannel - 1;
    // How long each segment of the slow movie waits before it is answered.
    static constexpr double kSlowSegmentDelaySeconds = 6.0;
    // How long each segment of the first tv series waits, so that its
    // downloads can be watched progressing.
    static constexpr double kPacedSegmentDelaySeconds = 1.0;

    // The video is kept in `videoFolder`.
    explicit DemoCatalogue(std::string baseUrl, std::filesystem::path videoFolder = DemoVideo::defaultCacheFolder());
    ~DemoCatalogue();

    const std::string& baseUrl() const { return baseUrl_; }

    // The channel types, in home-page order.
    static const std::vector<std::string>& channelTypes();
    // The media id of item `index` (0-based) of a channel type; empty for an
    // unknown type or an index out of range.
    static std::string mediaId(std::string_view type, int index);
    // The hash id of a playable item, from the text that names it.
    static std::string hashId(std::string_view key);

    platform::Value focus() const;
    // "type" (or "videotype"), "order", "page" (1 when absent), "pagesize"
    // (20 when absent) and filter keys ("cate", "region", "year"; "0" or empty
    // means any). Without filters a list holds the first kChannelListItems
    // of the order; the sport channel's order "nt" holds none. Nothing for an
    // unknown type.
    std::optional<platform::Value> channelPage(const Query& query) const;
    std::optional<platform::Value> channelMenu(std::string_view type) const;
    // "mtype" (a channel type) and "rank" ("day", "week" or "all").
    std::optional<platform::Value> rankList(const Query& query) const;
    // "key", "page", "pagesize": the movies, tv series, cartoons and variety
    // shows whose title or actors' or presenters' names hold the key; a
    // kind's name ("电影") finds the first kChannelListItems of that kind; an
    // empty key or one nothing holds finds nothing. So "长风" finds 6,
    // "赵文博" (an actor) 7 and "电影" 45.
    platform::Value searchResults(const Query& query) const;
    // The titles that hold the text (at most 10); the hot words for an absent
    // or empty text.
    platform::Value searchTips(const std::optional<std::string>& text) const;
    std::optional<platform::Value> mediaDetail(std::string_view mid) const;
    // Stills and comments of the media "id", by "page" and "pagesize".
    std::optional<platform::Value> stills(const Query& query) const;
    std::optional<platform::Value> comments(const Query& query) const;
    // Play-link and download-item resolution of a hash id.
    std::optional<platform::Value> playUrls(std::string_view hashId) const;
    std::optional<platform::Value> downloadItem(std::string_view hashId) const;
    // The version check (no envelope): "prompt" for a client older than kLatestVersion.
    platform::Value versionCheck(std::string_view clientVersion) const;
    platform::Value feedbackAddress() const;

    // The HLS media playlist of a hash id by name: "index.m3u8" names the
    // segments relative ("seg0.ts", "seg1.ts", ...), "ranges.m3u8" addresses
    // them as byte ranges of "all.ts".
    std::optional<std::string> playlist(std::string_view hashId, std::string_view name = kPlaylistName) const;
    // The file of one named segment of a hash id (or of "all.ts").
    std::optional<std::filesystem::path> segmentFile(std::string_view hashId, std::string_view name) const;
    static constexpr const char* kPlaylistName = "index.m3u8";
    static constexpr const char* kByteRangePlaylistName = "ranges.m3u8";
    // What a segment request of the hash id meets: nothing, a 404 or a delay.
    enum class SegmentFault { None, Missing, Slow, Paced };
    SegmentFault segmentFault(std::string_view hashId, std::string_view name) const;

    // The play link, the download-resolution address and the playlist address of a hash id.
    std::string playLink(std::string_view hashId) const;
    std::string downloadAddress(std::string_view hashId) const;
    std::string playlistAddress(std::string_view hashId, std::string_view name = kPlaylistName) const;

private:
    // One catalogue entry; its texts are made from these numbers.
    struct Item {
        int channel = 0;  // index into channelTypes()
        int index = 0;    // 0 .. kItemsPerChannel - 1
        std::string mid;
        std::string name;
        int year = 0;
        int region = 0;  // 0 .. 3
        int cate = 0;    // 0 .. 4
        int karmaTenths = 0;
        int votes = 0;
        uint64_t seed = 0;
    };
    struct Playable {
        std::string name;
        std::string label;  // drawn in the picture
        uint32_t seed = 0;
        int segments = 0;
        SegmentFault fault = SegmentFault::None;
        bool byteRanges = false;  // resolved to the byte-range playlist
    };

    const Item* findItem(std::string_view mid) const;
    const Playable* findPlayable(std::string_view hashId) const;
    Playable& addPlayable(const std::string& hashId, std::string name, std::string label, int segments);
    std::shared_ptr<const DemoVideo::Stream> video(std::string_view hashId, const Playable& playable) const;
    std::vector<const Item*> ordered(int channel, std::string_view order) const;
    platform::Value tile(const Item& item) const;
    platform::Value searchHit(const Item& item) const;
    platform::Value episode(const Item& item, const std::string& hashId, const std::string& mid,
                            const std::string& taskName) const;
    std::string picture(std::string_view kind, const Item& item, unsigned salt = 0) const;

    std::string baseUrl_;
    std::vector<Item> items_;
    std::map<std::string, Playable, std::less<>> playables_;
    std::unique_ptr<DemoVideo> video_;
};

}  // namespace demo
