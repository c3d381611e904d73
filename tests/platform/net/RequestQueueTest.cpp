// RequestQueue: one request at a time in order, the "queue finished" rule when
// callbacks add requests, and a reset that silences everything.
#include "platform/net/RequestQueue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackOrigin.h"

namespace platform {
namespace {

using test::LoopbackOrigin;

class RequestQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        ManualClock::installNew();
        for (const char* name : {"a", "b", "c", "d"}) origin.serve(std::string("/") + name, std::string(1000, *name));
    }
    void TearDown() override { Clock::install(nullptr); }

    // A request that logs its end and then runs `then`.
    HttpRequest logged(const std::string& name, std::function<void()> then = nullptr) {
        HttpRequest r;
        r.url = origin.url("/" + name);
        r.onComplete = [this, name, then](const HttpResult& result) {
            events.push_back(name + (result.ok() ? "" : "!") + " running=" + std::to_string(client.activeRequestCount()));
            if (then) then();
        };
        return r;
    }

    LoopbackOrigin origin;
    HttpClient client;
    std::vector<std::string> events;
};

TEST_F(RequestQueueTest, RunsOneAtATimeInOrderOverOneConnection) {
    origin.setFault("/a", {.delaySeconds = 0.2});
    auto queue = RequestQueue::create(client);
    bool finished = false;
    queue->setOnQueueFinished([&] { finished = true; });
    for (const char* name : {"a", "b", "c"}) queue->add(logged(name));
    EXPECT_EQ(queue->requestCount(), 3u);
    EXPECT_TRUE(origin.requests().empty());  // nothing before go()
    queue->go();

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"a running=0", "b running=0", "c running=0"}));
    auto seen = origin.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path + seen[1].path + seen[2].path, "/a/b/c");
    EXPECT_EQ(seen[0].remotePort, seen[2].remotePort);
    EXPECT_EQ(queue->bytesDownloadedSoFar(), 3000u);
    EXPECT_EQ(queue->requestCount(), 0u);
}

TEST_F(RequestQueueTest, QueueFinishesOnlyAfterTheLastCallbackReturnedWithNothingPending) {
    auto queue = RequestQueue::create(client);
    queue->setOnQueueFinished([&] { events.push_back("finished"); });
    // Each callback queues the next request, as the segment transfer does; a
    // failed one (404) ends its chain but the queue still finishes.
    origin.serve("/d", "", "text/plain", 404);
    queue->add(logged("a", [&] {
        queue->add(logged("b", [&] { queue->add(logged("d")); }));
        events.push_back("a returns");
    }));
    queue->go();

    RunLoop::main().runUntil([&] { return !events.empty() && events.back() == "finished"; }, 5);
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"a running=0", "a returns", "b running=0", "d! running=0", "finished"}));
}

TEST_F(RequestQueueTest, ResetCancelsSilently) {
    origin.setFault("/a", {.delaySeconds = 0.2});
    auto queue = RequestQueue::create(client);
    queue->setOnQueueFinished([&] { events.push_back("finished"); });
    queue->add(logged("a"));
    queue->add(logged("b"));
    queue->go();
    queue->reset();
    EXPECT_EQ(queue->requestCount(), 0u);
    RunLoop::main().runFor(0.4);
    EXPECT_TRUE(events.empty());

    // Still usable afterwards; and a queue that goes away takes its requests along.
    queue->add(logged("c"));
    RunLoop::main().runUntil([&] { return events.size() == 2; }, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"c running=0", "finished"}));
    events.clear();
    queue->add(logged("a"));
    queue.reset();
    RunLoop::main().runFor(0.4);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace platform
