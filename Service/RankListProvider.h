// RankListProvider: the provider of rank-list requests ("RANKLIST_KEY"),
// answered to a RankListProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class RankListProvider : public ProviderBase {};
