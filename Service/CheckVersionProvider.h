// CheckVersionProvider: the provider of the version check ("VERSION_KEY"):
// GET "/update/check_ios.php" on the update server with the device's MAC
// text, the client version and name and the system version, answered to a
// CheckVersionProviderProtocol with a KelvaroUpdateSoftwareUrl.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class CheckVersionProvider : public ProviderBase {
public:
    // The request for the current delegate (set by the facade).
    void checkVersion();

    // The address of the version check on the configured update server.
    static std::string checkVersionAddress();
};
