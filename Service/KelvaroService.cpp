// KelvaroService: the facade's providers and its request operations.
#include "Service/KelvaroService.h"

#include "Service/ChannelProvider.h"
#include "Service/CheckVersionProvider.h"
#include "Service/CheckVersionProviderProtocol.h"
#include "Service/CommentProvider.h"
#include "Service/DownloadProvider.h"
#include "Service/FeedBackProvider.h"
#include "Service/FilterProvider.h"
#include "Service/FocusProvider.h"
#include "Service/FocusProviderProtocol.h"
#include "Service/MediaDetailProvider.h"
#include "Service/MovieStillsProvider.h"
#include "Service/PlayerProvider.h"
#include "Service/RankListProvider.h"
#include "Service/SearchProvider.h"
#include "platform/device/Settings.h"

std::shared_ptr<KelvaroService> KelvaroService::defaultKelvaroService() {
    // Lives for the whole run; made on the main thread, so no lock is needed.
    static const std::shared_ptr<KelvaroService> service = std::make_shared<KelvaroService>();
    return service;
}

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

template <class T>
std::shared_ptr<T> KelvaroService::provider(std::string_view key) const {
    auto found = providerDic_.find(key);
    return found == providerDic_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

std::string KelvaroService::catalogueServer() { return platform::Settings::current().catalogueServer; }

void KelvaroService::getFocusItems(std::weak_ptr<FocusProviderProtocol> delegate) {
    if (auto focus = provider<FocusProvider>(kFocusKey)) {
        focus->setDelegate(std::move(delegate));
        focus->getFocusItems();
    }
}

void KelvaroService::checkVersion(std::weak_ptr<CheckVersionProviderProtocol> delegate) {
    if (auto version = provider<CheckVersionProvider>(kVersionKey)) {
        version->setDelegate(std::move(delegate));
        version->checkVersion();
    }
}
