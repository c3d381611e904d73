// PlayerProvider: the provider of play-address requests ("PLAYER_KEY"): the
// stream addresses a play link resolves to, answered to a
// PlayerProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class PlayerProvider : public ProviderBase {};
