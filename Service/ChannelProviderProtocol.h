// ChannelProviderProtocol: what the channel provider tells its caller: the request
// started, one channel page with the media type and order it was asked for
// (the page is nothing for an unusable answer), or the standard network
// error. A caller implements only the callbacks it needs.
#pragma once

#include <memory>
#include <string>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroChannelItems;
class ProviderBase;

class ChannelProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetChannelItems(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& items,
                                                             const std::string& mediaType,
                                                             const std::string& orderType) {
        (void)items; (void)mediaType; (void)orderType;
    }
    virtual void providerFailGetChannelItems(const platform::Error& error) { (void)error; }
};
