// FilterProvider: the channel filter-menu request.
#include "Service/FilterProvider.h"

#include "Service/ChannelProvider.h"
#include "Service/FilterProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"

// Builds the filter-menu address with the same type test as the channel page, so both agree on
// path and parameter name. "sport" gives "/video/tags?" with "&videotype=sport", while "movie"
// gives "/list/tags?" with "&type=movie".
void FilterProvider::loadChannelMenu(const std::string& mediaType) {
    const bool video = ChannelProvider::isVideoOnlyType(mediaType);
    const std::string address = KelvaroService::catalogueServer() + (video ? "/video/tags?" : "/list/tags?") +
                                KelvaroService::kClientQuery + (video ? "&videotype=" : "&type=") + mediaType;
    using P = FilterProviderProtocol;
    // Adds the requested media type to the parsed menu, from a copy that outlives this call.
    auto did = [mediaType](P& caller, const std::shared_ptr<KelvaroChannelMenu>& menu) {
        caller.providerDidGetChannelMenuMediaType(menu, mediaType);
    };
    runRequest(address, exchangeFor<P>(&P::providerWillGetChannelMenu, &KelvaroJSONParser::parseKelvaroChannelMenu, did,
                                       &P::providerFailGetChannelMenu));
}
