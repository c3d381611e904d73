// ProviderBase: the base of the service's request providers and the request
// pattern they share. The facade sets `delegate` before every request; a
// request holds that caller for its duration, sends the Will callback, runs
// one asynchronous GET through the app's HTTP client, and on the main loop
// hands the answer's text (whatever the HTTP status) or the failure to the
// provider's handlers, but only while the caller is still the delegate: the
// last caller of a request kind wins.
//
// The provider's `delegate` is weak, like every delegate, but a running
// request holds its caller strongly until the request has ended: a screen
// that has left the stack still hears its answer (and can store it) while it
// is the delegate, and is released once the answer has been handed over.
// Main-thread object.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class ProviderBase : public std::enable_shared_from_this<ProviderBase> {
public:
    // Seconds without progress before a catalogue request fails.
    static constexpr double kRequestTimeoutSeconds = 20.0;

    ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;

    std::shared_ptr<ProviderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProviderDelegate> delegate) { delegate_ = std::move(delegate); }

    // The time-out of every request; tests shorten it to see a time-out soon.
    static double requestTimeout();
    static void setRequestTimeout(double seconds);

protected:
    // What one request does with its caller at each stage. `did` receives the
    // answer's text (nothing when it could not be decoded); `fail` runs on a
    // transport failure or a time-out. Unset handlers are skipped.
    struct Exchange {
        std::function<void(ProviderDelegate& caller)> will;
        std::function<void(ProviderDelegate& caller, const std::optional<std::string>& body)> did;
        std::function<void(ProviderDelegate& caller)> fail;
    };

    // The request pattern: holds the current delegate as the caller, sends
    // Will to it, starts the GET of `address` and returns.
    void runRequest(const std::string& address, Exchange exchange);

    // The usual exchange: Will with the provider, Did with the parse of the
    // body (`did` is a member of Protocol or a callable (Protocol&, result)),
    // Fail with the standard network error; all sent to a caller that speaks
    // Protocol.
    template <class Protocol, class Parse, class Did>
    Exchange exchangeFor(void (Protocol::*will)(ProviderBase&), Parse parse, Did did,
                         void (Protocol::*fail)(const platform::Error&)) {
        Exchange exchange;
        exchange.will = [this, will](ProviderDelegate& caller) {
            deliver<Protocol>(caller, [&](Protocol& d) { (d.*will)(*this); });
        };
        exchange.did = [parse, did](ProviderDelegate& caller, const std::optional<std::string>& body) {
            auto result = parse(body);
            deliver<Protocol>(caller, [&](Protocol& d) { std::invoke(did, d, result); });
        };
        exchange.fail = [fail](ProviderDelegate& caller) {
            deliver<Protocol>(caller, [&](Protocol& d) { (d.*fail)(standardError()); });
        };
        return exchange;
    }

    // The error every failed request reports.
    static platform::Error standardError();

    // "&KEY=VALUE" for every entry of the dictionary, in its order, the values
    // in their "%@" text form; escaped one by one when `escape` is set. Empty
    // text for an empty dictionary or one that is no dictionary.
    static std::string queryFromDictionary(const platform::Value& dictionary, bool escape);
    // The "%@" text of the dictionary's entry; "(null)" when it has none.
    static std::string entryText(const platform::Value& dictionary, std::string_view key);

    // Calls `send` with the delegate as Protocol when it speaks it.
    template <class Protocol, class Send>
    static void deliver(ProviderDelegate& caller, Send&& send) {
        if (auto* typed = dynamic_cast<Protocol*>(&caller)) send(*typed);
    }

private:
    bool isDelegate(const std::shared_ptr<ProviderDelegate>& caller) const;

    std::weak_ptr<ProviderDelegate> delegate_;
};
