// FilterProvider: the provider of channel filter-menu requests ("FILTER_KEY"):
// "/video/tags" with "videotype" for the channel-only types, "/list/tags"
// with "type" for the others, answered to a FilterProviderProtocol with the
// menu and the media type it was asked for.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class FilterProvider : public ProviderBase {
public:
    // The filter menu of the media type (used as given), for the current delegate.
    void loadChannelMenu(const std::string& mediaType);
};
