// KelvaroJSONParser: turns the body text of each kind of catalogue answer into
// its records. Stateless; class operations only, safe on any thread.
//
// Every operation answers nothing (nullptr or an empty optional) for an absent
// body, a body that is not JSON, an answer whose "return" is not "succ", and a
// value of the wrong JSON type anywhere in what it reads: no half-filled record
// is ever answered. Two differ: the version check answers a record with empty
// fields for a body that is not JSON, and the play-address answer falls back to
// its "playlist" form. Deeply nested bodies count as unreadable.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroDownloadItem.h"
#include "Service/KelvaroFocus.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaSearchResults.h"
#include "Service/KelvaroMediaUrl.h"
#include "Service/KelvaroRank.h"
#include "Service/KelvaroRecommendationChannel.h"
#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "platform/foundation/Value.h"

class KelvaroJSONParser {
public:
    using Body = std::optional<std::string>;

    // The catalogue envelope: the "data" member of an answer whose "return" is
    // "succ"; nothing when the body is absent, too deep, not JSON, fails the
    // envelope or has no "data" (or a null one).
    static std::optional<platform::Value> payloadOfResponse(const Body& body);

    // Focus list: "data" is a list of {"mid", "image"}.
    static std::optional<std::vector<std::shared_ptr<KelvaroFocus>>> parseKelvaroFocusFromResponse(const Body& body);
    // Comment page: "data" is {"num", "pagenum", "content": [comment]}.
    static std::shared_ptr<KelvaroComments> parseKelvaroCommentsItems(const Body& body);
    // Recommendation lists: "data" is [{"type_title", "media_list": [tile]}].
    static std::optional<std::vector<std::shared_ptr<KelvaroRecommendationChannel>>>
    parseKelvaroRecommendationFromResponse(const Body& body);
    // Media detail: a KelvaroMediaMovie, KelvaroMediaTV or KelvaroMediaVariety by
    // "data"."mtype"; nothing for any other kind.
    static std::shared_ptr<KelvaroMediaCommon> parseKelvaroMediaFromResponse(const Body& body);
    // Channel page: "data" is {"num", "pagenum", "lists": [tile]}.
    static std::shared_ptr<KelvaroChannelItems> parseKelvaroChannelItems(const Body& body);
    // Channel filter menu: "data" is {"sort": [group key], "content": {key: group}}.
    static std::shared_ptr<KelvaroChannelMenu> parseKelvaroChannelMenu(const Body& body);
    // Search tips: "data" is a list of texts.
    static std::optional<std::vector<std::string>> parseSearchTips(const Body& body);
    // Search page: "data" is {"num", "pagenum", "lists": [hit]}.
    static std::shared_ptr<KelvaroMediaSearchResults> parseSearchResults(const Body& body);
    // Play-link resolution: the envelope's "data" list of {"url", "size"} (which
    // may be empty), else the "urls" of the first entry of a top-level "playlist".
    static std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>> parsePlayOrDownloadUrls(const Body& body);
    // Version check, without envelope: {"flag", "version", "url", "info"}.
    static std::shared_ptr<KelvaroUpdateSoftwareUrl> parseUpdateSoftWareUrl(const Body& body);
    // Feedback address: the "data" value as it is.
    static std::optional<platform::Value> parseFeedBackUrl(const Body& body);
    // Rank list: "data" is [{"name", "mediaid", "watch_num", "trend"}].
    static std::optional<std::vector<std::shared_ptr<KelvaroRank>>> parseRank(const Body& body);
    // Download item: {"return", "urls", "attr": {"size", "name"}}, beside "return".
    static std::shared_ptr<KelvaroDownloadItem> parseKelvaroDownloadItem(const Body& body);
    // Stills page: the "data" object as it is ({"num", "content": [...]}).
    static std::optional<platform::Value> parseMovieStillsFromResponse(const Body& body);
};
