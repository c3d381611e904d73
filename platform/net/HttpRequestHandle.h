// The caller's handle on a request started with HttpClient::start. cancel()
// stops the transfer: none of the request's callbacks runs after it returns on
// the main thread (a download's partial file is kept for a later resume).
// Dropping the handle does not cancel: a fire-and-forget GET may ignore it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/HttpRequest.h"

namespace platform {

class HttpClient;

class HttpRequestHandle {
public:
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

    // Any thread; on the main thread it also guarantees that no callback of
    // this request runs any more. A finished request ignores it.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    // True once the completion has been delivered (or would have been).
    bool isFinished() const { return finished_.load(); }

    // Body bytes received so far over the wire (all attempts), as the transfer
    // thread counts them; any thread.
    uint64_t bytesReceived() const { return bytesReceived_.load(); }

    const std::string& url() const { return request_.url; }
    bool continuesInBackground() const { return request_.continueInBackground; }

private:
    friend class HttpClient;
    explicit HttpRequestHandle(HttpRequest request) : request_(std::move(request)) {}
    // Main thread: runs the completion once unless cancelled, then drops the
    // callbacks (and what they hold).
    void deliver(const HttpResult& result);
    void deliverProgress(const HttpProgress& progress);

    HttpRequest request_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<uint64_t> bytesReceived_{0};
    // Set by the client: tells its transfer thread to drop the transfer.
    std::function<void()> onCancel_;
};

}  // namespace platform
