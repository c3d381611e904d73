// KelvaroJSONParser: the envelope test and one reader per kind of answer.
#include "Service/KelvaroJSONParser.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "Service/KelvaroJsonReader.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"

using namespace platform;

namespace {

using Body = KelvaroJSONParser::Body;

// Real answers nest a few levels; far deeper text is refused before parsing so
// that copying or printing the value can never exhaust the stack.
constexpr int kMaxNesting = 256;

// Takes a reply body through a depth check, JSON parsing and the envelope test, then fills records
// from the tree. withPayload runs that path for answers whose content sits in "data"; the
// play-address, version and download readers call guarded directly because their members can lie
// outside it. The lambdas fill records without testing each read: KelvaroJsonReader remembers a
// failure, and ok() decides at the end whether the result is answered. The parsed tree lives only
// during the call, so a result must not keep pointers into it.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the comparison, so with a limit of 256 the 256th open
            // bracket passes and the 257th is refused.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // Only the depth is judged here. Unbalanced or mismatched brackets can still give true and are
    // left to the JSON parser.
    return true;
}

// The body read as JSON; nothing when absent, too deep or not JSON.
std::optional<Value> readBody(const Body& body) {
    // The depth test must come before parseJSON, since its purpose is to keep a deep tree from
    // being built at all.
    if (!body || !nestingWithin(*body, kMaxNesting)) return std::nullopt;
    return value::parseJSON(*body);
}

// Separate from payloadOf because the download answer needs this verdict but keeps its members
// beside "return", with no "data".
bool isSucc(const Value& root) { return value::textAt(root, "return") == "succ"; }

// The envelope test: the "data" member of an answer whose "return" is "succ";
// nullptr otherwise or when "data" is missing or null.
const Value* payloadOf(const Value& root) {
    if (!isSucc(root)) return nullptr;
    const Value* data = value::find(root, "data");
    // A null "data" counts as missing, which also sends the play-address reader on to its
    // "playlist" form.
    return data && !data->is_null() ? data : nullptr;
}

// Runs `read` and turns anything it throws into nothing.
template <class F>
auto guarded(F read) -> decltype(read()) {
    try {
        return read();
    } catch (...) {
        // The empty braces give the result type's empty value: nullptr for a shared_ptr, a
        // disengaged optional otherwise. A type used with guarded therefore has to have an empty
        // state that means "no answer".
        return {};
    }
}

// Reads an enveloped answer: `fill(reader, data)` builds the result, which is
// answered only when the reader met no wrong type.
template <class F>
auto withPayload(const Body& body, F fill)
    -> decltype(fill(std::declval<KelvaroJsonReader&>(), std::declval<const Value&>())) {
    using Result = decltype(fill(std::declval<KelvaroJsonReader&>(), std::declval<const Value&>()));
    return guarded([&]() -> Result {
        // root owns the tree that data points into, so it has to stay alive until fill has
        // returned.
        auto root = readBody(body);
        const Value* data = root ? payloadOf(*root) : nullptr;
        if (!data) return Result{};
        KelvaroJsonReader r;
        Result result = fill(r, *data);
        // Checked only after fill has finished, because a failed read does not stop the filling.
        // One wrong type in the last record of a list drops the whole answer, including the
        // records already built.
        if (!r.ok()) return Result{};
        return result;
    });
}

// One record per object of a list, in order; an element that is no object
// fails the reader.
template <class F>
auto recordsOf(KelvaroJsonReader& r, const Value* list, F make) -> std::vector<decltype(make(std::declval<const Value&>()))> {
    std::vector<decltype(make(std::declval<const Value&>()))> out;
    // A missing list gives no records without failing the reader, so an absent "content" or
    // "lists" reads as an empty page.
    if (!list || !r.requireList(*list)) return out;
    out.reserve(list->size());
    for (const Value& e : *list) {
        // The records built so far are dropped, and the flag set by requireObject makes the caller
        // discard the entire answer.
        if (!r.requireObject(e)) return {};
        out.push_back(make(e));
    }
    return out;
}

