// ChannelDataCache: the entries' keys and lifetimes, storing and reading them
// as archives, and the refresh of expired entries through the service.
#include "core/ChannelDataCache.h"

#include <algorithm>
#include <array>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroRank.h"
#include "Service/KelvaroService.h"
#include "platform/device/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/DiskCache.h"

using namespace platform;

namespace {

// Keeps catalogue answers on disk under string keys, each with a lifetime, and refills those that
// have run out. A refresh method tests the key of each entry it covers and, when the entry is
// gone, sends a request with this object as the delegate. The answer returns through a providerDid
// method, whose setter stores it under a key built by the same helper. Test, read and write must
// go on sharing that helper, or entries would be requested again at every refresh. Media details
// are stored and read on demand and have no refresh here.
constexpr std::array<const char*, 4> kMainTypes = {"movie", "tv", "cartoon", "variety"};
constexpr std::array<const char*, 2> kEntertainmentTypes = {"entertainments", "sport"};
constexpr std::array<const char*, 3> kRankTypes = {"day", "week", "all"};
constexpr std::array<const char*, 6> kMenuTypes = {"movie", "tv", "cartoon", "variety", "entertainments", "sport"};

// Channel pages and rank lists share this form and one cache: "movie" with rank type "day" gives
// "movie_day". The order keys in the property list must therefore stay different from "day",
// "week" and "all", or a page and a rank list would use the same entry.
std::string pairKey(const std::string& first, const std::string& second) { return first + "_" + second; }
// The fixed ending keeps menus apart from pages and rank lists: "tv" gives "tv_channelMenu".
std::string menuKey(const std::string& channelType) { return channelType + "_channelMenu"; }
std::string mediaKey(const std::string& mediaId) { return "mediaData_" + mediaId; }

// Any type outside kMainTypes, even an unknown one, gets the lifetime of the other channels.
double channelLifetime(const std::string& mediaType) {
    bool main = std::find(kMainTypes.begin(), kMainTypes.end(), mediaType) != kMainTypes.end();
    return main ? ChannelDataCache::kMainChannelLifetime : ChannelDataCache::kOtherChannelLifetime;
}

// The order keys listed under "keys" of a section of rankType.plist.
std::vector<std::string> orderKeys(const Value& orderTypeData, std::string_view section) {
    // A missing section, a missing list and a value that is not an array all leave this empty, so
    // the refresh loops have nothing to do. Elements that are not strings are skipped.
    std::vector<std::string> keys;
    const Value* part = value::find(orderTypeData, section);
    const Value* list = part ? value::find(*part, "keys") : nullptr;
    if (!list || !list->is_array()) return keys;
    for (const auto& key : *list) {
        if (key.is_string()) keys.push_back(key.get<std::string>());
    }
    return keys;
}

// A failed write is only logged and callers are not told, since the cache holds nothing that the
// service could not deliver again.
template <class T>
void store(DiskCache& cache, const std::string& key, const T& value, double lifetime) {
    if (!cache.setObject(key, value, lifetime)) Log::logger()->warn("catalogue cache: could not store {}", key);
}

}  // namespace

// The instance has to be owned by a shared_ptr because the request methods call
// shared_from_this(), which throws for an object without such an owner.
std::shared_ptr<ChannelDataCache> ChannelDataCache::defaultChannelDataCache() {
    // Made and used on the main thread only.
    static const std::shared_ptr<ChannelDataCache> instance = std::make_shared<ChannelDataCache>();
    return instance;
}

ChannelDataCache::ChannelDataCache(std::shared_ptr<DiskCache> cache)
    : cache_(std::move(cache)), kelvaroService_(std::make_shared<KelvaroService>()) {
    // Without the file the channel refresh has nothing to ask for.
    orderTypeData_ = PropertyList::read(Paths::resources() / kRankTypeFile).value_or(Value::object());
}

// Without a cache of its own the object looks up the shared one on every call instead of fixing it
// at construction.
std::shared_ptr<DiskCache> ChannelDataCache::cache() const { return cache_ ? cache_ : DiskCache::shared(); }

