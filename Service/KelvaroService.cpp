// KelvaroService: the facade's providers and its request operations.
#include "Service/KelvaroService.h"

#include "Service/ChannelProvider.h"
#include "Service/CheckVersionProvider.h"
#include "Service/ChannelProviderProtocol.h"
#include "Service/CheckVersionProviderProtocol.h"
#include "Service/CommentProviderProtocol.h"
#include "Service/DownloadProviderProtocol.h"
#include "Service/CommentProvider.h"
#include "Service/DownloadProvider.h"
#include "Service/FeedBackProvider.h"
#include "Service/FilterProvider.h"
#include "Service/FilterProviderProtocol.h"
#include "Service/FocusProvider.h"
#include "Service/FocusProviderProtocol.h"
#include "Service/MediaDetailProvider.h"
#include "Service/MediaDetailProviderProtocol.h"
#include "Service/MovieStillsProvider.h"
#include "Service/MovieStillsProviderProtocol.h"
#include "Service/PlayerProvider.h"
#include "Service/PlayerProviderProtocol.h"
#include "Service/RankListProvider.h"
#include "Service/RankListProviderProtocol.h"
#include "Service/SearchProvider.h"
#include "Service/SearchProviderProtocol.h"
#include "platform/device/Settings.h"

// The service is built on the first call, and every later call returns the same shared instance.
// The static pointer holds its own reference, so callers that drop theirs do not end the service.
std::shared_ptr<KelvaroService> KelvaroService::defaultKelvaroService() {
    // Lives for the whole run; made on the main thread, so no lock is needed.
    static const std::shared_ptr<KelvaroService> service = std::make_shared<KelvaroService>();
    return service;
}

// All providers are created up front, so requests only look them up. The type stored under a key
// must be the type the request methods name for that key, because provider() casts to it and gives
// null on a mismatch. Keys must also differ: emplace keeps the first entry for a repeated key and
// would drop the second provider.
KelvaroService::KelvaroService() {
    providerDic_.emplace(kDetailKey, std::make_shared<MediaDetailProvider>());
    providerDic_.emplace(kFocusKey, std::make_shared<FocusProvider>());
    providerDic_.emplace(kPlayerKey, std::make_shared<PlayerProvider>());
    providerDic_.emplace(kChannelKey, std::make_shared<ChannelProvider>());
    providerDic_.emplace(kVersionKey, std::make_shared<CheckVersionProvider>());
    providerDic_.emplace(kFilterKey, std::make_shared<FilterProvider>());
    providerDic_.emplace(kSearchKey, std::make_shared<SearchProvider>());
    providerDic_.emplace(kFeedbackKey, std::make_shared<FeedBackProvider>());
    providerDic_.emplace(kRankListKey, std::make_shared<RankListProvider>());
    providerDic_.emplace(kDownloadKey, std::make_shared<DownloadProvider>());
    providerDic_.emplace(kStillsKey, std::make_shared<MovieStillsProvider>());
    providerDic_.emplace(kCommentKey, std::make_shared<CommentProvider>());
}

