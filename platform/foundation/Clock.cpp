// The installed clock, the system clock and the manual clock of tests.
#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
std::mutex clockMutex;
// Callers hold clockMutex while they use the reference, because install may replace the pointer
// from another thread.
std::shared_ptr<Clock>& installedClock() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
}  // namespace

std::shared_ptr<Clock> Clock::current() {
    std::lock_guard lock(clockMutex);
    // The returned pointer shares ownership, so a clock being read stays alive even if install
    // replaces it meanwhile.
    return installedClock();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(clockMutex);
    installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double now() { return Clock::current()->now(); }

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds) {
    // The target is an absolute time. A negative or NaN step counts as zero, yet the main loop is
    // still called with the present time as its target.
    double target = now_ + (seconds > 0 ? seconds : 0);
    RunLoop::main().advanceManualClock(*this, target);
}

std::shared_ptr<ManualClock> ManualClock::installNew(double start) {
    auto clock = std::make_shared<ManualClock>(start);
    Clock::install(clock);
    return clock;
}

}  // namespace platform
