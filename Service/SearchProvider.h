// SearchProvider: the provider of search results and type-ahead tips
// ("SEARCH_KEY"; one caller slot for both), answered to a
// SearchProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class SearchProvider : public ProviderBase {};
