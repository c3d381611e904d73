// ConnectPushServerStandIn: the push API client until it exists: it keeps what
// it is given and sends nothing.
#pragma once

#include "core/ConnectPushServerPort.h"

class ConnectPushServerStandIn : public ConnectPushServerPort {
public:
    void sendDeviceTokenToServer() override {}
    void SynchPushServer() override {}
};
