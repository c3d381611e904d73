// FilterProviderProtocol: what the channel-menu provider tells its caller: the
// request started, the filter menu with the media type it was asked for
// (nothing for an unusable answer), or the standard network error. A caller
// implements only the callbacks it needs.
#pragma once

#include <memory>
#include <string>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroChannelMenu;
class ProviderBase;

class FilterProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetChannelMenu(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                                    const std::string& mediaType) {
        (void)menu; (void)mediaType;
    }
    virtual void providerFailGetChannelMenu(const platform::Error& error) { (void)error; }
};