// --- channel pages

bool ChannelDataCache::isCacheEffectiveOrderType(const std::string& mediaType, const std::string& orderType) const {
    return cache()->has(pairKey(mediaType, orderType));
}

std::shared_ptr<KelvaroChannelItems> ChannelDataCache::readCacheDataOrderType(const std::string& mediaType,
                                                                              const std::string& orderType) const {
    // An absent entry becomes a null pointer, so callers need only one test.
    return cache()->object<std::shared_ptr<KelvaroChannelItems>>(pairKey(mediaType, orderType)).value_or(nullptr);
}

void ChannelDataCache::setChannelCacheDataMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& page,
                                                             const std::string& mediaType,
                                                             const std::string& orderType) {
    if (!page) return;
    store(*cache(), pairKey(mediaType, orderType), page, channelLifetime(mediaType));
}

void ChannelDataCache::requestChannelDataOrderType(const std::string& mediaType, const std::string& orderType) {
    Value filter = Value::object();
    // No page number is sent and the cache key has none either, so one page is kept for each pair
    // of type and order.
    filter["pagesize"] = kPageSize;
    filter["type"] = mediaType;
    filter["order"] = orderType;
    kelvaroService_->getChannelItemsWithFilterWithDelegate(filter, shared_from_this());
}

// --- hot search words

bool ChannelDataCache::isHottipsCacheEffective() const { return cache()->has(kHottipsKey); }

std::optional<ChannelDataCache::Tips> ChannelDataCache::readHottipsCacheData() const {
    return cache()->object<Tips>(kHottipsKey);
}

void ChannelDataCache::setHottipsCacheData(const std::optional<Tips>& tips) {
    // An absent answer leaves the stored words as they are, while one that is present but empty
    // replaces them.
    if (!tips) return;
    store(*cache(), kHottipsKey, *tips, kHottipsLifetime);
}

// --- rank lists

bool ChannelDataCache::isRankListCacheEffectiveAndRankType(const std::string& mediaType,
                                                           const std::string& rankType) const {
    return cache()->has(pairKey(mediaType, rankType));
}

std::optional<ChannelDataCache::Ranks> ChannelDataCache::readRankListAndRankType(const std::string& mediaType,
                                                                                const std::string& rankType) const {
    auto ranks = cache()->object<Ranks>(pairKey(mediaType, rankType));
    // A list with a null row is not one the cache wrote.
    if (ranks && std::find(ranks->begin(), ranks->end(), nullptr) != ranks->end()) return std::nullopt;
    return ranks;
}

void ChannelDataCache::setRankListCacheDataMediaTypeAndRankType(const std::optional<Ranks>& ranks,
                                                                const std::string& mediaType,
                                                                const std::string& rankType) {
    if (!ranks) return;
    store(*cache(), pairKey(mediaType, rankType), *ranks, kRankListLifetime);
}

void ChannelDataCache::requestRankListAndRankType(const std::string& mediaType, const std::string& rankType) {
    kelvaroService_->loadRankListAndRankTypeWithDelegate(mediaType, rankType, shared_from_this());
}

// --- filter menus

bool ChannelDataCache::isFilterDataCacheEffective(const std::string& channelType) const {
    return cache()->has(menuKey(channelType));
}

std::shared_ptr<KelvaroChannelMenu> ChannelDataCache::readFilterData(const std::string& channelType) const {
    return cache()->object<std::shared_ptr<KelvaroChannelMenu>>(menuKey(channelType)).value_or(nullptr);
}

void ChannelDataCache::setFilterDataCacheDataMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                                       const std::string& channelType) {
    if (!menu) return;
    // Menus have no lifetime of their own and use the cache's default.
    store(*cache(), menuKey(channelType), menu, DiskCache::kDefaultLifetime);
}

void ChannelDataCache::requestFilterData(const std::string& channelType) {
    kelvaroService_->loadChannelMenuWithDelegate(channelType, shared_from_this());
}

// --- media details

bool ChannelDataCache::isMediaDataCacheEffective(const std::string& mediaId) const {
    return cache()->has(mediaKey(mediaId));
}

