// Detached worker threads with an inline mode and a drain.
#include "platform/foundation/Workers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

struct WorkerState {
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::atomic<bool> inlineMode{false};
};

WorkerState& state() {
    // Never destroyed: detached workers may still finish during process exit.
    static WorkerState* s = new WorkerState;
    return *s;
}

// Counts one running worker for as long as it lives.
class RunningMark {
public:
    RunningMark() {
        std::lock_guard lock(state().mutex);
        ++state().running;
    }
    ~RunningMark() {
        std::lock_guard lock(state().mutex);
        --state().running;
        state().finished.notify_all();
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};

}  // namespace

bool Workers::start(std::function<void()> task) {
    if (!task) return false;
    if (state().inlineMode.load()) {
        RunningMark mark;
        task();
        return true;
    }
    // Counted before the thread exists, so a drain right after start() waits for it.
    auto mark = std::make_shared<RunningMark>();
    try {
        std::thread([mark, task = std::move(task)]() mutable {
            task();
            task = nullptr;  // what the task holds goes before the worker counts as finished
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Workers::setInline(bool inlineMode) { state().inlineMode.store(inlineMode); }

bool Workers::isInline() { return state().inlineMode.load(); }

bool Workers::drain(double timeoutSeconds) {
    std::unique_lock lock(state().mutex);
    auto done = [] { return state().running == 0; };
    if (!(timeoutSeconds > 0)) return done();
    auto limit = std::chrono::duration<double>(timeoutSeconds > 1e9 ? 1e9 : timeoutSeconds);
    return state().finished.wait_for(lock, limit, done);
}

size_t Workers::running() {
    std::lock_guard lock(state().mutex);
    return state().running;
}

}  // namespace platform