// Finds the provider under the key and casts it to the concrete type. An unknown key and a
// provider of another type both give null. The map's transparent comparator lets the string_view
// be looked up without building a std::string.
template <class T>
std::shared_ptr<T> KelvaroService::provider(std::string_view key) const {
    auto found = providerDic_.find(key);
    return found == providerDic_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

// The common path of every request method: find the provider, hand it the delegate, then run the
// call on it. If no provider is found, nothing happens and the delegate hears nothing.
template <class T, class Delegate, class Call>
void KelvaroService::ask(std::string_view key, std::weak_ptr<Delegate> delegate, Call call) const {
    if (auto found = provider<T>(key)) {
        // The delegate is set before the request starts, so that callbacks sent while it is
        // starting already reach the new caller. Only a weak pointer is passed on, so the service
        // does not keep the caller alive.
        found->setDelegate(std::move(delegate));
        // The call runs before ask returns. That is what lets the request methods capture their
        // parameters by reference; a call stored for later would be left with dangling references.
        call(*found);
    }
}

// The settings are read on each call and no copy is kept here, so an address is built from the
// value current at that moment.
std::string KelvaroService::catalogueServer() { return platform::Settings::current().catalogueServer; }

void KelvaroService::getFocusItems(std::weak_ptr<FocusProviderProtocol> delegate) {
    ask<FocusProvider>(kFocusKey, std::move(delegate), [&](auto& p) { p.getFocusItems(); });
}

void KelvaroService::checkVersion(std::weak_ptr<CheckVersionProviderProtocol> delegate) {
    ask<CheckVersionProvider>(kVersionKey, std::move(delegate), [&](auto& p) { p.checkVersion(); });
}

void KelvaroService::getMediaDetailViaMediaIDWithDelegate(const std::string& mediaId,
                                                          std::weak_ptr<MediaDetailProviderProtocol> delegate) {
    ask<MediaDetailProvider>(kDetailKey, std::move(delegate), [&](auto& p) { p.getMediaDetailViaMediaID(mediaId); });
}

void KelvaroService::getPlayUrlsViaPlkWithDelegate(const std::string& plk, std::weak_ptr<PlayerProviderProtocol> delegate) {
    ask<PlayerProvider>(kPlayerKey, std::move(delegate), [&](auto& p) { p.getPlayUrlsViaPlk(plk); });
}

void KelvaroService::getChannelItemsWithFilterWithDelegate(const platform::Value& filter,
                                                           std::weak_ptr<ChannelProviderProtocol> delegate) {
    ask<ChannelProvider>(kChannelKey, std::move(delegate), [&](auto& p) { p.getChannelItemsWithFilter(filter); });
}

void KelvaroService::loadChannelMenuWithDelegate(const std::string& mediaType,
                                                 std::weak_ptr<FilterProviderProtocol> delegate) {
    ask<FilterProvider>(kFilterKey, std::move(delegate), [&](auto& p) { p.loadChannelMenu(mediaType); });
}

void KelvaroService::getSearchResultsPageSizeIndexOfPageWithDelegate(const std::string& keyword, int pageSize,
                                                                     int pageIndex,
                                                                     std::weak_ptr<SearchProviderProtocol> delegate) {
    // Search and tips share one provider and so one delegate slot: asking for tips with another
    // delegate also replaces the one set for a search still under way. The page size comes before
    // the page index; both are int, so swapping them would still compile.
    ask<SearchProvider>(kSearchKey, std::move(delegate), [&](auto& p) { p.getSearchResultsPageSizeIndexOfPage(keyword, pageSize, pageIndex); });
}

void KelvaroService::getTipResultsWithDelegate(const std::optional<std::string>& text,
                                               std::weak_ptr<SearchProviderProtocol> delegate) {
    // The optional text is passed on unchanged, so the case of no text is left to the provider.
    ask<SearchProvider>(kSearchKey, std::move(delegate), [&](auto& p) { p.getTipResults(text); });
}

void KelvaroService::loadRankListAndRankTypeWithDelegate(const std::string& mediaType, const std::string& rankType,
                                                         std::weak_ptr<RankListProviderProtocol> delegate) {
    ask<RankListProvider>(kRankListKey, std::move(delegate), [&](auto& p) { p.loadRankListAndRankType(mediaType, rankType); });
}

void KelvaroService::getDownloadItemWithDelegate(const std::string& address,
                                                 std::weak_ptr<DownloadProviderProtocol> delegate) {
    // The address goes to the provider as it is; the catalogue server is not put in front of it
    // here.
    ask<DownloadProvider>(kDownloadKey, std::move(delegate), [&](auto& p) { p.getDownloadItem(address); });
}

void KelvaroService::getMovieStillByMediaIdAndPageWithDelegate(const std::string& mediaId, const std::string& page,
                                                               std::weak_ptr<MovieStillsProviderProtocol> delegate) {
    // The page stays a text all the way to the provider, unlike the int page indexes of search and
    // comments.
    ask<MovieStillsProvider>(kStillsKey, std::move(delegate), [&](auto& p) { p.getMovieStillsByMediaIDAndPage(mediaId, page); });
}

void KelvaroService::loadCommentListPageSizeIndexOfPageWithDelegate(const std::string& mediaId, int pageSize,
                                                                    int pageIndex,
                                                                    std::weak_ptr<CommentProviderProtocol> delegate) {
    // As with search, the order is page size, then page index, and the compiler cannot catch a
    // swap.
    ask<CommentProvider>(kCommentKey, std::move(delegate), [&](auto& p) { p.loadCommentListPageSizeIndexOfPage(mediaId, pageSize, pageIndex); });
}

void KelvaroService::getFeedBackUrl(std::weak_ptr<ProviderDelegate> delegate) {
    // The parameter is the general delegate type, so the compiler accepts any provider delegate
    // here, not just one that can receive the feedback address.
    ask<FeedBackProvider>(kFeedbackKey, std::move(delegate), [&](auto& p) { p.getFeedBackUrl(); });
}