std::shared_ptr<KelvaroMediaCommon> ChannelDataCache::readMediaData(const std::string& mediaId) const {
    return cache()->object<std::shared_ptr<KelvaroMediaCommon>>(mediaKey(mediaId)).value_or(nullptr);
}

void ChannelDataCache::setMediaDataCacheEffectiveWithMediaId(const std::shared_ptr<KelvaroMediaCommon>& media,
                                                             const std::string& mediaId) {
    // A record without its id would sit under a key every such record shares.
    if (!media || mediaId.empty() || media->mid().value_or("").empty()) return;
    // The key comes from the caller's mediaId and is not compared with the record's own id, so the
    // caller must pass a matching pair.
    store(*cache(), mediaKey(mediaId), media, kMediaDataLifetime);
}

// --- refreshing expired entries

void ChannelDataCache::requestTimeoutChannelData() {
    // The "movie" section gives the orders for all four main types, not for films alone. Two order
    // keys lead to at most 2 x 4 = 8 requests.
    for (const auto& order : orderKeys(orderTypeData_, "movie")) {
        for (const char* type : kMainTypes) {
            if (!isCacheEffectiveOrderType(type, order)) requestChannelDataOrderType(type, order);
        }
    }
    // The section is called "entertainment" while the channel type is "entertainments"; the two
    // strings are not interchangeable. The same orders also serve "sport".
    for (const auto& order : orderKeys(orderTypeData_, "entertainment")) {
        for (const char* type : kEntertainmentTypes) {
            if (!isCacheEffectiveOrderType(type, order)) requestChannelDataOrderType(type, order);
        }
    }
}

void ChannelDataCache::requestTimeoutHotTips() {
    if (!isHottipsCacheEffective()) kelvaroService_->getTipResultsWithDelegate("", shared_from_this());
}

void ChannelDataCache::requestTimeoutRankList() {
    // Read again at every refresh, unlike the order keys, which the constructor loads once.
    // Without a usable list no rank list is requested.
    auto entries = PropertyList::read(Paths::resources() / kRankListEntryFile);
    if (!entries || !entries->is_array()) return;
    for (const auto& entry : *entries) {
        // The emptiness test protects the next line, which reads the key of the first member and
        // needs one to exist.
        if (!entry.is_object() || entry.empty()) continue;
        // Only the first key counts and its value is not used. An entry whose first key is "tv"
        // leads to checks of "tv_day", "tv_week" and "tv_all".
        const std::string mediaType = entry.begin().key();
        for (const char* rankType : kRankTypes) {
            if (!isRankListCacheEffectiveAndRankType(mediaType, rankType)) requestRankListAndRankType(mediaType, rankType);
        }
    }
}

void ChannelDataCache::requestTimeoutFilterData() {
    // At most six requests, one for each type whose menu is gone.
    for (const char* type : kMenuTypes) {
        if (!isFilterDataCacheEffective(type)) requestFilterData(type);
    }
}

// --- answers

void ChannelDataCache::providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& items,
                                                                   const std::string& mediaType,
                                                                   const std::string& orderType) {
    // Type and order come back with the answer, so several requests can be under way at once. They
    // have to equal those of the request, or the entry lands under a key that the refresh does not
    // test.
    setChannelCacheDataMediaTypeOrderType(items, mediaType, orderType);
}

// The words have one fixed key, so the answer needs no type to find its place.
void ChannelDataCache::providerDidGetTipResults(const std::optional<Tips>& tips) { setHottipsCacheData(tips); }

void ChannelDataCache::providerDidGetRankListMediaTypeWithRankType(const std::optional<Ranks>& ranks,
                                                                   const std::string& mediaType,
                                                                   const std::string& rankType) {
    setRankListCacheDataMediaTypeAndRankType(ranks, mediaType, rankType);
}

void ChannelDataCache::providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                                          const std::string& mediaType) {
    // What the request called channelType arrives here as mediaType; the menu key is built from it
    // all the same.
    setFilterDataCacheDataMediaType(menu, mediaType);
}
