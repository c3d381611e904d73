// ConnectPushServer: the client of the service's push API. The application
// delegate fills in the device's description once the push token has arrived
// and asks for the registration of the token (once per launch) and for the
// report of every icon badge reset. Requests are sent and forgotten: the
// answer is not read and a failure is not retried (the next launch registers
// again). Main-thread object.
#pragma once

#include <string>

#include "core/ConnectPushServerPort.h"

class ConnectPushServer : public ConnectPushServerPort {
public:
    static constexpr const char* kApiPath = "/api";

    // "<push server>/api/regist.php?deviceid=..&devicetoken=..&os_type=..
    // &sys_ver=..&hardware_info=..&cli_ver=..", each value escaped on its own.
    std::string registrationAddress() const;
    // "<push server>/api/reset_badge.php?devicetoken=..".
    std::string badgeResetAddress() const;

    // Neither sends anything while no push server is configured or no token
    // has arrived yet.
    void sendDeviceTokenToServer() override;
    void SynchPushServer() override;

private:
    void send(const std::string& address) const;
};
