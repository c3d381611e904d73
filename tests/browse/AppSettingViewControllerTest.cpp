// The settings page, the About page and the feedback page as a user, the
// download manager, the update server and the feedback server see them: the
// Wi-Fi-only switch and its file, the rating entry, the version check's
// answers and the update alert, and a feedback submission relayed as a POST
// with the result overlay after it. The loopback origin is the update and
// feedback server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/AboutViewController.h"
#include "browse/AppSettingViewController.h"
#include "browse/FeedBackViewController.h"
#include "core/AppStoreReminder.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/browse/FakeDownloadManager.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// Walks the tree depth first, so a view's own text comes before those of its subviews. It appends
// to `out` without clearing it, and a view with no displayed text adds nothing.
void collectTexts(const View& view, std::vector<std::string>& out) {
    if (auto text = view.displayedText()) out.push_back(*text);
    for (const auto& child : view.subviews()) collectTexts(*child, out);
}

// The match is on a view's whole text, not on part of it, so a caller must pass the full message.
// The walk does not ask whether a view is hidden or covered; a hit means that the text is in the
// tree.
bool shows(const View& view, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(view, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Points the settings at the loopback origin before any page is built, then drives the pages
// through a navigation controller in a window. The feedback tests derive from it and reuse its
// helpers.
class SettingsTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        // Changes a copy of the current settings, so whatever `ClientWorld` put in the other
        // fields stays in force.
        Settings settings = Settings::current();
        settings.feedbackServer = origin.baseURL();
        settings.storeHost = "store.test";
        settings.storeId = "4242";
        settings.copyright = "© 澜悦";
        Settings::setCurrent(settings);
        // The default answer of the feedback server is a success page; a test that wants a failure
        // sets a fault on the same path.
        origin.serve("/api/tirn_feedback", "<html><head><title>ok</title></head></html>", "text/html");
    }
    void TearDown() override {
        // The page stack is released first, while the world that its pages use is still there.
        navigation.reset();
        ClientWorld::TearDown();
    }

    // The page is given the fake download manager, whose `pauses` count the switch test reads. A
    // layout error is reported here but does not end the test, as this is an EXPECT.
    std::shared_ptr<AppSettingViewController> openSettings() {
        auto page = std::make_shared<AppSettingViewController>(downloads);
        navigation = showInWindow(page);
        EXPECT_EQ(page->layoutError(), "");
        return page;
    }
    // Looks the switch up through the table on each call, because a reload may put another cell in
    // the row. The result is null when the row has no cell or its accessory view is not a
    // `Switch`.
    std::shared_ptr<Switch> wifiSwitch(AppSettingViewController& page) {
        auto cell = page.appSettingTableView()->cellForRowAtIndexPath({0, 0});
        return cell ? std::dynamic_pointer_cast<Switch>(cell->accessoryView()) : nullptr;
    }
    // Selects a row of section 1 (0 is the rating, 1 the feedback, 2 the About page) by calling
    // the delegate method directly. Moving the clock on by a second lets the push finish before
    // the top page is read. The result is null when that page is not a `T`, so callers check it
    // first.
    template <class T>
    std::shared_ptr<T> select(AppSettingViewController& page, int row) {
        page.tableViewDidSelectRowAtIndexPath(*page.appSettingTableView(), {1, row});
        clock->advance(1.0);
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    // Gives the panel presented last, or null when there is none or it is not an `AlertView`.
    std::shared_ptr<AlertView> topAlert() {
        const auto& panels = Application::shared().presentedPanels();
        return panels.empty() ? nullptr : std::dynamic_pointer_cast<AlertView>(panels.back());
    }

    std::shared_ptr<FakeDownloadManager> downloads = std::make_shared<FakeDownloadManager>();
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(SettingsTest, TheRowsAndTheWifiOnlySwitchWithItsFile) {
    auto page = openSettings();
    auto& table = *page->appSettingTableView();
    ASSERT_EQ(table.numberOfSections(), 2);
    ASSERT_EQ(table.numberOfRowsInSection(1), 3);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), "只允许无线局域网下载");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->selectionStyle(), TableViewCellSelectionStyle::None);
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 1})->textLabel()->text(), "问题反馈");
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 2}).height(), 45);
    // No settings file: downloads are limited to Wi-Fi.
    ASSERT_NE(wifiSwitch(*page), nullptr);
    EXPECT_TRUE(wifiSwitch(*page)->isOn());

    struct Case {
        NetworkStatus network;
        bool on;
        int pauses;  // pauses asked for so far
    };
    // The cases run in order on one page and the pause count adds up: only the cellular network
    // with the switch on asks for a pause, so the count goes 1, 1, 1, 1 and then 2 when that pair
    // comes round again.
    const Case cases[] = {{NetworkStatusCellular, true, 1}, {NetworkStatusWiFi, true, 1},
                          {NetworkStatusCellular, false, 1}, {NetworkStatusWiFi, false, 1},
                          {NetworkStatusCellular, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + (c.on ? " on" : " off"));
        NetworkMonitor::setSimulatedStatus(c.network);
        auto toggle = wifiSwitch(*page);
        toggle->setOn(c.on);
        // The event is sent by hand after `setOn`, so the page's handler runs as it would for a
        // finger on the switch.
        toggle->sendActionsForControlEvents(ControlEventValueChanged);
        EXPECT_EQ(KelvaroUtility::getplistdataWithkey("/userSetting.plist", "allow"), c.on);
        EXPECT_EQ(downloads->pauses, c.pauses);
        // The row, filled again, shows what was stored.
        table.reloadData();
        EXPECT_EQ(wifiSwitch(*page)->isOn(), c.on);
    }
}

