// DownloadProvider: the provider of download-item requests ("DOWNLOAD_KEY"),
// answered to a DownloadProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class DownloadProvider : public ProviderBase {};
