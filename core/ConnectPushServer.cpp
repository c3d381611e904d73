// The push API's requests and the registration record file.
#include "core/ConnectPushServer.h"

#include "platform/device/Settings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

using namespace platform;

namespace {

// The base is read from the settings at each call and not kept, so every address is built from the
// push server configured at that moment.
std::string apiBase() { return Settings::current().pushServer + ConnectPushServer::kApiPath; }

// Only the value is escaped, so the key must be plain text that needs no escaping. A token in the
// form "<xxxxxxxx xxxxxxxx>" holds spaces and angle brackets that may not stand raw in a query.
std::string param(const char* key, const std::string& value) {
    return std::string(key) + "=" + Text::escapeQueryValue(value);
}

// The file name brings its own leading slash, so the two are joined as strings. The path operator
// "/" would take it for an absolute path and drop the Documents folder.
std::filesystem::path registFilePath() { return Paths::documents().string() + ConnectPushServer::kRegistFileName; }

}  // namespace

std::string ConnectPushServer::registrationAddress() const {
    return Text::escapeAddress(apiBase()) + "/regist.php?" + param("deviceid", macaddress) + "&" +
           param("devicetoken", deviceToken) + "&" + param("os_type", osType) + "&" + param("sys_ver", sysVer) +
           "&" + param("hardware_info", hardwareInfo) + "&" + param("cli_ver", clientVer);
}

std::string ConnectPushServer::badgeResetAddress() const {
    return Text::escapeAddress(apiBase()) + "/reset_badge.php?" + param("devicetoken", deviceToken);
}

std::string ConnectPushServer::downloadDataAddress() const {
    return Text::escapeAddress(apiBase()) + "/downloaddata.php?" + param("devicetoken", deviceToken);
}

void ConnectPushServer::sendDeviceTokenToServer() { send(registrationAddress()); }

void ConnectPushServer::SynchPushServer() { send(badgeResetAddress()); }

void ConnectPushServer::startDownloadingDataFromProvider() { send(downloadDataAddress()); }

bool ConnectPushServer::writeRegistMesToFileAndTokenAndFlag(const std::string& deviceId, const std::string& token,
                                                            const std::string& flag) {
    return PropertyList::write(registFilePath(), Value{{"deviceid", deviceId}, {"deviceToken", token}, {"Flag", flag}});
}

std::string ConnectPushServer::GetRegistFlag() const {
    auto record = PropertyList::read(registFilePath());
    // A record without a "deviceToken" yields an empty optional, which equals no string, not even
    // an empty token, so it also answers "False".
    if (!record || value::textAt(*record, "deviceToken") != deviceToken) return "False";
    return value::textAt(*record, "Flag").value_or("False");
}

void ConnectPushServer::send(const std::string& address) const {
    // All three requests pass through here, so this one check covers them; without a server the
    // address would begin at "/api" and name no host.
    if (Settings::current().pushServer.empty() || deviceToken.empty()) return;
    // The default time-out, no callbacks: the handle may go, the request runs on.
    HttpClient::shared().start({.url = address});
}
