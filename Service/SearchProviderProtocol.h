// SearchProviderProtocol: what the search provider tells its caller about search
// results and about type-ahead tips (one provider, one caller for both):
// the request started, the results page or the tip texts (nothing for an
// unusable answer), or the standard network error. A caller implements only
// the callbacks it needs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroMediaSearchResults;
class ProviderBase;

class SearchProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetSearchResults(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetSearchResults(const std::shared_ptr<KelvaroMediaSearchResults>& results) {
        (void)results;
    }
    virtual void providerFailGetSearchResults(const platform::Error& error) { (void)error; }

    virtual void providerWillGetTipResults(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) { (void)tips; }
    virtual void providerFailGetTipResults(const platform::Error& error) { (void)error; }
};
