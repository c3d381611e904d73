// PlayerProvider: the play-link resolution request.
#include "Service/PlayerProvider.h"

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "Service/PlayerProviderProtocol.h"
#include "platform/device/DeviceInfo.h"

using namespace platform;

// Extends a play link with the client query and the identity of the current device, then runs the
// request whose answer is parsed into stream addresses.
std::string PlayerProvider::playUrlsAddress(const std::string& plk) {
    DeviceInfo device = DeviceInfo::current();
    // Everything is joined with "&", so the link must already carry its "?".
    return plk + "&" + KelvaroService::kClientQuery + "&mac=" + device.macAddress() + "&uid=" + device.uid();
}

void PlayerProvider::getPlayUrlsViaPlk(const std::string& plk) {
    using P = PlayerProviderProtocol;
    runRequest(playUrlsAddress(plk), exchangeFor<P>(&P::providerWillGetPlayUrls, &KelvaroJSONParser::parsePlayOrDownloadUrls,
                                                    &P::providerDidGetPlayUrls, &P::providerFailGetPlayUrls));
}
