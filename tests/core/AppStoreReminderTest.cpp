// The rating reminder: its schedule over the manual clock, the answers the
// rating alert's buttons store, the store page it opens and a damaged file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AppStoreReminder.h"
#include "platform/foundation/Files.h"
#include "platform/ui/AlertView.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// Sends the reminder its answers as the app would, through an AlertView that has it as delegate,
// and once by calling the delegate method directly. Results are read from three places: the stored
// configuration, the reminder's two questions (never asked, due now) and the URLs recorded by the
// shared Application. SetUp fixes the store host and id first, so an opened address can be
// compared as a whole. Time passes through clock->advance, which lets the tests stand on either
// side of a limit.
class AppStoreReminderTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        Settings settings = Settings::current();
        settings.storeHost = "store.test";
        settings.storeId = "4242";
        Settings::setCurrent(settings);
    }

    // Shows the delegate's rating alert and taps the button.
    void tap(int index) {
        // Index 0 is the cancel title and the others follow from 1, so tap(1) is 给好评 and tap(2) is
        // 不再提示.
        auto alert = std::make_shared<AlertView>("", "如果您喜欢澜悦，去AppStore给一个好评吧，谢谢！", reminder, "取消",
                                                 std::vector<std::string>{"给好评", "不再提示"});
        alert->show();
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(alert->clickButtonAtIndex(index));
    }
    std::string stored(const char* key) {
        auto configuration = AppStoreReminder::readConfiguration();
        return configuration ? configuration->at(key) : "(none)";
    }

    std::shared_ptr<AppStoreReminder> reminder = std::make_shared<AppStoreReminder>();
};

TEST_F(AppStoreReminderTest, NeverAskedIsNotDueOnBecomingActiveButThePlayerMayAsk) {
    EXPECT_TRUE(reminder->isNeverScored());
    EXPECT_FALSE(reminder->isNeedForScoring());
    // Checked after both questions, so it also shows that asking them writes no file.
    EXPECT_FALSE(Files::exists(Paths::documents() / "reminder.plist"));
}

TEST_F(AppStoreReminderTest, PuttingOffComesDueAgainAfterExactlySevenDays) {
    double answeredAt = clock->now();
    tap(0);
    EXPECT_EQ(stored("isEnableReminder"), "YES");
    EXPECT_DOUBLE_EQ(std::stod(stored("lastReminder")), answeredAt);
    EXPECT_FALSE(reminder->isNeverScored());
    EXPECT_FALSE(reminder->isNeedForScoring());
    // Seven days are 7 * 86400 = 604800 seconds: at 604799 the reminder is still quiet, and one
    // second later it is due, so the limit itself counts.
    clock->advance(604799);
    EXPECT_FALSE(reminder->isNeedForScoring());
    clock->advance(1);
    EXPECT_TRUE(reminder->isNeedForScoring());

    // Putting off again restarts the week.
    tap(0);
    EXPECT_FALSE(reminder->isNeedForScoring());
    EXPECT_TRUE(Application::shared().openedURLs().empty());
}

TEST_F(AppStoreReminderTest, EveryOtherAnswerEndsTheReminderForGood) {
    struct Case {
        int index;
        bool opensStore;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.index);
        Application::shared().reset();
        // Without this, the NO left by the case before would satisfy the check below whatever the
        // new answer did.
        tap(0);  // put off first: the answer must turn it off
        // No button has index 7, so the delegate is called directly.
        if (c.index == 7) {
            auto alert = std::make_shared<AlertView>("", "", reminder, "取消", std::vector<std::string>{});
            reminder->alertViewClickedButtonAtIndex(*alert, c.index);
        } else {
            tap(c.index);
        }
        EXPECT_EQ(stored("isEnableReminder"), "NO");
        // Thirty days is well past the week, so only the stored NO can keep the reminder quiet.
        clock->advance(30 * 86400.0);
        EXPECT_FALSE(reminder->isNeedForScoring());
        EXPECT_FALSE(reminder->isNeverScored());
        std::vector<std::string> expected;
        if (c.opensStore) {
            expected = {"itms-apps://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
                        "?type=Purple+Software&id=4242"};
        }
        EXPECT_EQ(Application::shared().openedURLs(), expected);
    }
}

TEST_F(AppStoreReminderTest, ADismissalByCodeStoresNothing) {
    auto alert = std::make_shared<AlertView>("", "", reminder, "取消", std::vector<std::string>{"给好评", "不再提示"});
    alert->show();
    alert->dismissWithClickedButtonIndexAnimated(-1001, false);
    EXPECT_TRUE(reminder->isNeverScored());
}

TEST_F(AppStoreReminderTest, ADamagedOrForeignFileReadsAsNeverAsked) {
    for (const std::string& bytes : {std::string("not a property list"), std::string("bplist00\x01\x02", 10)}) {
        ASSERT_TRUE(Files::writeAtomic(Paths::documents() / "reminder.plist", bytes));
        EXPECT_TRUE(reminder->isNeverScored());
        EXPECT_FALSE(reminder->isNeedForScoring());
    }
    // An answer replaces it with a sound file.
    EXPECT_TRUE(AppStoreReminder::dismissReminderForEver());
    EXPECT_EQ(stored("isEnableReminder"), "NO");
    // A missing dictionary is refused, and the file written just before must survive the attempt.
    EXPECT_FALSE(AppStoreReminder::writeConfigurationWithDictionary(std::nullopt));
    EXPECT_EQ(stored("isEnableReminder"), "NO");
}

}  // namespace
