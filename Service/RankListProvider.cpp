// RankListProvider: the rank-list request.
#include "Service/RankListProvider.h"

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "Service/RankListProviderProtocol.h"

// Asks for the rank list of one media type and rank type and reports the parsed rows along with
// both. The types go into the address unescaped.
void RankListProvider::loadRankListAndRankType(const std::string& mediaType, const std::string& rankType) {
    const std::string address = KelvaroService::catalogueServer() + "/rank?" + KelvaroService::kClientQuery +
                                "&mtype=" + mediaType + "&rank=" + rankType;
    using P = RankListProviderProtocol;
    // Copies of both types are captured because the answer comes after this method has returned.
    auto did = [mediaType, rankType](P& caller, const std::optional<std::vector<std::shared_ptr<KelvaroRank>>>& ranks) {
        caller.providerDidGetRankListMediaTypeWithRankType(ranks, mediaType, rankType);
    };
    runRequest(address, exchangeFor<P>(&P::providerWillGetRankList, &KelvaroJSONParser::parseRank, did,
                                       &P::providerFailGetRankList));
}
