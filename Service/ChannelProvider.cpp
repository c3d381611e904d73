// ChannelProvider: the channel-page request.
#include "Service/ChannelProvider.h"

#include "Service/ChannelProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "platform/foundation/Text.h"

using namespace platform;

// Turns a filter dictionary into a catalogue address and starts the request through runRequest.
// The type test picks both the path and the parameter name, and the same edited query is then
// written twice: plain for urlstr_ and escaped for the request.
bool ChannelProvider::isVideoOnlyType(const std::string& mediaType) {
    return mediaType == "entertainments" || mediaType == "sport";
}

std::string ChannelProvider::prepareFilterString(const Value& dictionary) {
    return queryFromDictionary(dictionary, false);
}

void ChannelProvider::getChannelItemsWithFilter(const Value& filter) {
    const std::string orderType = entryText(filter, "order");
    const std::string mediaType = entryText(filter, "type");

    // Works on a copy, so the caller's filter keeps its "type" entry. A filter that is not an
    // object becomes an empty one, which leaves just the client query in the address.
    Value query = filter.is_object() ? filter : Value::object();
    std::string path = "/list/?";
    if (isVideoOnlyType(mediaType)) {
        // The value is copied out before the erase removes its entry: "type" = "sport" becomes
        // "videotype" = "sport".
        Value type = query["type"];
        query.erase("type");
        query["videotype"] = type;
        path = "/video/?";
    }
    const std::string head = KelvaroService::catalogueServer() + path + KelvaroService::kClientQuery;
    urlstr_ = head + prepareFilterString(query);
    const std::string address = Text::escapeAddress(head) + queryFromDictionary(query, true);

    using P = ChannelProviderProtocol;
    // Holds its own copies of both texts, so it stays usable after this call has returned.
    auto did = [mediaType, orderType](P& caller, const std::shared_ptr<KelvaroChannelItems>& items) {
        caller.providerDidGetChannelItemsMediaTypeOrderType(items, mediaType, orderType);
    };
    runRequest(address, exchangeFor<P>(&P::providerWillGetChannelItems, &KelvaroJSONParser::parseKelvaroChannelItems,
                                       did, &P::providerFailGetChannelItems));
}
