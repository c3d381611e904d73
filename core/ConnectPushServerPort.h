// ConnectPushServerPort: the push API client as the application delegate uses
// it: it fills in the device's description, then asks for the registration of
// the device token or for the report of a badge reset.
#pragma once

#include <string>

class ConnectPushServerPort {
public:
    virtual ~ConnectPushServerPort() = default;

    std::string deviceToken;   // the token's text form "<xxxxxxxx xxxxxxxx ...>"
    std::string macaddress;    // the device's MAC text
    std::string clientVer;
    std::string osType;        // the device model
    std::string sysVer;        // the system version
    std::string hardwareInfo;  // the machine name, "," turned into "."

    virtual void sendDeviceTokenToServer() = 0;
    virtual void SynchPushServer() = 0;
};
