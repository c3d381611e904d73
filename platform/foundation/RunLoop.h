// The main thread's loop. Screens, provider callbacks, timers and notifications all
// run here; other threads hand work to it with post(). Timers and delayed calls are
// Timer handles: destroying the handle cancels the call, so a timer owned by an
// object dies with it. Time is read from the installed Clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

class ManualClock;
class RunLoop;

// A scheduled call on the main loop. Move-only; cancels on destruction.
class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    Timer(Timer&& other) noexcept = default;
    Timer& operator=(Timer&& other) noexcept;
    ~Timer() { cancel(); }

    // Stops the timer; its task will not run again. Safe to call from inside the task.
    void cancel();
    // True while the timer may still fire (a one-shot timer that fired is inactive).
    bool isActive() const;
    // Lets the call happen even after this handle is gone (a fire-and-forget delay).
    void detach() { state_.reset(); }

private:
    friend class RunLoop;
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class RunLoop {
public:
    using Task = std::function<void()>;

    // The process's main loop. Its thread is the first one that asks for it
    // (normally the process's main thread); adoptCurrentThread() moves it.
    static RunLoop& main();
    // True on the thread that runs the main loop.
    static bool isMainThread();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Queues a task to run on the loop's thread, after those already queued. Any thread.
    void post(Task task);
    // A one-shot call after `seconds`, or a call every `interval` seconds.
    [[nodiscard]] Timer after(double seconds, Task task);
    [[nodiscard]] Timer every(double interval, Task task);
    // A one-shot delayed call that cannot be cancelled.
    void postDelayed(double seconds, Task task) { after(seconds, std::move(task)).detach(); }

    // Runs queued tasks and due timers until none is ready; never waits.
    // Returns how many ran.
    int runUntilIdle();
    // Runs the loop until done() answers true (checked after every task) or until
    // timeoutSeconds of real time have passed. Returns done()'s last answer.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Runs for `seconds` of real time (with a manual clock: waits for posts only).
    void runFor(double seconds);
    // Runs until quit(); returns quit's code.
    int run();
    void quit(int code = 0);

    // Drops every queued task and timer (between tests).
    void reset();
    // Makes the calling thread the loop's thread.
    void adoptCurrentThread();
    // Number of timers still scheduled (for tests and diagnostics).
    size_t pendingTimerCount() const;

private:
    friend class ManualClock;
    friend class Timer;
    RunLoop();

    using TimerKey = std::pair<double, uint64_t>;
    Timer schedule(double delay, double interval, Task task);
    // Runs one ready item (a posted task first, then the earliest due timer).
    bool runOne();
    // Moves a manual clock to `target`, firing what falls due on the way.
    void advanceManualClock(ManualClock& clock, double target);
    void unschedule(const std::shared_ptr<Timer::State>& state);
    bool earliestTimer(TimerKey& key) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::map<TimerKey, std::shared_ptr<Timer::State>> timers_;
    uint64_t nextSequence_ = 0;
    std::thread::id thread_;
    std::atomic<bool> quit_{false};
    int exitCode_ = 0;
};

}  // namespace platform
