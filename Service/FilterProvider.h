// FilterProvider: the provider of channel filter-menu requests ("FILTER_KEY"),
// answered to a FilterProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class FilterProvider : public ProviderBase {};
