// The one source of time for the whole client: seconds since 1970 as a double.
// Production uses the system clock; tests install a ManualClock, which also drives
// the main run loop's timers, so that no test sleeps to wait for a delay.
#pragma once

#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }

    // The installed clock (the system clock unless a test installed another).
    static std::shared_ptr<Clock> current();
    // Installs a clock for the whole process; nullptr goes back to the system clock.
    static void install(std::shared_ptr<Clock> clock);
};

// Seconds since 1970 by the installed clock.
double now();

class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock that moves only when told. advance() fires the main loop's timers that
// fall due on the way, in order of their due times, with now() reading each one's
// due time while it runs; tasks posted meanwhile run too.
class ManualClock final : public Clock, public std::enable_shared_from_this<ManualClock> {
public:
    explicit ManualClock(double start = 1700000000.0) : now_(start) {}
    double now() const override { return now_; }
    bool isManual() const override { return true; }

    void advance(double seconds);
    // Sets the time without firing anything.
    void set(double seconds) { now_ = seconds; }

    // Installs a fresh manual clock and returns it (the usual first line of a test).
    static std::shared_ptr<ManualClock> installNew(double start = 1700000000.0);

private:
    friend class RunLoop;
    double now_;
};

}  // namespace platform
