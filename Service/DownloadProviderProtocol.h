// DownloadProviderProtocol: what the download-item provider tells its caller: the
// request started, the download item (nothing for an unusable answer), or
// the standard network error. A caller implements all three.
#pragma once

#include <memory>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroDownloadItem;
class ProviderBase;

class DownloadProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetDownloadItem(ProviderBase& provider) = 0;
    virtual void providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) = 0;
    virtual void providerFailGetDownloadItem(const platform::Error& error) = 0;
};
