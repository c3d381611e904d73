// Observable values: only real changes are heard, always on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/RunLoop.h"

using namespace platform;

// Checks observable values together with the main run loop. A change made on the main thread is
// heard at once, while one made on a worker waits in the loop until `runUntilIdle`. The fixture
// resets the shared loop before and after each test, so no queued delivery reaches a later test
// whose locals are different. Observers stay registered only while their handle lives, which is
// why the tests keep the result of `observe`.
class ObservableTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        ManualClock::installNew();
    }
    void TearDown() override {
        RunLoop::main().reset();
        Clock::install(nullptr);
    }
};

TEST_F(ObservableTest, ObserversHearRealChangesOnly) {
    Observable<int> count{0};
    std::vector<std::pair<int, int>> heard;
    auto observation = count.observe([&](int before, int after) { heard.emplace_back(before, after); });
    // Setting 0 over the initial 0 and the second 3 are silent, so five calls give three pairs.
    // The final 0 counts because the value before it was 5.
    for (int v : {0, 3, 3, 5, 0}) count.set(v);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 3}, {3, 5}, {5, 0}}));
    EXPECT_EQ(count.get(), 0);
}

TEST_F(ObservableTest, ChangesFromAWorkerAreHeardOnTheMainThread) {
    Observable<std::string> state{"idle"};
    std::vector<std::string> heard;
    bool onMain = true;
    auto observation = state.observe([&](const std::string&, const std::string& after) {
        onMain = onMain && RunLoop::isMainThread();
        heard.push_back(after);
    });
    std::thread worker([&] {
        state.set("busy");
        // Equal to the current value, so it queues nothing, and "busy" is heard once.
        state.set("busy");
        state.set("done");
    });
    worker.join();
    EXPECT_TRUE(heard.empty());  // nothing until the main loop runs
    // The value itself changes at once on the worker's thread; only the telling of observers is
    // deferred.
    EXPECT_EQ(state.get(), "done");
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(heard, (std::vector<std::string>{"busy", "done"}));
}

TEST_F(ObservableTest, CancelledHandlesAndDeadOwnersStopObserving) {
    Observable<int> value{0};
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> heard;
    auto cancelled = value.observe([&](int, int) { heard.push_back("cancelled"); });
    auto owned = value.observe([&](int, int) { heard.push_back("owned"); }, owner);
    {
        auto scoped = value.observe([&](int, int) { heard.push_back("scoped"); });
        value.set(1);
    }
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());
    value.set(2);
    // The handle `owned` is still held, so it is the dead owner alone that silences this observer.
    owner.reset();
    value.set(3);
    // Setting 1 is heard by all three. Setting 2 finds "scoped" destroyed and "cancelled"
    // cancelled, leaving "owned". Setting 3 is heard by nobody.
    EXPECT_EQ(heard, (std::vector<std::string>{"cancelled", "owned", "scoped", "owned"}));

    // A handle that outlives its observable cancels harmlessly, and a change still
    // on its way to the main thread is not delivered once the observable is gone.
    Observable<int>::Observation outlives;
    {
        Observable<int> gone{0};
        outlives = gone.observe([&](int, int) { heard.push_back("gone"); });
        // Setting from another thread leaves a delivery queued, and the join makes sure it is
        // queued before `gone` is destroyed at the end of the block.
        std::thread([&] { gone.set(1); }).join();
    }
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(outlives.isActive());
    // Still the four entries from above, so "gone" was not added.
    EXPECT_EQ(heard.size(), 4u);
}
