// CheckVersionProviderProtocol: what the version check tells its caller: the request
// started, the answer (a record with empty fields for a body that is not
// JSON; nothing when unusable), or the standard network error. A caller
// implements all three.
#pragma once

#include <memory>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroUpdateSoftwareUrl;
class ProviderBase;

class CheckVersionProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillCheckVersion(ProviderBase& provider) = 0;
    virtual void providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& answer) = 0;
    virtual void providerFailCheckVersion(const platform::Error& error) = 0;
};
