// RankListProviderProtocol: what the rank-list provider tells its caller: the request
// started, the rank rows with the media type and rank type they were asked
// for (nothing for an unusable answer), or the standard network error. A
// caller implements only the callbacks it needs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroRank;
class ProviderBase;

class RankListProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetRankList(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetRankListMediaTypeWithRankType(
        const std::optional<std::vector<std::shared_ptr<KelvaroRank>>>& ranks, const std::string& mediaType,
        const std::string& rankType) {
        (void)ranks; (void)mediaType; (void)rankType;
    }
    virtual void providerFailGetRankList(const platform::Error& error) { (void)error; }
};
