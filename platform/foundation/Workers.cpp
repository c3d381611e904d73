// Detached worker threads with an inline mode and a drain.
#include "platform/foundation/Workers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

struct WorkerState {
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::atomic<bool> inlineMode{false};
    // Bumped by every cancelAndDrain: a worker whose start generation is
    // older is cancelled.
    std::atomic<uint64_t> generation{0};
};

WorkerState& state() {
    // Never destroyed: detached workers may still finish during process exit.
    static WorkerState* s = new WorkerState;
    return *s;
}

constexpr uint64_t kNotAWorker = std::numeric_limits<uint64_t>::max();
// The start generation of the worker running on this thread.
thread_local uint64_t tlsGeneration = kNotAWorker;

// A worker started by a worker belongs to its starter's generation.
uint64_t generationForNewWorker() {
    return tlsGeneration != kNotAWorker ? tlsGeneration : state().generation.load();
}

// Runs the task as a worker of the generation, on the calling thread.
void runAsWorker(uint64_t generation, std::function<void()>& task) {
    const uint64_t outer = std::exchange(tlsGeneration, generation);
    task();
    task = nullptr;  // what the task holds goes before the worker counts as finished
    tlsGeneration = outer;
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
    const uint64_t generation = generationForNewWorker();
    if (state().inlineMode.load()) {
        RunningMark mark;
        runAsWorker(generation, task);
        return true;
    }
    // Counted before the thread exists, so a drain right after start() waits for it.
    auto mark = std::make_shared<RunningMark>();
    try {
        std::thread([mark, generation, task = std::move(task)]() mutable { runAsWorker(generation, task); }).detach();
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

bool Workers::cancelAndDrain(double timeoutSeconds) {
    state().generation.fetch_add(1);
    return drain(timeoutSeconds);
}

bool Workers::cancelled() {
    return tlsGeneration != kNotAWorker && tlsGeneration < state().generation.load();
}

size_t Workers::running() {
    std::lock_guard lock(state().mutex);
    return state().running;
}

}  // namespace platform
