// KelvaroUtility and FilterCondition: the settings file rules, the envelope
// test, the standard error, the bar buttons' sizes and actions, the
// placeholder view, the self-removing message and the storage probe.
#include <gtest/gtest.h>

#include "core/FilterCondition.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Exercises the static helpers in a fresh home folder, with a manual clock and a reset application
// but no server. The settings tests go both ways round: they write through the helper and read the
// file directly, or plant a file and ask the helper. The view tests inspect the geometry and text
// of what the helpers build, and the self-removing message is driven by moving the clock by hand.
// The filter test at the end needs none of this and stands outside the fixture.
class KelvaroUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        clock = ManualClock::installNew();
        Application::shared().reset();
        Paths::setHome(home.path());
    }
    void TearDown() override {
        Application::shared().reset();
        RunLoop::main().reset();
        // Without this the manual clock would stay installed for later tests in the same process.
        Clock::install(nullptr);
    }
    std::filesystem::path settingsFile() const { return Paths::documents() / "userSetting.plist"; }
    // Asks the helper afresh on each call, so it also sees files a test has just written directly.
    bool allow() const { return KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, "allow"); }

    test::TempDir home;
    std::shared_ptr<ManualClock> clock;
};

TEST_F(KelvaroUtilityTest, SettingsFileReadsTrueWhenMissingOrDamagedAndFalseWithoutTheKey) {
    // The home folder is fresh, so this reads a file that does not exist.
    EXPECT_TRUE(allow());

    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, "allow", false));
    EXPECT_FALSE(allow());
    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, "allow", true));
    EXPECT_TRUE(allow());

    // A readable file without the key answers false, the opposite of no file at all.
    ASSERT_TRUE(PropertyList::write(settingsFile(), Value{{"other", true}}));
    EXPECT_FALSE(allow());

    // A damaged file keeps the setting on, as a missing one does.
    for (const char* damaged : {"not a property list", "bplist00\x01\x02", "<plist><array/></plist>"}) {
        // The three texts fail at different depths: no property list at all, a binary header with
        // a broken body, and a well-formed list whose root is an array, not a dictionary.
        ASSERT_TRUE(Files::writeAtomic(settingsFile(), damaged));
        EXPECT_TRUE(allow()) << damaged;
    }
}

TEST_F(KelvaroUtilityTest, WritingASettingReplacesTheWholeFile) {
    // Two keys go in and only the one written afterwards is left, so settings that share a file
    // cannot be saved one by one with this helper.
    ASSERT_TRUE(PropertyList::write(settingsFile(), Value{{"other", true}, {"allow", true}}));
    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, "allow", false));
    auto stored = PropertyList::read(settingsFile());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, (Value{{"allow", false}}));
}

