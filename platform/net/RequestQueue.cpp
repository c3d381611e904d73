// RequestQueue: one request at a time, in the order added, through HttpClient.
#include "platform/net/RequestQueue.h"

namespace platform {

std::shared_ptr<RequestQueue> RequestQueue::create(HttpClient& client) {
    return std::shared_ptr<RequestQueue>(new RequestQueue(client));
}

RequestQueue::~RequestQueue() {
    if (running_) running_->cancel();
}

void RequestQueue::add(HttpRequest request) {
    waiting_.push_back(std::move(request));
    if (going_ && !running_ && !inCallback_) startNext();
}

void RequestQueue::go() {
    going_ = true;
    if (!running_ && !inCallback_) startNext();
}

void RequestQueue::reset() {
    ++generation_;
    waiting_.clear();
    if (running_) {
        running_->cancel();
        finishedBytes_ += running_->bytesReceived();
        running_.reset();
    }
}

size_t RequestQueue::requestCount() const { return waiting_.size() + (running_ ? 1 : 0); }

uint64_t RequestQueue::bytesDownloadedSoFar() const {
    return finishedBytes_ + (running_ ? running_->bytesReceived() : 0);
}

void RequestQueue::startNext() {
    if (waiting_.empty()) return;
    HttpRequest request = std::move(waiting_.front());
    waiting_.pop_front();
    std::weak_ptr<RequestQueue> weak = weak_from_this();
    const uint64_t generation = generation_;

    request.onComplete = [weak, generation, onComplete = std::move(request.onComplete)](const HttpResult& result) {
        auto queue = weak.lock();
        if (!queue || queue->generation_ != generation) return;
        queue->running_.reset();
        queue->finishedBytes_ += result.bytesReceived;
        queue->inCallback_ = true;
        if (onComplete) onComplete(result);
        queue->inCallback_ = false;
        queue->finished(generation);
    };
    running_ = client_.start(std::move(request));
}

// After a request's own callback has returned: the next request, or the end.
void RequestQueue::finished(uint64_t generation) {
    if (running_) return;
    if (!waiting_.empty()) {
        if (going_) startNext();
        return;
    }
    // A reset from inside the callback silences the end of the queue too.
    if (generation != generation_ || !onQueueFinished_) return;
    auto callback = onQueueFinished_;
    callback();
}

}  // namespace platform
