// PlayerProviderProtocol: what the play-address provider tells its caller: the
// request started, the resolved stream addresses (nothing for an unusable
// answer), or the standard network error. All three are sent.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroMediaUrl;
class ProviderBase;

class PlayerProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetPlayUrls(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetPlayUrls(const std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>>& urls) {
        (void)urls;
    }
    virtual void providerFailGetPlayUrls(const platform::Error& error) { (void)error; }
};
