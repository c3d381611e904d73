// The process-wide bandwidth cap: one schedule of "bytes earned" shared by every
// transfer, so that all of them together receive at most the cap per second.
// A transfer books the bytes it is about to take and waits until the shared
// schedule has reached them; the cap thus holds over any stretch of time, and
// an idle period earns no burst. Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

class BandwidthLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static BandwidthLimiter& shared();

    // Bytes per second; 0 lifts the cap.
    void setLimit(uint64_t bytesPerSecond);
    uint64_t limit() const;

    // Books `bytes` more bytes on the shared schedule and answers the moment at
    // which they may be taken (`now` or earlier when no cap is set).
    TimePoint book(uint64_t bytes, TimePoint now);

private:
    mutable std::mutex mutex_;
    uint64_t limit_ = 0;
    TimePoint nextFree_{};
};

}  // namespace platform
