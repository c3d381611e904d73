// FeedBackProvider: the provider of the feedback address request
// ("FEEDBACK_KEY"): "/feedback_reputation" with the client query. Unlike the
// other providers it holds no caller: its answer or failure goes to whatever
// delegate it has when the answer arrives, if that delegate listens. No
// screen asks it today.
#pragma once

#include <optional>
#include <string>

#include "Service/ProviderBase.h"
#include "platform/foundation/Value.h"

class FeedBackProvider : public ProviderBase {
public:
    // What a listener of the feedback address hears.
    class Listener : public virtual ProviderDelegate {
    public:
        virtual void providerDidGetFeedBackUrl(const std::optional<platform::Value>& data) { (void)data; }
        virtual void providerFailGetFeedBackUrl(const platform::Error& error) { (void)error; }
    };

    void getFeedBackUrl();

    static std::string feedBackAddress();
};
