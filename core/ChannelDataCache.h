// ChannelDataCache: recent catalogue answers kept on the device, each with a
// lifetime, so that screens can show them without a request. Five kinds of
// entry, as keyed archives in the key-value disk cache:
//
//   channel page     "<type>_<order>"       KelvaroChannelItems  3600 s (movie, tv, cartoon, variety), else 600 s
//   hot search words "hottips"              list of texts        3600 s
//   rank list        "<type>_<rankType>"    list of KelvaroRank  3600 s
//   filter menu      "<type>_channelMenu"   KelvaroChannelMenu   86400 s
//   media detail     "mediaData_<mediaId>"  movie, TV or variety 86400 s
//
// An entry is present until its lifetime, counted from its storing, runs out;
// entries survive restarts. The disk cache names its files by a hash of the
// key, so ids from the server never become paths. An answer that could not be
// parsed (nothing), and a detail without a media id, are not stored.
//
// On Wi-Fi the application asks the cache to request again every expired
// entry of the first four kinds; the cache is then the delegate of the
// channel, search, rank-list and filter providers and stores what arrives
// under the type and key of each request. Those providers are the cache's
// own (a service of its own), so a refresh never takes the answer of a
// screen's request running at the same time.
//
// One process-wide instance; main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/ChannelProviderProtocol.h"
#include "Service/FilterProviderProtocol.h"
#include "Service/MediaDetailProviderProtocol.h"
#include "Service/RankListProviderProtocol.h"
#include "Service/SearchProviderProtocol.h"
#include "core/ChannelDataCachePort.h"
#include "platform/foundation/Value.h"

class KelvaroChannelItems;
class KelvaroChannelMenu;
class KelvaroMediaCommon;
class KelvaroRank;
class KelvaroService;

namespace platform {
class DiskCache;
}

class ChannelDataCache : public ChannelDataCachePort,
                         public ChannelProviderProtocol,
                         public MediaDetailProviderProtocol,
                         public SearchProviderProtocol,
                         public RankListProviderProtocol,
                         public FilterProviderProtocol,
                         public std::enable_shared_from_this<ChannelDataCache> {
public:
    using Ranks = std::vector<std::shared_ptr<KelvaroRank>>;
    using Tips = std::vector<std::string>;

    static constexpr double kMainChannelLifetime = 3600;   // movie, tv, cartoon, variety
    static constexpr double kOtherChannelLifetime = 600;   // every other type
    static constexpr double kHottipsLifetime = 3600;
    static constexpr double kRankListLifetime = 3600;
    static constexpr double kMediaDataLifetime = 86400;
    static constexpr const char* kHottipsKey = "hottips";
    static constexpr const char* kRankTypeFile = "rankType.plist";
    static constexpr const char* kRankListEntryFile = "rankListEntry.plist";
    // Channel pages the cache asks for hold this many items.
    static constexpr int kPageSize = 20;

    // The process's cache, made on first use.
    static std::shared_ptr<ChannelDataCache> defaultChannelDataCache();

    // A cache over `cache`; without one, over the disk cache's shared instance
    // at each use. Reads the bundle's "rankType.plist" once.
    explicit ChannelDataCache(std::shared_ptr<platform::DiskCache> cache = nullptr);
    ChannelDataCache(const ChannelDataCache&) = delete;
    ChannelDataCache& operator=(const ChannelDataCache&) = delete;

    // --- channel pages
    bool isCacheEffectiveOrderType(const std::string& mediaType, const std::string& orderType) const;
    std::shared_ptr<KelvaroChannelItems> readCacheDataOrderType(const std::string& mediaType,
                                                                const std::string& orderType) const;
    void setChannelCacheDataMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& page,
                                               const std::string& mediaType, const std::string& orderType);
    // The first page of the list, with the cache as delegate.
    virtual void requestChannelDataOrderType(const std::string& mediaType, const std::string& orderType);

    // --- hot search words
    bool isHottipsCacheEffective() const;
    std::optional<Tips> readHottipsCacheData() const;
    void setHottipsCacheData(const std::optional<Tips>& tips);

    // --- rank lists
    bool isRankListCacheEffectiveAndRankType(const std::string& mediaType, const std::string& rankType) const;
    std::optional<Ranks> readRankListAndRankType(const std::string& mediaType, const std::string& rankType) const;
    void setRankListCacheDataMediaTypeAndRankType(const std::optional<Ranks>& ranks, const std::string& mediaType,
                                                  const std::string& rankType);
    virtual void requestRankListAndRankType(const std::string& mediaType, const std::string& rankType);

    // --- filter menus
    bool isFilterDataCacheEffective(const std::string& channelType) const;
    std::shared_ptr<KelvaroChannelMenu> readFilterData(const std::string& channelType) const;
    void setFilterDataCacheDataMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                         const std::string& channelType);
    virtual void requestFilterData(const std::string& channelType);

    // --- media details
    bool isMediaDataCacheEffective(const std::string& mediaId) const;
    std::shared_ptr<KelvaroMediaCommon> readMediaData(const std::string& mediaId) const;
    void setMediaDataCacheEffectiveWithMediaId(const std::shared_ptr<KelvaroMediaCommon>& media,
                                               const std::string& mediaId);

    // --- refreshing expired entries (all requests at once)
    // Each key under "movie" with movie, tv, cartoon, variety; then each key
    // under "entertainment" with entertainments, sport.
    void requestTimeoutChannelData() override;
    void requestTimeoutHotTips() override;
    // Each entry of "rankListEntry.plist" with day, week, all.
    void requestTimeoutRankList() override;
    // movie, tv, cartoon, variety, entertainments, sport.
    void requestTimeoutFilterData() override;

    // --- answers to the cache's own requests
    void providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& items,
                                                     const std::string& mediaType,
                                                     const std::string& orderType) override;
    void providerDidGetTipResults(const std::optional<Tips>& tips) override;
    void providerDidGetRankListMediaTypeWithRankType(const std::optional<Ranks>& ranks, const std::string& mediaType,
                                                     const std::string& rankType) override;
    void providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                            const std::string& mediaType) override;

    const platform::Value& orderTypeData() const { return orderTypeData_; }

private:
    std::shared_ptr<platform::DiskCache> cache() const;

    std::shared_ptr<platform::DiskCache> cache_;
    std::shared_ptr<KelvaroService> kelvaroService_;  // the cache's own providers
    platform::Value orderTypeData_;
};
