// MediaDetailProviderProtocol: what the media-detail provider tells its caller: the
// request started, the detail record (a movie, series or variety; nothing for
// an unusable answer), or the standard network error. All three are sent.
#pragma once

#include <memory>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroMediaCommon;
class ProviderBase;

class MediaDetailProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetMediaDetail(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>& media) { (void)media; }
    virtual void providerFailGetMediaDetail(const platform::Error& error) { (void)error; }
};
