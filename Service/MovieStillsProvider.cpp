// MovieStillsProvider: the stills-page request.
#include "Service/MovieStillsProvider.h"

#include "Service/ChannelProvider.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "Service/MovieStillsProviderProtocol.h"

using namespace platform;

// Builds a catalogue address from four query entries, which ChannelProvider turns into filter
// text, and passes it to runRequest. The exchange parses the body with
// parseMovieStillsFromResponse before calling Did. The delegate at the time of the call is the one
// that gets the callbacks, so it must be set first.
void MovieStillsProvider::getMovieStillsByMediaIDAndPage(const std::string& mediaId, const std::string& page) {
    Value query = Value::object();
    query["page"] = page;
    query["pagesize"] = "100";
    query["pictype"] = "still";
    query["id"] = mediaId;
    const std::string address = KelvaroService::catalogueServer() + "/picture/?" + KelvaroService::kClientQuery +
                                ChannelProvider::prepareFilterString(query);
    using P = MovieStillsProviderProtocol;
    runRequest(address, exchangeFor<P>(&P::providerWillGetMovieStills, &KelvaroJSONParser::parseMovieStillsFromResponse,
                                       &P::providerDidGetMovieStills, &P::providerFailGetMovieStills));
}
