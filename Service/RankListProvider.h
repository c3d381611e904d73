// RankListProvider: the provider of rank-list requests ("RANKLIST_KEY"):
// "/rank" with the media type and the rank type ("day", "week" or "all"),
// answered to a RankListProviderProtocol with the rows and both types.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class RankListProvider : public ProviderBase {
public:
    // The rank list of the media type and rank type (used as given).
    void loadRankListAndRankType(const std::string& mediaType, const std::string& rankType);
};
