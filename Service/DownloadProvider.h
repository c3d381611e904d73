// DownloadProvider: the provider of download-item requests ("DOWNLOAD_KEY"):
// the caller's complete address (built from the service's download address
// and the device's "mac"), fetched as it is over http or https only,
// answered to a DownloadProviderProtocol with a KelvaroDownloadItem.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class DownloadProvider : public ProviderBase {
public:
    // The download item of the address, for the current delegate.
    void getDownloadItem(const std::string& address);
};
