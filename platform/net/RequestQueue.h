// A queue of HTTP requests run one at a time, first in first out, through an
// HttpClient. Its "queue finished" callback runs on the main loop after the last
// request's own callback has returned and nothing is left to run, so a callback
// that adds the next request keeps the queue going.
//
//   auto queue = RequestQueue::create();
//   queue->setOnQueueFinished([] { ... });
//   queue->add({.url = segmentURL, .destinationPath = p, .onComplete = ...});
//   queue->go();
//
// reset() (and destroying the queue) cancels every request: no request callback
// and no "queue finished" runs afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/net/HttpClient.h"

namespace platform {

class RequestQueue : public std::enable_shared_from_this<RequestQueue> {
public:
    static std::shared_ptr<RequestQueue> create(HttpClient& client = HttpClient::shared());
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Appends a request; it starts when its turn comes and the queue has gone.
    void add(HttpRequest request);
    // Starts running the queue (requests added before and after).
    void go();
    // Cancels the running request and drops the waiting ones, silently. The
    // queue stays usable (it keeps its going state and byte count).
    void reset();

    // Requests waiting or running.
    size_t requestCount() const;
    // Body bytes received by this queue's requests so far, the running one's
    // up to this moment (byte-accurate; call it from a progress callback).
    uint64_t bytesDownloadedSoFar() const;

    void setOnQueueFinished(std::function<void()> callback) { onQueueFinished_ = std::move(callback); }

private:
    explicit RequestQueue(HttpClient& client) : client_(client) {}
    void startNext();
    void finished(uint64_t generation);

    HttpClient& client_;
    std::deque<HttpRequest> waiting_;
    std::shared_ptr<HttpRequestHandle> running_;
    bool inCallback_ = false;
    bool going_ = false;
    uint64_t generation_ = 0;
    uint64_t finishedBytes_ = 0;
    std::function<void()> onQueueFinished_;
};

}  // namespace platform
