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
#include <string>
#include <string_view>

class CheckVersionProviderProtocol;
class FocusProviderProtocol;
class ProviderBase;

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
    // Does nothing: a request once started always runs to its end.
    void cancelRequest(const void* caller) { (void)caller; }

    const std::map<std::string, std::shared_ptr<ProviderBase>, std::less<>>& providerDic() const { return providerDic_; }

    // The catalogue server's address from the settings ("http://host:80").
    static std::string catalogueServer();

private:
    template <class T>
    std::shared_ptr<T> provider(std::string_view key) const;

    std::map<std::string, std::shared_ptr<ProviderBase>, std::less<>> providerDic_;
};
