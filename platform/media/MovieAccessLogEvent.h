// One entry of the movie player's access log: an address the player opened
// and the server it read it from.
#pragma once

#include <string>

namespace platform {

struct MovieAccessLogEvent {
    std::string uri;
    std::string serverAddress;
    double playbackStartDate = 0;  // by the installed clock
};

}  // namespace platform
