// ChannelProvider: the provider of channel-page requests ("CHANNEL_KEY"),
// answered to a ChannelProviderProtocol. It keeps the address text it built
// last, before escaping.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class ChannelProvider : public ProviderBase {
public:
    const std::string& urlstr() const { return urlstr_; }

protected:
    std::string urlstr_;
};