// A payload that must itself be a list of records.
template <class F>
auto recordListOf(KelvaroJsonReader& r, const Value& data, F make)
    -> std::optional<std::vector<decltype(make(std::declval<const Value&>()))>> {
    // Tested here as well as in recordsOf so that the two outcomes differ: a payload that is no
    // list gives nothing, while an empty list gives an engaged optional holding an empty vector.
    if (!r.requireList(data)) return std::nullopt;
    return recordsOf(r, &data, make);
}

// A tile; the recommendation answer carries no play addresses.
std::shared_ptr<KelvaroRecommendationItem> tileOf(KelvaroJsonReader& r, const Value& e, bool withPlayAddresses) {
    auto item = std::make_shared<KelvaroRecommendationItem>();
    item->setMid(r.text(e, "mid"));
    item->setPic(r.text(e, "pic"));
    item->setName(r.text(e, "name"));
    item->setTinf(r.text(e, "tinf"));
    item->setVinf(r.text(e, "vinf"));
    // When the flag is false the two members are not read at all, so a wrong type in them cannot
    // fail the recommendation answer.
    if (withPlayAddresses) {
        item->setPurl(r.text(e, "purl"));
        item->setMpurl(r.text(e, "mpurl"));
    }
    return item;
}

// Used for a group's own options and for the per-region lists. A null list pointer gives an empty
// vector, which lets callers pass the result of r.list directly.
std::vector<std::shared_ptr<KelvaroChannelMenuItem>> menuItemsOf(KelvaroJsonReader& r, const Value* list) {
    return recordsOf(r, list, [&](const Value& e) {
        auto item = std::make_shared<KelvaroChannelMenuItem>();
        item->setKey(r.text(e, "key"));
        item->setTitle(r.text(e, "title"));
        return item;
    });
}

// A search hit's name list: at most the first three, joined by one blank;
// nothing for an empty or missing list.
std::optional<std::string> firstThreeJoined(const std::optional<std::vector<std::string>>& names) {
    // Without names the field stays unset instead of holding an empty text.
    if (!names || names->empty()) return std::nullopt;
    return KelvaroMediaCommon::componentsInArrayWithJoinedStringFromIndexToIndex(*names, " ", 0, 3);
}

}  // namespace

// An entry without "mid" or "image" is kept with that field unset; only a wrong type drops the
// list.
std::optional<std::vector<std::shared_ptr<KelvaroFocus>>> KelvaroJSONParser::parseKelvaroFocusFromResponse(
    const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        return recordListOf(r, data, [&](const Value& e) {
            auto focus = std::make_shared<KelvaroFocus>();
            focus->setMid(r.text(e, "mid"));
            focus->setPicture(r.text(e, "image"));
            return focus;
        });
    });
}

std::shared_ptr<KelvaroComments> KelvaroJSONParser::parseKelvaroCommentsItems(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        auto page = std::make_shared<KelvaroComments>();
        // A missing counter reads as 0 and does not fail the page, whereas a value that cannot be
        // read as a 32-bit integer does.
        page->setNum(r.integer(data, "num"));
        page->setPagenum(r.integer(data, "pagenum"));
        page->setContent(recordsOf(r, r.list(data, "content"), [&](const Value& e) {
            auto comment = std::make_shared<KelvaroComment>();
            comment->setCtime(r.text(e, "ctime"));
            comment->setContent(r.text(e, "content"));
            comment->setUhpic(r.text(e, "uhpic"));
            comment->setUname(r.text(e, "uname"));
            comment->setScore(r.text(e, "score"));
            comment->setStars(r.text(e, "stars"));
            return comment;
        }));
        return page;
    });
}

std::optional<std::vector<std::shared_ptr<KelvaroRecommendationChannel>>>
KelvaroJSONParser::parseKelvaroRecommendationFromResponse(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        return recordListOf(r, data, [&](const Value& e) {
            auto channel = std::make_shared<KelvaroRecommendationChannel>();
            channel->setType_title(r.text(e, "type_title"));
            // A channel without "media_list" stays in the answer with no tiles.
            channel->setMedia_list(recordsOf(r, r.list(e, "media_list"),
                                             [&](const Value& tile) { return tileOf(r, tile, false); }));
            return channel;
        });
    });
}

