// CheckVersionProvider: the version-check request.
#include "Service/CheckVersionProvider.h"

#include "Service/CheckVersionProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Settings.h"

using namespace platform;

// Builds the version-check address and hands it to runRequest with the parser and the three
// protocol callbacks. Nothing is kept between calls: settings and device values are read again for
// each address, so a changed update server applies from the next check. The "id" parameter is sent
// with no value.
std::string CheckVersionProvider::checkVersionAddress() {
    DeviceInfo device = DeviceInfo::current();
    return Settings::current().updateServer + "/update/check_ios.php?" + "uid=" + device.macAddress() +
           "&v=" + KelvaroService::kClientVersion + "&id=" + "&client=" + KelvaroService::kClientName +
           "&os_ver=" + device.systemVersion();
}

void CheckVersionProvider::checkVersion() {
    using P = CheckVersionProviderProtocol;
    runRequest(checkVersionAddress(), exchangeFor<P>(&P::providerWillCheckVersion, &KelvaroJSONParser::parseUpdateSoftWareUrl,
                                                     &P::providerDidCheckVersion, &P::providerFailCheckVersion));
}
