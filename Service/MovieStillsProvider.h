// MovieStillsProvider: the provider of stills-page requests ("STILLS_KEY"),
// answered to a MovieStillsProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class MovieStillsProvider : public ProviderBase {};