TEST_F(SettingsTest, TheRatingRowOpensTheStorePageAndEndsTheReminder) {
    auto page = openSettings();
    // Leaves a stored reminder in place first, so the "NO" read back below must come from
    // selecting the row.
    ASSERT_TRUE(AppStoreReminder::writeConfiguration());  // put off before
    page->tableViewDidSelectRowAtIndexPath(*page->appSettingTableView(), {1, 0});
    EXPECT_EQ(Application::shared().openedURLs(),
              std::vector<std::string>{"itms-apps://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
                                       "?type=Purple+Software&id=4242"});
    ASSERT_TRUE(AppStoreReminder::readConfiguration());
    EXPECT_EQ(AppStoreReminder::readConfiguration()->at("isEnableReminder"), "NO");
    // The store opens outside the app: the settings page stays on top and the row does not remain
    // selected.
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(page->appSettingTableView()->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(SettingsTest, AboutShowsTheVersionAndAnswersTheCheck) {
    auto page = openSettings();
    auto about = select<AboutViewController>(*page, 2);
    ASSERT_NE(about, nullptr);
    ASSERT_EQ(about->layoutError(), "");
    EXPECT_EQ(about->title(), "关于澜悦");
    EXPECT_EQ(about->leftTitle(), "返回");
    EXPECT_EQ(about->versionLable()->text(), "澜悦客户端iPhone版V1.1.3.2");
    EXPECT_EQ(about->copyrightLable()->text(), "© 澜悦");

    struct Case {
        const char* answer;
        const char* title;    // the alert shown; nullptr: none
        const char* message;
        bool notes;           // the release notes in a text view
    };
    // The server sends the address percent-encoded. With an empty "info" the message names the new
    // version; with notes, the version moves to the title, the message is only line breaks and the
    // notes sit in a text view. An unknown flag shows no alert.
    const Case cases[] = {
        {R"({"flag":"none"})", "已经是最新版本", "", false},
        {R"({"flag":"prompt","version":"2.0","url":"http%3A%2F%2Fdl.test%2Fnew","info":""})", "检查更新",
         "检查到新版本2.0，建议立即更新", false},
        {R"({"flag":"prompt","version":"2.1","url":"http%3A%2F%2Fdl.test%2Fnew","info":"修复问题"})", "新版本2.1",
         "\n\n\n\n\n", true},
        {R"({"flag":"later"})", nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Drops the alert and the opened addresses of the case before; otherwise `topAlert` could
        // find the old alert, and the exact list of one address below would not hold.
        Application::shared().reset();
        origin.serveJSON("/update/check_ios.php", c.answer);
        about->updateButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        // Where no alert is expected, the wait can only go by the loading HUD. The short settle
        // after it gives a late alert time to appear before its absence is checked.
        ASSERT_TRUE(waitFor([&] { return about->loadingHUD()->isShown() == false && (!c.title || topAlert()); }));
        settle(0.1);
        auto alert = topAlert();
        if (!c.title) {
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        bool hasNotes = false;
        for (const auto& view : alert->subviews()) {
            if (auto notes = std::dynamic_pointer_cast<TextView>(view)) hasNotes = notes->text() == "修复问题";
        }
        EXPECT_EQ(hasNotes, c.notes);
        // The remaining checks concern the update button, which matters only for the two answers
        // that offer a version.
        if (std::string(c.title) == "已经是最新版本") continue;
        EXPECT_EQ(alert->cancelButtonIndex(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即更新");
        ASSERT_TRUE(alert->clickButtonAtIndex(1));
        EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{"http://dl.test/new"});
    }

    // An address that is not a web address is not opened; "以后再说" does nothing.
    Application::shared().reset();
    origin.serveJSON("/update/check_ios.php", R"({"flag":"prompt","version":"3","url":"sms:%2F%2F1","info":""})");
    about->updateButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(about->updateUrl(), "sms://1");
    ASSERT_TRUE(topAlert()->clickButtonAtIndex(1));
    EXPECT_TRUE(Application::shared().openedURLs().empty());

    // A failed check: the network message over the page.
    origin.setFault("/update/check_ios.php", {.dropConnection = true});
    about->updateButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([&] { return shows(*about->view(), "网络似乎掉线了!"); }));
    EXPECT_FALSE(about->loadingHUD()->isShown());
}

// Adds the steps from the settings page to a loaded feedback form, and keeps the settings page and
// the web view so that tests can compare them later.
class FeedBackTest : public SettingsTest {
protected:
    // The settings page, then its feedback page with the bundled form loaded.
    std::shared_ptr<FeedBackViewController> openFeedBack() {
        settings = openSettings();
        auto feedback = select<FeedBackViewController>(*settings, 1);
        EXPECT_NE(feedback, nullptr);
        if (!feedback) return nullptr;
        EXPECT_EQ(feedback->title(), "问题反馈");
        web = feedback->feedbackPageView();
        // The feedback page shows the web view that the settings page holds, not one of its own.
        EXPECT_EQ(web, settings->feedbackPageView());
        // The form loads asynchronously; filling or submitting it earlier would find no form.
        EXPECT_TRUE(waitFor([&] { return !web->document().forms().empty(); }));
        return feedback;
    }
    // Requests are picked by path alone, whatever their method, and one answered with a fault is
    // counted too.
    std::vector<test::LoopbackOrigin::Request> posts() { return origin.requestsFor("/api/tirn_feedback"); }

    std::shared_ptr<AppSettingViewController> settings;
    std::shared_ptr<WebView> web;
};

TEST_F(FeedBackTest, ASubmissionReachesTheFeedbackServerAsAPostAndTheResultCoversThePage) {
    auto feedback = openFeedBack();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(web->superview(), feedback->view());
    EXPECT_EQ(web->frame(), Rect(0, 0, 320, 416));
    EXPECT_FALSE(feedback->loadingHUD()->isShown());

    // The space and the "&" show the encoding: they must arrive as %20 and %26, or the "&" would
    // split the field in two.
    ASSERT_TRUE(web->fillField("content", "播放时 卡顿&花屏"));
    ASSERT_TRUE(web->fillField("contact", "me@example.com"));
    ASSERT_TRUE(web->submitForm());
    ASSERT_TRUE(waitFor([&] { return feedback->resultView() != nullptr; }));
    auto seen = posts();
    ASSERT_EQ(seen.size(), 1u);
    const auto& post = seen[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.rawQuery, "ver=1.1.3.2&cli=iphone&dev=Phone_6.0_Phone4.1&nt=1&jk=1110");
    EXPECT_EQ(post.body, "content=%E6%92%AD%E6%94%BE%E6%97%B6%20%E5%8D%A1%E9%A1%BF%26%E8%8A%B1%E5%B1%8F"
                         "&contact=me%40example.com");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(feedback->resultView()->superview(), feedback->view());
    EXPECT_TRUE(shows(*feedback->view(), "提交成功"));
    EXPECT_FALSE(feedback->loadingHUD()->isShown());

    // Back on the settings page a fresh page loads for the next visit.
    navigation->popViewControllerAnimated(false);
    clock->advance(1.0);
    // `web` still holds the old view, so a new one cannot turn up at the same address and pass for
    // it.
    EXPECT_NE(settings->feedbackPageView(), web);
}

TEST_F(FeedBackTest, OnlyTheBundledPagesKnownFieldsAreSentAndOtherPagesAreRefused) {
    auto feedback = openFeedBack();
    ASSERT_NE(feedback, nullptr);
    // A submission carrying a field the form does not have, and a plain link.
    URLRequest forged = *web->requestForForm(0);
    // The extra field goes into both the parsed fields and the raw body, so it must be dropped
    // whichever of the two the page reads.
    forged.formFields.emplace_back("token", "secret");
    forged.body += "&token=secret";
    // False keeps the web view from loading the "plk" address itself; the page sends the
    // submission on to the server instead.
    EXPECT_EQ(feedback->webViewShouldStartLoadWithRequestNavigationType(*web, forged, WebViewNavigationType::FormSubmitted),
              false);
    ASSERT_TRUE(waitFor([&] { return feedback->resultView() != nullptr; }));
    ASSERT_EQ(posts().size(), 1u);
    // The untouched known fields are sent empty, and the token is gone.
    EXPECT_EQ(posts()[0].body, "content=&contact=");

    // Once another page shows, its "plk" requests go nowhere.
    web->loadHTMLStringBaseURL(R"(<a href="plk://y">y</a>
<form action="plk://x" method="post"><input name="content" value="spam"></form>)",
                               "http://elsewhere.test/");
    settle(0.05);
    ASSERT_TRUE(web->submitForm(0));
    ASSERT_TRUE(web->clickLink(0));
    settle(0.3);
    // The one request is the earlier submission; neither the form nor the link of the other page
    // has added to it, and the web view has stayed where it was.
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(web->request()->url, "http://elsewhere.test/");
}

TEST_F(FeedBackTest, AFailedSubmissionShowsTheNetworkMessageAndNoResult) {
    auto feedback = openFeedBack();
    ASSERT_NE(feedback, nullptr);
    origin.setFault("/api/tirn_feedback", {.status = 500});
    ASSERT_TRUE(web->fillField("content", "x"));
    ASSERT_TRUE(web->submitForm());
    ASSERT_TRUE(waitFor([&] { return shows(*feedback->view(), "网络似乎掉线了!"); }));
    // The server did receive the submission and answered with status 500, so it is the answer that
    // counts as the failure here, not a lost connection.
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(feedback->resultView(), nullptr);
    EXPECT_FALSE(feedback->loadingHUD()->isShown());
}

}  // namespace
