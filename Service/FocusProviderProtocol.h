// FocusProviderProtocol: what the focus provider tells its caller: the request
// started, the focus items of the answer (nothing for an answer that is no
// valid envelope), or the standard network error. The provider sends all
// three to every caller.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroFocus;
class ProviderBase;

class FocusProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetFocusItems(ProviderBase& provider) { (void)provider; }
    virtual void providerDidGetFocusItems(const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& items) {
        (void)items;
    }
    virtual void providerFailGetFocusItems(const platform::Error& error) { (void)error; }
};
