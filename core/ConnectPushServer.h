// ConnectPushServer: the client of the service's push API. The application
// delegate fills in the device's description once the push token has arrived
// and asks for the registration of the token (once per launch) and for the
// report of every icon badge reset. Requests are sent and forgotten: the
// answer is not read and a failure is not retried (the next launch registers
// again). It can also ask for the device's data and keep a registration
// record file, which nothing in the client uses yet. Main-thread object.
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
    // "<push server>/api/downloaddata.php?devicetoken=..".
    std::string downloadDataAddress() const;

    // Neither sends anything while no push server is configured or no token
    // has arrived yet.
    void sendDeviceTokenToServer() override;
    void SynchPushServer() override;
    // Asks the push API for the device's data; the answer is not read.
    void startDownloadingDataFromProvider();

    // The registration record, Documents/KelvaroRegistData.txt: a property
    // list {"deviceid", "deviceToken", "Flag"}. False when it cannot be written.
    static constexpr const char* kRegistFileName = "/KelvaroRegistData.txt";
    static bool writeRegistMesToFileAndTokenAndFlag(const std::string& deviceId, const std::string& token,
                                                   const std::string& flag);
    // The record's "Flag" when it was written for this token, else "False".
    std::string GetRegistFlag() const;

private:
    void send(const std::string& address) const;
};
