// KelvaroService: the one facade through which the client asks the catalogue
// service for anything. It owns one provider per request kind, under its key
// in providerDic, for the whole run. Each request operation makes the caller
// that provider's delegate and starts the provider's request; the answer
// comes back through the caller's delegate protocol. Because a provider has
// one delegate slot, the last caller of a request kind wins: an earlier
// caller still waiting sees its Will callback and nothing after it.
//
// Main-thread object; the provider callbacks run on the main loop.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class ChannelProviderProtocol;
class CheckVersionProviderProtocol;
class CommentProviderProtocol;
class DownloadProviderProtocol;
class FilterProviderProtocol;
class FocusProviderProtocol;
class MediaDetailProviderProtocol;
class MovieStillsProviderProtocol;
class PlayerProviderProtocol;
class ProviderBase;
class ProviderDelegate;
class RankListProviderProtocol;
class SearchProviderProtocol;

class KelvaroService {
public:
    // The client query every catalogue address carries, and its parts.
    static constexpr const char* kClientQuery = "cli=iphone&ver=1.1.3.2&jk=1110";
    static constexpr const char* kClientName = "iphone";
    static constexpr const char* kClientVersion = "1.1.3.2";
    static constexpr const char* kInterfaceCode = "1110";

    // The providers' keys.
    static constexpr const char* kDetailKey = "DETAIL_KEY";
    static constexpr const char* kFocusKey = "FOCUS__KEY";
    static constexpr const char* kPlayerKey = "PLAYER_KEY";
    static constexpr const char* kChannelKey = "CHANNEL_KEY";
    static constexpr const char* kVersionKey = "VERSION_KEY";
    static constexpr const char* kFilterKey = "FILTER_KEY";
    static constexpr const char* kSearchKey = "SEARCH_KEY";
    static constexpr const char* kFeedbackKey = "FEEDBACK_KEY";
    static constexpr const char* kRankListKey = "RANKLIST_KEY";
    static constexpr const char* kDownloadKey = "DOWNLOAD_KEY";
    static constexpr const char* kStillsKey = "STILLS_KEY";
    static constexpr const char* kCommentKey = "COMMENT_KEY";

    // The process's service, created with its twelve providers on first use.
    static std::shared_ptr<KelvaroService> defaultKelvaroService();

    KelvaroService();
    KelvaroService(const KelvaroService&) = delete;
    KelvaroService& operator=(const KelvaroService&) = delete;

    // The home page's focus list.
    void getFocusItems(std::weak_ptr<FocusProviderProtocol> delegate);
    // Whether a newer client is offered.
    void checkVersion(std::weak_ptr<CheckVersionProviderProtocol> delegate);
    // One media item's detail.
    void getMediaDetailViaMediaIDWithDelegate(const std::string& mediaId,
                                              std::weak_ptr<MediaDetailProviderProtocol> delegate);
    // The stream addresses of a play link from the service.
    void getPlayUrlsViaPlkWithDelegate(const std::string& plk, std::weak_ptr<PlayerProviderProtocol> delegate);
    // One channel page described by a filter dictionary.
    void getChannelItemsWithFilterWithDelegate(const platform::Value& filter,
                                               std::weak_ptr<ChannelProviderProtocol> delegate);
    // A channel type's filter menu.
    void loadChannelMenuWithDelegate(const std::string& mediaType, std::weak_ptr<FilterProviderProtocol> delegate);
    // One page of search results; and the type-ahead tips (no key without a text).
    void getSearchResultsPageSizeIndexOfPageWithDelegate(const std::string& keyword, int pageSize, int pageIndex,
                                                         std::weak_ptr<SearchProviderProtocol> delegate);
    void getTipResultsWithDelegate(const std::optional<std::string>& text,
                                   std::weak_ptr<SearchProviderProtocol> delegate);
    // A rank list of a media type and rank type ("day", "week", "all").
    void loadRankListAndRankTypeWithDelegate(const std::string& mediaType, const std::string& rankType,
                                             std::weak_ptr<RankListProviderProtocol> delegate);
    // The download item of a complete download-resolution address.
    void getDownloadItemWithDelegate(const std::string& address, std::weak_ptr<DownloadProviderProtocol> delegate);
    // One stills page of a media item (page as text).
    void getMovieStillByMediaIdAndPageWithDelegate(const std::string& mediaId, const std::string& page,
                                                   std::weak_ptr<MovieStillsProviderProtocol> delegate);
    // One comment page of a media item.
    void loadCommentListPageSizeIndexOfPageWithDelegate(const std::string& mediaId, int pageSize, int pageIndex,
                                                        std::weak_ptr<CommentProviderProtocol> delegate);
    // The feedback address; the delegate hears it when it is a FeedBackProvider::Listener.
    void getFeedBackUrl(std::weak_ptr<ProviderDelegate> delegate);
    // Does nothing: a request once started always runs to its end.
    void cancelRequest(const void* caller) { (void)caller; }

    const std::map<std::string, std::shared_ptr<ProviderBase>, std::less<>>& providerDic() const { return providerDic_; }

    // The catalogue server's address from the settings ("http://host:80").
    static std::string catalogueServer();

private:
    template <class T>
    std::shared_ptr<T> provider(std::string_view key) const;
    // Makes the delegate the caller of the provider under the key and starts its request.
    template <class T, class Delegate, class Call>
    void ask(std::string_view key, std::weak_ptr<Delegate> delegate, Call call) const;

    std::map<std::string, std::shared_ptr<ProviderBase>, std::less<>> providerDic_;
};
