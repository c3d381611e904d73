// FeedBackProvider: the feedback address request.
#include "Service/FeedBackProvider.h"

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "platform/net/HttpClient.h"

using namespace platform;

// Builds the feedback address and starts the request directly on the shared HttpClient instead of
// through runRequest. The completion finds the provider through a weak pointer and then casts its
// delegate to Listener; if either step yields nothing, the answer is dropped silently.
std::string FeedBackProvider::feedBackAddress() {
    return KelvaroService::catalogueServer() + "/feedback_reputation?cli=" + KelvaroService::kClientName +
           "&jk=" + KelvaroService::kInterfaceCode + "&ver=" + KelvaroService::kClientVersion;
}

void FeedBackProvider::getFeedBackUrl() {
    // shared_from_this needs a provider already owned by a shared_ptr. The weak copy keeps a
    // pending request from prolonging the provider's life.
    std::weak_ptr<FeedBackProvider> weak = std::static_pointer_cast<FeedBackProvider>(shared_from_this());
    HttpRequest request;
    request.url = feedBackAddress();
    request.timeoutSeconds = requestTimeout();
    request.onComplete = [weak](const HttpResult& result) {
        auto self = weak.lock();
        if (!self) return;
        auto listener = std::dynamic_pointer_cast<Listener>(self->delegate());
        if (!listener) return;
        // An HTTP error status still counts as an answer, so the body of a 404 goes to the parser
        // too. Other error kinds reach the listener as the standard error, without their cause.
        if (result.error == HttpErrorKind::None || result.error == HttpErrorKind::HttpStatus) {
            listener->providerDidGetFeedBackUrl(KelvaroJSONParser::parseFeedBackUrl(result.text));
        } else {
            listener->providerFailGetFeedBackUrl(standardError());
        }
    };
    HttpClient::shared().start(std::move(request));
}