std::shared_ptr<KelvaroMediaCommon> KelvaroJSONParser::parseKelvaroMediaFromResponse(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) -> std::shared_ptr<KelvaroMediaCommon> {
        // This reader sees only "mtype". The record constructors get the payload without it, so
        // the ok() test in withPayload does not cover what they read.
        auto mtype = r.text(data, "mtype");
        if (mtype == "movie") return KelvaroMediaMovie::initWithJsonDic(data);
        if (mtype == "tv" || mtype == "cartoon") return KelvaroMediaTV::initWithJsonDic(data);
        if (mtype == "variety") return KelvaroMediaVariety::initWithJsonDic(data);
        // Reached for a missing "mtype" too, since an unset optional equals none of the texts
        // above.
        return nullptr;
    });
}

std::shared_ptr<KelvaroChannelItems> KelvaroJSONParser::parseKelvaroChannelItems(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        auto page = std::make_shared<KelvaroChannelItems>();
        page->setNum(r.integer(data, "num"));
        page->setPagenum(r.integer(data, "pagenum"));
        // Channel tiles are read with their play addresses, unlike those of the recommendation
        // answer.
        page->setLists(recordsOf(r, r.list(data, "lists"), [&](const Value& e) { return tileOf(r, e, true); }));
        return page;
    });
}

// Builds the groups in the order of "sort", looking each key up in "content". A group may also
// carry a mapping from region key to its own option list; the keys for that come from the "region"
// group, which is therefore located before the loop, wherever it stands in "sort".
std::shared_ptr<KelvaroChannelMenu> KelvaroJSONParser::parseKelvaroChannelMenu(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) -> std::shared_ptr<KelvaroChannelMenu> {
        const Value* sort = r.list(data, "sort");
        const Value* content = r.object(data, "content");
        // The region keys, in the order of the "region" group's options.
        const Value* region = content ? r.object(*content, "region") : nullptr;
        const Value* regionList = region ? r.list(*region, "list") : nullptr;

        std::vector<std::shared_ptr<KelvaroChannelMenuGroup>> groups;
        if (sort) {
            for (const Value& entry : *sort) {
                auto typeKey = r.textValue(entry);
                const Value* groupObj = typeKey && content ? r.object(*content, *typeKey) : nullptr;
                // A null entry in "sort", or a key that "content" lacks, skips just that group. An
                // entry or group of the wrong type also lands here, but it has set the reader's
                // flag, so the whole menu is dropped at the end.
                if (!groupObj) continue;
                auto group = std::make_shared<KelvaroChannelMenuGroup>();
                group->setType_key(typeKey);
                group->setType_title(r.text(*groupObj, "type_title"));
                group->setList(menuItemsOf(r, r.list(*groupObj, "list")));
                if (const Value* mapping = r.object(*groupObj, "mapping")) {
                    KelvaroChannelMenuGroup::RegionMapping byRegion;
                    if (regionList) {
                        // Walks the region options, not the members of "mapping", so each listed
                        // region gets an entry. With regions "a" and "b" and a mapping that holds
                        // only "a", byRegion has a's items under "a" and an empty list under "b";
                        // a mapping key that is no listed region is ignored.
                        for (const Value& regionEntry : *regionList) {
                            auto regionKey = r.requireObject(regionEntry) ? r.text(regionEntry, "key") : std::nullopt;
                            if (!regionKey) {
                                // A missing key is no failure to r.text, so it is marked by hand:
                                // without a key the region cannot be matched to its options.
                                r.fail();
                                return nullptr;
                            }
                            byRegion[*regionKey] = menuItemsOf(r, r.list(*mapping, *regionKey));
                        }
                    }
                    // Set even when there is no region list, in which case the map is empty.
                    group->setRegion_cate_mapping(std::move(byRegion));
                }
                // A group without options is left out of the menu. Its mapping has been read by
                // then, so a wrong type in it still fails the answer.
                if (!group->list().empty()) groups.push_back(std::move(group));
            }
        }
        auto menu = std::make_shared<KelvaroChannelMenu>();
        menu->setMenuGroup(std::move(groups));
        return menu;
    });
}

