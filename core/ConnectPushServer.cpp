// The push API's registration and badge-reset requests.
#include "core/ConnectPushServer.h"

#include "platform/device/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

using namespace platform;

namespace {

std::string apiBase() { return Settings::current().pushServer + ConnectPushServer::kApiPath; }

std::string param(const char* key, const std::string& value) {
    return std::string(key) + "=" + Text::escapeQueryValue(value);
}

}  // namespace

std::string ConnectPushServer::registrationAddress() const {
    return Text::escapeAddress(apiBase()) + "/regist.php?" + param("deviceid", macaddress) + "&" +
           param("devicetoken", deviceToken) + "&" + param("os_type", osType) + "&" + param("sys_ver", sysVer) +
           "&" + param("hardware_info", hardwareInfo) + "&" + param("cli_ver", clientVer);
}

std::string ConnectPushServer::badgeResetAddress() const {
    return Text::escapeAddress(apiBase()) + "/reset_badge.php?" + param("devicetoken", deviceToken);
}

void ConnectPushServer::sendDeviceTokenToServer() { send(registrationAddress()); }

void ConnectPushServer::SynchPushServer() { send(badgeResetAddress()); }

void ConnectPushServer::send(const std::string& address) const {
    if (Settings::current().pushServer.empty() || deviceToken.empty()) return;
    // The default time-out, no callbacks: the handle may go, the request runs on.
    HttpClient::shared().start({.url = address});
}
