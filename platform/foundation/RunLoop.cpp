// The main loop: posted tasks, timers and the manual clock's stepping.
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/foundation/Clock.h"

namespace platform {

// Held jointly by the Timer handle and the loop's timers_ map, so either may let go first. Once
// scheduled, the two flags and the key change only under the loop's mutex_.
struct Timer::State {
    RunLoop* loop = nullptr;
    RunLoop::Task task;
    double interval = 0;  // 0: one-shot
    bool scheduled = false;
    bool cancelled = false;
    // Due time, then sequence number. While scheduled is true this must equal the entry's key in
    // timers_, because unschedule() erases by it.
    std::pair<double, uint64_t> key{0, 0};
};

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // Without this the old call would stay queued with no handle left to stop it, as after
        // detach().
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Timer::cancel() {
    if (!state_) return;
    // The local reference outlives unschedule(), so the task is not destroyed while mutex_ is
    // held. Its captures may own timers, whose cancel() would lock the same non-recursive mutex.
    auto state = std::move(state_);
    state_.reset();
    state->loop->unschedule(state);
}

bool Timer::isActive() const {
    if (!state_) return false;
    std::lock_guard lock(state_->loop->mutex_);
    return state_->scheduled && !state_->cancelled;
}

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // never destroyed: threads may post at exit
    return *loop;
}

bool RunLoop::isMainThread() {
    RunLoop& loop = main();
    std::lock_guard lock(loop.mutex_);
    return loop.thread_ == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThread() {
    std::lock_guard lock(mutex_);
    thread_ = std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

Timer RunLoop::after(double seconds, Task task) { return schedule(seconds, 0, std::move(task)); }

Timer RunLoop::every(double interval, Task task) {
    // A zero interval would spin; the shortest repeat is a millisecond.
    return schedule(interval, std::max(interval, 0.001), std::move(task));
}

Timer RunLoop::schedule(double delay, double interval, Task task) {
    // A NaN in the key would break the ordering of the map, so odd delays count as due at once.
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    auto state = std::make_shared<Timer::State>();
    state->loop = this;
    state->task = std::move(task);
    state->interval = interval;
    double due = now() + delay;
    {
        std::lock_guard lock(mutex_);
        // The sequence number keeps keys unique and lets timers with the same due time fire in the
        // order they were scheduled.
        state->key = {due, nextSequence_++};
        state->scheduled = true;
        timers_.emplace(state->key, state);
    }
    wake_.notify_all();
    return Timer(state);
}

void RunLoop::unschedule(const std::shared_ptr<Timer::State>& state) {
    std::lock_guard lock(mutex_);
    state->cancelled = true;
    // A one-shot timer that has fired, or one dropped by reset(), has no map entry left to erase.
    if (state->scheduled) {
        timers_.erase(state->key);
        state->scheduled = false;
    }
}

// The caller must hold mutex_.
bool RunLoop::earliestTimer(TimerKey& key) const {
    if (timers_.empty()) return false;
    key = timers_.begin()->first;
    return true;
}

// Picks one item under the lock but runs it after unlocking, so the task may itself post, schedule
// or cancel. Timers get a turn only when no posted task is queued.
bool RunLoop::runOne() {
    Task task;
    std::shared_ptr<Timer::State> timer;
    {
        std::unique_lock lock(mutex_);
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
        } else {
            TimerKey key;
            if (!earliestTimer(key) || key.first > now()) return false;
            timer = timers_.begin()->second;
            timers_.erase(timers_.begin());
            timer->scheduled = false;
            // The next due time counts from the old one, not from now, so lateness does not add
            // up: due at 10 with interval 1 and run at 10.3, it is next due at 11.
            if (timer->interval > 0) {
                // Reschedule before running, so the task may cancel it.
                timer->key = {key.first + timer->interval, nextSequence_++};
                timer->scheduled = true;
                timers_.emplace(timer->key, timer);
            }
        }
    }
    if (task) {
        task();
    } else if (timer && timer->task) {
        auto run = timer->task;  // the task may cancel and release its own timer
        run();
    }
    return true;
}

// Work queued by the tasks themselves runs too, so a task that always posts another keeps this
// from returning.
int RunLoop::runUntilIdle() {
    int count = 0;
    while (runOne()) ++count;
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    using namespace std::chrono;
    // Real time, whatever Clock is installed. The deadline is looked at only when no item is
    // ready, so steady work can run past it.
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    while (true) {
        if (done && done()) return true;
        if (runOne()) continue;
        if (quit_) return done ? done() : false;
        std::unique_lock lock(mutex_);
        // A post may have arrived after runOne() found nothing; looking again under the lock keeps
        // its wake-up from being missed.
        if (!tasks_.empty()) continue;
        auto now = steady_clock::now();
        if (now >= deadline) break;
        auto wait = deadline - now;
        TimerKey key;
        auto clock = Clock::current();
        // Sleeps no longer than the earliest timer allows: with 5 s left and a timer due in 0.2 s,
        // it waits 0.2 s. A manual clock does not move by waiting, so its timers are left out.
        if (!clock->isManual() && earliestTimer(key)) {
            auto untilTimer = duration_cast<steady_clock::duration>(duration<double>(std::max(0.0, key.first - clock->now())));
            wait = std::min(wait, untilTimer);
        }
        wake_.wait_for(lock, wait);
    }
    return done ? done() : false;
}

void RunLoop::runFor(double seconds) { runUntil(nullptr, seconds); }

int RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
    }
    while (!quit_) runUntil([this] { return quit_.load(); }, 3600.0);
    return exitCode_;
}

void RunLoop::quit(int code) {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        exitCode_ = code;
    }
    wake_.notify_all();
}

void RunLoop::reset() {
    std::map<TimerKey, std::shared_ptr<Timer::State>> timers;
    std::deque<Task> tasks;
    {
        std::lock_guard lock(mutex_);
        // Handles can outlive the reset; clearing the flag makes their isActive() answer false.
        for (auto& [key, state] : timers_) state->scheduled = false;
        timers.swap(timers_);
        tasks.swap(tasks_);
        quit_ = false;
        exitCode_ = 0;
    }
    // Destroyed outside the lock: a task's captures may own timers of their own.
}

size_t RunLoop::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

// Stops at each due time on the way, so a task sees the clock at its own moment. From 0 to 5 with
// a timer every 2 seconds, the clock stands at 2, 4 and then 5.
void RunLoop::advanceManualClock(ManualClock& clock, double target) {
    runUntilIdle();
    while (true) {
        TimerKey key;
        {
            std::lock_guard lock(mutex_);
            if (!earliestTimer(key) || key.first > target) break;
        }
        // The clock only moves forward, even when the timer found is already overdue.
        if (key.first > clock.now_) clock.now_ = key.first;
        runUntilIdle();
    }
    if (target > clock.now_) clock.now_ = target;
    runUntilIdle();
}

}  // namespace platform
