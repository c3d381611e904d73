// PlayerProvider: the provider of play-address requests ("PLAYER_KEY"): the
// stream addresses a play link resolves to, answered to a
// PlayerProviderProtocol. The play link comes from the service; it is asked
// with the client query and the device's "mac" and "uid", and only over http
// or https (any other address ends in the Fail callback).
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class PlayerProvider : public ProviderBase {
public:
    // The addresses of the play link, for the current delegate.
    void getPlayUrlsViaPlk(const std::string& plk);

    // The address asked for a play link.
    static std::string playUrlsAddress(const std::string& plk);
};