TEST_F(KelvaroUtilityTest, EnvelopeTestAnswersTheDataOfASuccAnswerOnly) {
    struct Case {
        std::optional<std::string> text;
        std::optional<Value> expected;
    };
    // Data comes back only when the root is an object, "return" is the text "succ" and "data" is
    // there and not null. A number in "return" fails, and so does a good object wrapped in an
    // array. Data may be an array or an object.
    const Case cases[] = {
        {R"({"return":"succ","data":[1]})", Value::parse("[1]")},
        {R"({"return":"succ","data":{"a":"b"}})", Value{{"a", "b"}}},
        {R"({"return":"fail","data":[1]})", std::nullopt},
        {R"([{"return":"succ"}])", std::nullopt},
        {R"({"return":1,"data":[1]})", std::nullopt},
        {R"({"data":[1]})", std::nullopt},
        {R"({"return":"succ"})", std::nullopt},
        {R"({"return":"succ","data":null})", std::nullopt},
        {"not JSON", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Marks the absent text apart from the empty one, which would otherwise leave the same
        // trace.
        SCOPED_TRACE(c.text.value_or("(absent)"));
        EXPECT_EQ(KelvaroUtility::verifyResponseString(c.text), c.expected);
    }
}

TEST_F(KelvaroUtilityTest, StandardNetworkError) {
    Error error = KelvaroUtility::httpTimeOutError();
    // The message for the user sits in the error's domain, and userInfo stays null; 408 is HTTP's
    // request time-out status.
    EXPECT_EQ(error.domain, "网络似乎掉线了!");
    EXPECT_EQ(error.code, 408);
    EXPECT_TRUE(error.userInfo.is_null());
}

TEST_F(KelvaroUtilityTest, BarButtonsAreSizedFromTheirTitles) {
    const Font font = Font::systemFontOfSize(13);
    // Measured with the same font as the buttons, so the expected widths follow the metrics in use
    // instead of a fixed number.
    const double titleWidth = TextMetrics::sizeWithFont("返回首页", font).width;
    using Maker = std::shared_ptr<Button> (*)(const std::optional<std::string>&, std::weak_ptr<const void>,
                                              Control::Action);
    struct Case {
        const char* name;
        Maker make;
        double extra;
    };
    // extra is the room added to the title's width: a title 52 wide gives 75 for the back button
    // and 72 for the other two.
    const Case cases[] = {
        {"back", &KelvaroUtility::createDefaultNavGoBackButtonWithTitleTargetSelector, 23},
        {"orange", &KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector, 20},
        {"black", &KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector, 20},
    };
    // The makers take the target as a weak pointer, so the test has to keep the owner alive while
    // it taps.
    auto target = std::make_shared<int>(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int taps = 0;
        auto button = c.make("返回首页", target, [&taps](const std::shared_ptr<Control>&) { ++taps; });
        EXPECT_EQ(button->frame(), Rect(0, 0, titleWidth + c.extra, 30));
        EXPECT_EQ(button->titleForState(ControlStateNormal), "返回首页");
        EXPECT_EQ(button->titleLabel()->font(), font);
        EXPECT_EQ(button->titleLabel()->shadowOffset(), (Size{0, -1}));
        // The action is bound to the release inside the button; pressing down alone must not run
        // it.
        button->sendActionsForControlEvents(ControlEventTouchDown);
        EXPECT_EQ(taps, 0);
        button->sendActionsForControlEvents(ControlEventTouchUpInside);
        EXPECT_EQ(taps, 1);

        // Without a title the padding alone makes the width.
        auto untitled = c.make(std::nullopt, target, [](const std::shared_ptr<Control>&) {});
        EXPECT_EQ(untitled->frame(), Rect(0, 0, c.extra, 30));
    }
    auto back = KelvaroUtility::createDefaultNavGoBackButtonWithTitleTargetSelector("返回", target, {});
    EXPECT_EQ(back->titleEdgeInsets(), (EdgeInsets{1, 10, 0, 3}));
    auto black = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector("筛选", target, {});
    EXPECT_EQ(black->titleColorForState(ControlStateSelected), Color(243 / 255.0, 121 / 255.0, 48 / 255.0, 1));
    // This local hides the fixture's home folder for the rest of the test. The button has a fixed
    // frame and no title, so nothing is measured.
    auto home = KelvaroUtility::createDefaultNavHomeButtonWithTargetSelector(target, {});
    EXPECT_EQ(home->frame(), Rect(0, 6, 46, 31));
    EXPECT_FALSE(home->titleForState(ControlStateNormal).has_value());
}

TEST_F(KelvaroUtilityTest, NoResultViewHoldsTheImageAndThePrompt) {
    auto view = KelvaroUtility::createNoResultPromptViewPromptText("no-such-image.png", "暂无记录");
    EXPECT_EQ(view->frame(), Rect(0, 0, 204, 160));
    EXPECT_FALSE(view->backgroundColor().has_value());
    // The order matters below: the image view is first and the label second. The count is asserted
    // because the indexing would otherwise run past the end.
    ASSERT_EQ(view->subviews().size(), 2u);
    auto image = std::dynamic_pointer_cast<ImageView>(view->subviews()[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frame(), Rect(46, 0, 0, 0));  // a missing image gives an empty image view
    auto label = std::dynamic_pointer_cast<Label>(view->subviews()[1]);
    ASSERT_NE(label, nullptr);
    // The label takes the bottom 20 of the 160 points, over the full width.
    EXPECT_EQ(label->frame(), Rect(0, 140, 204, 20));
    EXPECT_EQ(label->text(), "暂无记录");
    EXPECT_EQ(label->font(), Font::boldSystemFontOfSize(22));
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(label->textColor(), Color(195 / 255.0, 189 / 255.0, 182 / 255.0, 1));
    EXPECT_EQ(label->shadowOffset(), (Size{0, 1}));
}

TEST_F(KelvaroUtilityTest, ModelessAlertRemovesItselfAfterTwoSeconds) {
    auto parent = std::make_shared<View>(Rect(0, 0, 320, 416));
    KelvaroUtility::modelessAlertSuperView("网络似乎掉线了!", parent);
    ASSERT_EQ(parent->subviews().size(), 1u);
    auto box = parent->subviews()[0];
    // The box is the text's width at 16 points plus 20, so a longer message gives a wider box.
    const double width = TextMetrics::sizeWithFont("网络似乎掉线了!", Font::systemFontOfSize(16)).width + 20;
    EXPECT_EQ(box->frame(), Rect(0, 0, width, 40));
    ASSERT_EQ(box->subviews().size(), 1u);
    auto text = std::dynamic_pointer_cast<TextView>(box->subviews()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "网络似乎掉线了!");
    // Half of the parent's 320 by 416.
    EXPECT_EQ(text->center(), (Point{160, 208}));

    // Two steps bracket the two seconds: at 1.9 the box is still there, at 2.1 it is gone. Moving
    // the manual clock is enough to run the removal.
    clock->advance(1.9);
    EXPECT_EQ(parent->subviews().size(), 1u);
    clock->advance(0.2);
    EXPECT_TRUE(parent->subviews().empty());

    // A parent that goes first leaves the removal nothing to do.
    auto shortLived = std::make_shared<View>(Rect(0, 0, 320, 416));
    KelvaroUtility::modelessAlertSuperView("x", shortLived);
    shortLived.reset();
    // No expectation follows: the step passes when the removal falls due with the parent gone and
    // nothing crashes.
    clock->advance(2.5);
}

TEST_F(KelvaroUtilityTest, AlertsCarryTheMessageAsTitleAndOneButton) {
    KelvaroUtility::alert("添加失败");
    // The fixture's reset left no panels, so the one found here is the alert just raised.
    const auto& panels = Application::shared().presentedPanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "添加失败");
    EXPECT_EQ(panels[0]->numberOfButtons(), 1);
    EXPECT_EQ(panels[0]->buttonTitleAtIndex(0), "确定");
}

TEST_F(KelvaroUtilityTest, StorageProbeLooksForEitherPath) {
    test::TempDir root;
    EXPECT_FALSE(KelvaroUtility::isJailbrokenUnder(root.path()));
    // One path is enough for a yes. The second root below holds only the other path, so each is
    // shown to count by itself.
    std::filesystem::create_directories(root.path() / "private/var/lib/apt");
    EXPECT_TRUE(KelvaroUtility::isJailbrokenUnder(root.path()));

    test::TempDir other;
    std::filesystem::create_directories(other.path() / "Applications/Cydia.app");
    EXPECT_TRUE(KelvaroUtility::isJailbrokenUnder(other.path()));
}

TEST(FilterConditionTest, ConditionTextLeavesOutTypePageAndPageSize) {
    FilterCondition condition;
    EXPECT_EQ(condition.filterCondition(), "");
    // What remains is joined as key-value pairs with underscores, in the order given; sorted keys
    // would put area first. The page is a number here and the page size a text, and the other way
    // round in the next call, so both kinds are left out.
    condition.setFilterDic(Value{{"type", "movie"}, {"page", 1}, {"pagesize", "20"}, {"order", "pl"}, {"area", "美国"}});
    EXPECT_EQ(condition.filterCondition(), "order-pl_area-美国");
    // The new dictionary replaces the old one, so order and area do not linger.
    condition.setFilterDic(Value{{"type", "tv"}, {"page", "2"}, {"pagesize", 20}});
    EXPECT_EQ(condition.filterCondition(), "");
    EXPECT_EQ(FilterCondition::shareInstance(), FilterCondition::shareInstance());
}

}  // namespace