std::optional<std::vector<std::string>> KelvaroJSONParser::parseSearchTips(const Body& body) {
    // An empty list is a valid answer with no tips, while one null or nested element makes the
    // whole list unusable.
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) { return r.texts(data); });
}

std::shared_ptr<KelvaroMediaSearchResults> KelvaroJSONParser::parseSearchResults(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        auto page = std::make_shared<KelvaroMediaSearchResults>();
        page->setNum(r.integer(data, "num"));
        page->setPagenum(r.integer(data, "pagenum"));
        page->setLists(recordsOf(r, r.list(data, "lists"), [&](const Value& e) {
            auto hit = std::make_shared<KelvaroMediaSearchResultItem>();
            hit->setMid(r.text(e, "mid"));
            hit->setMtype(r.text(e, "mtype"));
            hit->setCname(r.text(e, "cname"));
            hit->setEname(r.text(e, "ename"));
            auto onames = r.textList(e, "oname");
            // Only the first name is kept, and an empty or missing list leaves the field unset.
            // textList has read every element before that, so a bad later one still fails the
            // page.
            if (onames && !onames->empty()) hit->setOname(onames->front());
            hit->setPicture(r.text(e, "picture"));
            hit->setYear(r.text(e, "year"));
            hit->setKarma(r.text(e, "karma"));
            hit->setDirector(r.text(e, "director"));
            hit->setLactor(firstThreeJoined(r.textList(e, "lactor")));
            hit->setCompere(firstThreeJoined(r.textList(e, "compere")));
            hit->setCountry(r.text(e, "country"));
            hit->setPlots(r.text(e, "plots"));
            hit->setVinf(r.text(e, "vinf"));
            hit->setPoster(r.text(e, "poster"));
            hit->setVotenum(r.text(e, "votenum"));
            return hit;
        }));
        return page;
    });
}

// Chooses between two forms of answer by whether payloadOf finds a payload. The bare form is tried
// when "return" is not "succ" or "data" is missing or null. An empty "data" list counts as a
// payload and gives an empty result, and a "data" of the wrong type gives nothing; neither falls
// back to "playlist".
std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>> KelvaroJSONParser::parsePlayOrDownloadUrls(
    const Body& body) {
    using Urls = std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>>;
    return guarded([&]() -> Urls {
        auto root = readBody(body);
        if (!root) return std::nullopt;
        KelvaroJsonReader r;
        Urls urls;
        if (const Value* data = payloadOf(*root)) {
            // The enveloped form: [{"url", "size"}].
            if (!r.requireList(*data)) return std::nullopt;
            urls = recordsOf(r, data, [&](const Value& e) {
                auto url = std::make_shared<KelvaroMediaUrl>();
                url->setUrl(r.text(e, "url"));
                // A missing size becomes 0; one that cannot be read also yields 0 here, but fails
                // the reader.
                url->setSize(r.number(e, "size").value_or(0.0f));
                return url;
            });
        } else {
            // The bare form: the "urls" texts of the first "playlist" entry.
            const Value* playlist = r.list(*root, "playlist");
            // The empty test has to precede front(), which needs at least one element. Only the
            // first playlist entry is looked at.
            if (!playlist || playlist->empty() || !r.requireObject(playlist->front())) return std::nullopt;
            // Engages the result before the loop, so an entry without "urls" gives an empty list
            // and not nothing.
            urls.emplace();
            // value_or returns a vector by value, and the loop keeps it alive until it ends. Its
            // texts belong to nobody else, so they can be moved out.
            for (std::string& text : r.textList(playlist->front(), "urls").value_or(std::vector<std::string>())) {
                auto url = std::make_shared<KelvaroMediaUrl>();
                url->setUrl(std::move(text));
                urls->push_back(std::move(url));
            }
        }
        // guarded only turns exceptions into nothing, so readers that bypass withPayload must test
        // the flag themselves.
        if (!r.ok()) return std::nullopt;
        return urls;
    });
}

