// MovieStillsProviderProtocol: what the stills provider tells its caller: the request
// started, the stills page as answered ({"num", "content"}; nothing for an
// unusable answer), or the standard network error. All three are sent.
#pragma once

#include <optional>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class ProviderBase;

class MovieStillsProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetMovieStills(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetMovieStills(const std::optional<platform::Value>& stills) { (void)stills; }
    virtual void providerFailGetMovieStills(const platform::Error& error) { (void)error; }
};
