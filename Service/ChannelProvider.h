// ChannelProvider: the provider of channel-page requests ("CHANNEL_KEY"),
// answered to a ChannelProviderProtocol with one KelvaroChannelItems page and
// the media type and order it was asked for. The filter dictionary's entries
// become the query; the channel-only types ("entertainments", "sport") are
// asked under "/video/" with "videotype", every other type under "/list/".
// It keeps the address text it built last, before escaping.
#pragma once

#include <string>

#include "Service/ProviderBase.h"
#include "platform/foundation/Value.h"

class ChannelProvider : public ProviderBase {
public:
    // The page the filter dictionary describes ("type", "order", "pagesize",
    // "page" when set, one entry per chosen filter), for the current delegate.
    void getChannelItemsWithFilter(const platform::Value& filter);

    // "&KEY=VALUE" of every entry, in the dictionary's order, unescaped.
    static std::string prepareFilterString(const platform::Value& dictionary);
    // True for the types asked under "/video/" with "videotype".
    static bool isVideoOnlyType(const std::string& mediaType);

    const std::string& urlstr() const { return urlstr_; }

protected:
    std::string urlstr_;
};
