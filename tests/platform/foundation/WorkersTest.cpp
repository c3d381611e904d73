// Background workers: inline mode for tests, real threads, the shutdown drain
// and the cancellation that comes with a quit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/Workers.h"

using namespace platform;

// Checks the background workers, whose mode and running count are shared by the whole process. A
// started task runs either on a thread of its own or, in inline mode, on the caller before `start`
// returns. `drain` waits up to a limit for running workers, and `cancelAndDrain` also tells them
// to stop, which a task sees by asking `cancelled()`. After each test the fixture turns inline
// mode off and drains, so neither the mode nor a worker carries over.
class WorkersTest : public ::testing::Test {
protected:
    void TearDown() override {
        Workers::setInline(false);
        EXPECT_TRUE(Workers::drain(10.0));
    }
};

TEST_F(WorkersTest, InlineModeRunsTaskOnCallerBeforeStartReturns) {
    Workers::setInline(true);
    std::thread::id ranOn;
    EXPECT_TRUE(Workers::start([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(Workers::running(), 0u);
    // An empty task is refused, not counted as started.
    EXPECT_FALSE(Workers::start(nullptr));
}

TEST_F(WorkersTest, DrainWaitsForRunningWorkersAndTimesOutWhileOneIsStuck) {
    // Atomics, because the four workers and the test thread use both at the same time.
    std::atomic<int> done{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Workers::start([&] {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++done;
        }));
    }
    EXPECT_EQ(Workers::running(), 4u);
    // Running out of time only gives up the wait. The workers go on, and the second drain below
    // succeeds once they are released.
    EXPECT_FALSE(Workers::drain(0.05));
    EXPECT_EQ(done.load(), 0);

    release = true;
    EXPECT_TRUE(Workers::drain(10.0));
    EXPECT_EQ(done.load(), 4);
    EXPECT_EQ(Workers::running(), 0u);
}

TEST_F(WorkersTest, WorkerStartedByWorkerIsDrainedToo) {
    std::atomic<bool> innerRan{false};
    ASSERT_TRUE(Workers::start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Workers::start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            innerRan = true;
        });
    }));
    // The inner worker does not exist yet when this wait begins, as the outer one sleeps 20 ms
    // first. The drain must therefore follow the running count down to zero, not a list taken at
    // the start.
    EXPECT_TRUE(Workers::drain(10.0));
    EXPECT_TRUE(innerRan.load());
}

TEST_F(WorkersTest, CancelAndDrainCancelsWhatRunsAndWhatItStartsButNoLaterWorker) {
    // `laterCancelled` starts as true so that a false at the end proves the later worker ran and
    // wrote it.
    std::atomic<bool> stopped{false}, childCancelled{false}, laterCancelled{true};
    ASSERT_TRUE(Workers::start([&] {
        while (!Workers::cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
        Workers::start([&] { childCancelled = Workers::cancelled(); });
    }));
    EXPECT_TRUE(Workers::cancelAndDrain(10.0));
    EXPECT_TRUE(stopped.load());
    EXPECT_TRUE(childCancelled.load());
    EXPECT_FALSE(Workers::cancelled());  // the caller is no worker

    // Cancellation covers the workers of that one drain and does not stay switched on for new
    // ones.
    ASSERT_TRUE(Workers::start([&] { laterCancelled = Workers::cancelled(); }));
    EXPECT_TRUE(Workers::drain(10.0));
    EXPECT_FALSE(laterCancelled.load());
    Workers::setInline(true);
    // Set back to true so the inline run has to write false itself. No drain is needed, since the
    // task has finished when `start` returns.
    laterCancelled = true;
    ASSERT_TRUE(Workers::start([&] { laterCancelled = Workers::cancelled(); }));
    EXPECT_FALSE(laterCancelled.load());
}
