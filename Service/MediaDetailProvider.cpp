// MediaDetailProvider: the media-detail request.
#include "Service/MediaDetailProvider.h"

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "Service/MediaDetailProviderProtocol.h"

void MediaDetailProvider::getMediaDetailViaMediaID(const std::string& mediaId) {
    // The server text comes first because it is a std::string, which makes each following + a
    // string concatenation. An id of 42 ends the address with "&mid=42".
    const std::string address =
        KelvaroService::catalogueServer() + "/media/?" + KelvaroService::kClientQuery + "&mid=" + mediaId;
    using P = MediaDetailProviderProtocol;
    // The arguments follow the course of a request: the start callback, the parser, then the
    // callbacks for the parsed record and for an error.
    runRequest(address, exchangeFor<P>(&P::providerWillGetMediaDetail, &KelvaroJSONParser::parseKelvaroMediaFromResponse,
                                       &P::providerDidGetMediaDetail, &P::providerFailGetMediaDetail));
}
