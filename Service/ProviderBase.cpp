// ProviderBase: the shared request pattern of the service's providers.
#include "Service/ProviderBase.h"

#include "core/KelvaroUtility.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

using namespace platform;

namespace {
// Runs requests in one pattern: runRequest locks the weak delegate, sends Will, starts the HTTP
// request, and its completion chooses Did or Fail. The time-out is one value shared by all
// providers and read when a request is built, so a change reaches only later requests.
double timeoutSeconds = ProviderBase::kRequestTimeoutSeconds;

// An answer arrived (whatever its status): its body goes to the parser.
bool isAnswer(const HttpResult& result) {
    // A 404 answer therefore goes to `did` with its body.
    return result.error == HttpErrorKind::None || result.error == HttpErrorKind::HttpStatus;
}
}  // namespace

Error ProviderBase::standardError() { return KelvaroUtility::httpTimeOutError(); }

double ProviderBase::requestTimeout() { return timeoutSeconds; }
void ProviderBase::setRequestTimeout(double seconds) { timeoutSeconds = seconds; }

bool ProviderBase::isDelegate(const std::shared_ptr<ProviderDelegate>& caller) const {
    // An empty caller never matches, so a request begun without a delegate delivers nothing.
    return caller && delegate_.lock() == caller;
}

void ProviderBase::runRequest(const std::string& address, Exchange exchange) {
    // Held until the completion has run and been dropped by the client.
    std::shared_ptr<ProviderDelegate> held = delegate_.lock();
    // The completion owns the provider, which must therefore already be managed by a shared_ptr.
    auto self = shared_from_this();

    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = timeoutSeconds;
    request.onComplete = [self, held, exchange](const HttpResult& result) {
        if (!self->isDelegate(held)) return;  // another caller took the provider meanwhile
        if (isAnswer(result)) {
            if (exchange.did) exchange.did(*held, result.text);
        } else if (exchange.fail) {
            exchange.fail(*held);
        }
    };

    // Sent before the start, so Will precedes any answer.
    if (held && exchange.will) exchange.will(*held);
    HttpClient::shared().start(std::move(request));
}

std::string ProviderBase::queryFromDictionary(const Value& dictionary, bool escape) {
    std::string query;
    if (!dictionary.is_object()) return query;
    for (const auto& [key, entry] : dictionary.items()) {
        std::string text = value::describe(entry);
        query += "&" + (escape ? Text::escapeQueryValue(key) : key) + "=" + (escape ? Text::escapeQueryValue(text) : text);
    }
    return query;
}

std::string ProviderBase::entryText(const Value& dictionary, std::string_view key) {
    const Value* entry = value::find(dictionary, key);
    // An entry that is missing still gives text.
    return entry ? value::describe(*entry) : "(null)";
}
