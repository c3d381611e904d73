// The shared schedule behind the process-wide bandwidth cap.
#include "platform/net/BandwidthLimiter.h"

namespace platform {

BandwidthLimiter& BandwidthLimiter::shared() {
    // Never destroyed: transfer threads may still ask while the process exits.
    static auto* limiter = new BandwidthLimiter();
    return *limiter;
}

void BandwidthLimiter::setLimit(uint64_t bytesPerSecond) {
    std::lock_guard lock(mutex_);
    limit_ = bytesPerSecond;
}

uint64_t BandwidthLimiter::limit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

BandwidthLimiter::TimePoint BandwidthLimiter::book(uint64_t bytes, TimePoint now) {
    std::lock_guard lock(mutex_);
    if (limit_ == 0) return now;
    if (nextFree_ < now) nextFree_ = now;
    auto cost = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bytes) / static_cast<double>(limit_)));
    nextFree_ += cost;
    return nextFree_;
}

}  // namespace platform