// Has three outcomes: no body gives nullptr, a body that is too deep or not JSON gives a record
// with unset fields, and JSON with a wrong type, such as a list at the top, gives nullptr again.
std::shared_ptr<KelvaroUpdateSoftwareUrl> KelvaroJSONParser::parseUpdateSoftWareUrl(const Body& body) {
    return guarded([&]() -> std::shared_ptr<KelvaroUpdateSoftwareUrl> {
        if (!body) return nullptr;
        auto update = std::make_shared<KelvaroUpdateSoftwareUrl>();
        auto root = readBody(body);
        if (!root) return update;  // not JSON: a record whose flag matches nothing
        KelvaroJsonReader r;
        update->setFlag(r.text(*root, "flag"));
        update->setVersion(r.text(*root, "version"));
        update->setUrl(r.text(*root, "url"));
        update->setInfo(r.text(*root, "info"));
        if (!r.ok()) return nullptr;
        return update;
    });
}

std::optional<Value> KelvaroJSONParser::payloadOfResponse(const Body& body) {
    // Wraps a copy, because the tree that data refers to is destroyed when withPayload returns.
    // Nothing is read through the reader, so any non-null value passes whatever its type.
    return withPayload(body, [](KelvaroJsonReader&, const Value& data) { return std::optional<Value>(data); });
}

std::optional<Value> KelvaroJSONParser::parseFeedBackUrl(const Body& body) { return payloadOfResponse(body); }

// The order of the answer is kept, and entries with missing members stay in the list with those
// fields unset.
std::optional<std::vector<std::shared_ptr<KelvaroRank>>> KelvaroJSONParser::parseRank(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        return recordListOf(r, data, [&](const Value& e) {
            auto rank = std::make_shared<KelvaroRank>();
            rank->setName(r.text(e, "name"));
            rank->setMediaid(r.text(e, "mediaid"));
            rank->setWatch_num(r.text(e, "watch_num"));  // a number becomes its decimal text
            rank->setTrend(r.text(e, "trend"));
            return rank;
        });
    });
}

std::shared_ptr<KelvaroDownloadItem> KelvaroJSONParser::parseKelvaroDownloadItem(const Body& body) {
    return guarded([&]() -> std::shared_ptr<KelvaroDownloadItem> {
        auto root = readBody(body);
        // Uses isSucc alone, since "urls" and "attr" are members of the root.
        if (!root || !isSucc(*root)) return nullptr;
        KelvaroJsonReader r;
        auto item = std::make_shared<KelvaroDownloadItem>();
        item->setUrls(r.textList(*root, "urls").value_or(std::vector<std::string>()));
        // The values for an answer without "attr" are set first and replaced only when the object
        // is present.
        item->setSize(-1.0f);
        item->setName(std::string());
        if (const Value* attr = r.object(*root, "attr")) {
            // A missing size inside "attr" is 0, not -1: {"size": 1500} gives 1500, {"size": -5}
            // gives -1, {} gives 0, and no "attr" at all keeps -1.
            float size = r.number(*attr, "size").value_or(0.0f);
            // A negative or non-finite size would pass any free-space check.
            item->setSize(std::isfinite(size) && size >= 0.0f ? size : -1.0f);
            // Replaces the empty text even when "attr" has no "name", leaving the name unset in
            // that case.
            item->setName(r.text(*attr, "name"));
        }
        if (!r.ok()) return nullptr;
        return item;
    });
}

std::optional<Value> KelvaroJSONParser::parseMovieStillsFromResponse(const Body& body) {
    return withPayload(body, [](KelvaroJsonReader& r, const Value& data) {
        // Only the outer shape is checked; the members inside the object are passed on unread.
        return r.requireObject(data) ? std::optional<Value>(data) : std::nullopt;
    });
}
