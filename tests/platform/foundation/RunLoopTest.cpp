// The main loop under the manual clock: timer order, cancellation, cross-thread posts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

using namespace platform;

// Drives the main loop with a manual clock that starts at 1000, so timers fire inside `advance`
// and their times can be compared exactly. The loop and the clock are process-wide, so the fixture
// resets the one and replaces the other around each test. Timers are held in locals, because
// destroying a `Timer` cancels it. The cross-thread test and the one on the system clock use
// `runUntil` with a time limit instead of `advance`.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        clock = ManualClock::installNew(1000.0);
    }
    void TearDown() override {
        RunLoop::main().reset();
        Clock::install(nullptr);
    }
    std::shared_ptr<ManualClock> clock;
};

TEST_F(RunLoopTest, TimersFireInDueOrderWithTheClockAtTheirDueTime) {
    std::vector<std::pair<int, double>> fired;
    auto& loop = RunLoop::main();
    Timer c = loop.after(3.0, [&] { fired.push_back({3, now()}); });
    Timer a = loop.after(1.0, [&] { fired.push_back({1, now()}); });
    Timer b = loop.after(2.0, [&] { fired.push_back({2, now()}); });
    Timer same = loop.after(1.0, [&] { fired.push_back({11, now()}); });
    // Moves to 1002.5, past the timers due at 1001 and 1002 but short of `c` at 1003. While each
    // callback runs, `now()` shows its due time, not the target.
    clock->advance(2.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, 1001.0));
    EXPECT_EQ(fired[1], std::make_pair(11, 1001.0));  // same due time: scheduling order
    EXPECT_EQ(fired[2], std::make_pair(2, 1002.0));
    EXPECT_DOUBLE_EQ(now(), 1002.5);
    clock->advance(1.0);
    ASSERT_EQ(fired.size(), 4u);
    // A one-shot timer is no longer active once it has fired.
    EXPECT_FALSE(c.isActive());
}

TEST_F(RunLoopTest, CancelledAndDestroyedTimersNeverFire) {
    int count = 0;
    auto& loop = RunLoop::main();
    Timer kept = loop.after(1.0, [&] { count += 1; });
    Timer cancelled = loop.after(1.0, [&] { count += 10; });
    { Timer dies = loop.after(1.0, [&] { count += 100; }); }
    cancelled.cancel();
    clock->advance(5.0);
    // The steps 1, 10 and 100 show in the sum which timers ran, so 1 means only `kept` did.
    EXPECT_EQ(count, 1);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalAndCanCancelItself) {
    std::vector<double> at;
    // Declared before it is assigned so that the callback can capture it and cancel it from
    // inside.
    Timer t;
    t = RunLoop::main().every(2.0, [&] {
        at.push_back(now());
        if (at.size() == 3) t.cancel();
    });
    // Ten seconds would have room for five firings, 1002 to 1010; the cancel during the third
    // stops the rest.
    clock->advance(10.0);
    EXPECT_EQ(at, (std::vector<double>{1002.0, 1004.0, 1006.0}));
}

TEST_F(RunLoopTest, TimerScheduledByATimerFiresWithinTheSameAdvance) {
    std::vector<double> at;
    // Lives outside the callback, since a local `Timer` there would be destroyed, and so
    // cancelled, when the callback returns.
    Timer inner;
    Timer outer = RunLoop::main().after(1.0, [&] {
        at.push_back(now());
        inner = RunLoop::main().after(1.0, [&] { at.push_back(now()); });
    });
    clock->advance(3.0);
    // The inner delay counts from the outer timer's due time, 1001 + 1, and not from the end of
    // the advance at 1003.
    EXPECT_EQ(at, (std::vector<double>{1001.0, 1002.0}));
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheMainThread) {
    // Makes the test's thread the main one, so that `isMainThread` is false on the worker and true
    // in the posted task.
    RunLoop::main().adoptCurrentThread();
    bool ran = false;
    bool onMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(RunLoop::isMainThread());
        RunLoop::main().post([&] {
            ran = true;
            onMain = RunLoop::isMainThread();
        });
    });
    // The posted task runs here on the test's own thread, so plain bools are enough. Waiting for
    // `ran` also keeps the captured locals alive until the task is done.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 5.0));
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST(RunLoopSystemClock, RealTimerWakesTheLoop) {
    RunLoop::main().reset();
    // Takes away any manual clock, so the timer waits for real time: 0.05 s, with 5 s as the limit
    // for failure.
    Clock::install(nullptr);
    bool fired = false;
    Timer t = RunLoop::main().after(0.05, [&] { fired = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 5.0));
}
