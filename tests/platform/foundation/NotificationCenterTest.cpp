// The notification centre: who hears a post, dead owners, and changes to the
// observer list made while a post is being delivered.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using namespace platform;

// Exercises the notification centre through one fixture that gives each test its own centre and a
// `heard` log. Observers append a tag to the log when called, so comparing the whole vector checks
// who heard a post, how often and in what order. The checks follow directly after `post`, with no
// loop to run, so delivery has to be finished when `post` returns. The last test posts from
// several threads and counts atomically instead of using the log, which has no lock.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> heard;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderWithUserInfo) {
    auto monitor = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    center.addObserver("Changed", monitor.get(), [&](const Notification& n) {
        heard.push_back("fromMonitor:" + value::describe(n.userInfo.value("status", Value())));
        EXPECT_EQ(n.object.get(), monitor.get());
    });
    // A null sender in `addObserver` means any sender, including a post that names none.
    center.addObserver("Changed", nullptr, [&](const Notification&) { heard.push_back("anySender"); });
    center.addObserver("Other", nullptr, [&](const Notification&) { heard.push_back("otherName"); });

    // The first post reaches both "Changed" observers in registration order. The next two, from
    // `other` and from nobody, reach only the unfiltered one, which makes four entries.
    center.post("Changed", monitor, Value{{"status", 2}});
    center.post("Changed", other);
    center.post("Changed");
    EXPECT_EQ(heard, (std::vector<std::string>{"fromMonitor:2", "anySender", "anySender", "anySender"}));
}

TEST_F(NotificationCenterTest, RemovedObserversAndDeadOwnersAreSkipped) {
    auto owner = std::make_shared<int>(0);
    auto removed = center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("removed"); });
    center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("owned"); }, owner);
    center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("unowned"); });
    center.removeObserver(removed);
    center.removeObserver(12345);  // unknown: ignored

    center.post("N");
    // This drops the test's only reference. The centre must not keep the owner alive itself, or
    // "owned" would be heard a second time.
    owner.reset();
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"owned", "unowned", "unowned"}));
    EXPECT_EQ(center.observerCount(), 1u);  // the dead owner's observer was dropped
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheListWhileNotified) {
    // Both tokens are declared first and captured by reference, because the callback needs values
    // that are assigned only after `addObserver` has returned.
    NotificationCenter::Token self = 0, later = 0;
    self = center.addObserver("N", nullptr, [&](const Notification&) {
        heard.push_back("once");
        center.removeObserver(self);
        center.removeObserver(later);  // removed before its turn in this post
        center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("added"); });
    });
    later = center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("later"); });

    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"once"}));  // the one added hears the next post
    // By now "once" and "later" are both gone, so only the observer added during the first post is
    // heard.
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"once", "added"}));
}

TEST_F(NotificationCenterTest, PostsFromManyThreadsWhileObserversComeAndGo) {
    std::atomic<int> count{0};
    center.addObserver("N", nullptr, [&](const Notification&) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < 500; ++k) {
                auto token = center.addObserver("N", nullptr, [](const Notification&) {});
                center.post("N");
                center.removeObserver(token);
            }
        });
    }
    for (auto& t : threads) t.join();
    // 4 threads times 500 posts, each heard exactly once by the lasting observer.
    EXPECT_EQ(count.load(), 2000);
    EXPECT_EQ(center.observerCount(), 1u);
}
