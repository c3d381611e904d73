// The episode picker over a real download manager and the loopback origin:
// the grid's and the list's buttons, playing an episode, adding episodes as
// downloads (the request, the marks, the banner and its timer, the failures,
// the mobile network), coming back after a deletion, and the way back from a
// failed play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "core/KelvaroUtility.h"
#include "core/SqliteUtility.h"
#include "detail/SeriesPickerViewController.h"
#include "download/DownloadViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "playback/KelvaroSeriesPlayerViewController.h"
#include "tests/download/DownloadWorld.h"

using namespace platform;

namespace {

// Taps the picker's buttons in a real window, then checks the screen, the manager's tasks and the
// requests the origin logged. One index ties these together: episode i is the button tagged 100 +
// i and has the hash "t" + i in a series or "v" + i in a variety show, which is also part of its
// addresses. A test first sets up the origin's answers, then calls open, then taps. Requests and
// downloads run in the background and have to be waited for, while the banner's timing follows the
// clock that the test advances by hand.
struct Opener : BackToChannelViewDelegate {
    void backToChannelView() override { ++calls; }
    int calls = 0;
};

// The divisor has to be a double: with integer division every part below 255 would become 0, and
// the grey of 130 and the orange of a mark would compare equal.
Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

class SeriesPickerTest : public DownloadWorld {
protected:
    void SetUp() override {
        DownloadWorld::SetUp();
        sendBeaconsToOrigin();
        navigation = showInWindow(root);
    }
    void TearDown() override {
        // The picker was built over the manager inherited from the base, so the fixture lets go of
        // it before the base is torn down.
        picker.reset();
        DownloadWorld::TearDown();
    }

    // An episode entry as the detail answer holds it; its download item is
    // served at "/durl/<hash>" and its playlist and segments under "/v/<hash>/".
    Value episode(const std::string& mid, const std::string& hash, const std::string& taskname) {
        // The hash goes into both addresses, so the origin's log tells which episode was asked
        // for: a play asks for plk, a download for durl.
        return Value::object({{"mid", mid}, {"taskname", taskname}, {"medianame", "长风"}, {"plk", origin.url("/plk/?h=" + hash)},
                              {"hashid", hash}, {"purl", ""}, {"durl", origin.url("/durl/" + hash)}});
    }
    void serveDownloadItem(const std::string& hash, int segments = 2) {
        // serveItem puts up the playlist and the segments and returns their address and size. The
        // JSON answer repeats both, so what the picker reads agrees with what the download then
        // finds.
        MediaInfo item = serveItem(hash, segments, 2048);
        origin.serveJSON("/durl/" + hash, R"({"return":"succ","urls":[")" + *item.downloadUrl() +
                                              R"("],"attr":{"name":"x","size":)" + std::to_string(item.mediaSize()) + "}}");
    }
    // Index, hash and title run together but the title counts from one: index 3 is hash "t3" and
    // title "第4集".
    std::shared_ptr<KelvaroMediaCommon> series(int episodes, const std::string& mtype = "tv") {
        Value plks = Value::array();
        for (int i = 0; i < episodes; ++i)
            plks.push_back(episode("20001", "t" + std::to_string(i), "第" + std::to_string(i + 1) + "集"));
        Value d = Value::object({{"mtype", mtype}, {"mediaid", "20001"}, {"name", "长风"}});
        // The second language version has no episodes, so a picker that took the wrong version
        // would show no buttons at all.
        d["pinfos"] = Value::object({{"sort", Value::array({"国语", "粤语"})},
                                     {"content", Value::object({{"国语", Value::object({{"plks", plks}})},
                                                                {"粤语", Value::object({{"plks", Value::array()}})}})}});
        return KelvaroMediaTV::initWithJsonDic(d);
    }
    std::shared_ptr<KelvaroMediaCommon> variety(const std::vector<std::string>& names) {
        Value plks = Value::array();
        for (size_t i = 0; i < names.size(); ++i) plks.push_back(episode("40001", "v" + std::to_string(i), names[i]));
        Value d = Value::object({{"mtype", "variety"}, {"mediaid", "40001"}, {"name", "快乐周末"}});
        // A variety show has its episodes directly under pinfos, with no language versions in
        // between.
        d["pinfos"] = Value::object({{"uinfo", "每周六"}, {"plks", plks}});
        return KelvaroMediaVariety::initWithJsonDic(d);
    }
    // Pushed and loaded as the detail page does it.
    void open(const std::shared_ptr<KelvaroMediaCommon>& media, bool download) {
        picker = std::make_shared<SeriesPickerViewController>(manager);
        picker->setBackToChannelViewDelegate(opener);
        // Download mode is set before the push and before loadSeries, so the buttons are built
        // with the mode already known.
        if (download) picker->setIsDownload(true);
        picker->setTitle("长风");
        picker->setLeftTitle("返回");
        navigation->pushViewControllerAnimated(picker, true);
        picker->setMediaCommon(media);
        picker->loadSeries();
        // The push is animated, so the clock moves on before a test looks at the page or taps it.
        clock->advance(1.0);
    }
    std::shared_ptr<Button> button(int index) const {
        // Tags start at 100, so index 3 is tag 103. The result is null when no button has that
        // tag.
        return std::dynamic_pointer_cast<Button>(picker->scrollView()->viewWithTag(index + 100));
    }
    // A finger on the button's centre, as the user taps.
    void tap(int index) {
        auto b = button(index);
        ASSERT_NE(b, nullptr);
        // The centre is taken from the bounds because the conversion starts from the button's own
        // coordinates. With the frame, a button at x = 54 would have its offset counted twice. The
        // point must also lie in the visible part of the scroll view for the tap to reach the
        // button.
        const Rect f = b->bounds();
        ASSERT_TRUE(shownWindow->tapAt(b->convertPointToView({f.midX(), f.midY()}, nullptr)));
    }
    // Taps the episode for a download and waits for its answer.
    void tapToDownload(int index) {
        tap(index);
        // A failed ASSERT here ends only this helper and the test goes on, so later checks may
        // fail as a consequence.
        ASSERT_TRUE(waitFor([&] { return !picker->isFetchingDownloadItem(); }));
    }
    std::vector<std::string> categoryBeaconTypes() const {
        std::vector<std::string> types;
        // A beacon without a type is kept as an empty string, so it still counts and shows up in a
        // comparison. In these tests "1" stands for a play and "2" for an added download.
        for (const auto& r : origin.requestsFor("/ecom_mobile/ubmediacategory")) types.push_back(r.queryValue("type").value_or(""));
        return types;
    }
    // Tells a mark in the grid by its title colour. Variety buttons show theirs by the selected
    // state instead. The button must exist, as the pointer is used unchecked.
    bool isMarked(int index) const {
        auto b = button(index);
        return b->titleColorForState(ControlStateNormal) == rgb(223, 104, 30);
    }
    void dismissAlerts() {
        // Presses the first button of each alert, which on the mobile network question is the one
        // that goes on downloading.
        for (const auto& panel : Application::shared().presentedPanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) alert->clickButtonAtIndex(0);
    }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation;
    // Kept by the fixture so that its count can still be read after the picker has been popped.
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<SeriesPickerViewController> picker;
};

TEST_F(SeriesPickerTest, GridButtonsAreNumberedSixToARowOfTheFirstLanguageVersion) {
    open(series(40), false);
    auto scroll = picker->scrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(navigation->topViewController()->view(), scroll) << "the grid replaced the layout file's view";
    EXPECT_EQ(scroll->contentSize().height, 500) << "8 x 53 is below the least height";
    int buttons = 0;
    for (const auto& v : scroll->subviews()) buttons += std::dynamic_pointer_cast<Button>(v) ? 1 : 0;
    EXPECT_EQ(buttons, 40) << "only the first version's episodes";

    struct Case {
        int index;
        Rect frame;
        const char* image;
        const char* pressed;
    };
    // A row fills 320 points: 54 for each outer column and 53 for each of the four between. Index
    // 39 is 6 x 6 + 3, so it lies in row 6, column 3, at x = 54 + 2 x 53 = 160 and y = 6 x 53 =
    // 318.
    for (const Case& c : {Case{0, {0, 0, 54, 53}, "D01_leftbutton.png", "D01_leftbutton_h.png"},
                          Case{1, {54, 0, 53, 53}, "D01_middlebutton.png", "D01_middlebutton_h.png"},
                          Case{5, {266, 0, 54, 53}, "D01_rightbutton.png", "D01_leftbutton_h.png"},
                          Case{6, {0, 53, 54, 53}, "D01_leftbutton.png", "D01_leftbutton_h.png"},
                          Case{11, {266, 53, 54, 53}, "D01_rightbutton.png", "D01_leftbutton_h.png"},
                          Case{39, {160, 318, 53, 53}, "D01_middlebutton.png", "D01_middlebutton_h.png"}}) {
        SCOPED_TRACE(c.index);
        auto b = button(c.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->frame(), c.frame);
        EXPECT_EQ(b->titleForState(ControlStateNormal), std::to_string(c.index + 1));
        EXPECT_EQ(b->backgroundImageForState(ControlStateNormal)->name(), c.image);
        EXPECT_EQ(b->backgroundImageForState(ControlStateHighlighted)->name(), c.pressed);
        EXPECT_EQ(b->titleColorForState(ControlStateNormal), rgb(130, 130, 130));
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(SeriesPickerTest, GridTitlesAndHeights) {
    struct Title {
        std::optional<std::string> taskname;
        std::string title;
    };
    // The expected titles lose their first and last character, whichever these are. They are
    // characters and not bytes: "第" takes three bytes in UTF-8 and "[" takes one. A single
    // character, an empty name and a missing name all leave nothing.
    for (const Title& t : {Title{"第1集", "1"}, Title{"[12]", "12"}, Title{"第十二集", "十二"}, Title{"集", ""},
                           Title{"", ""}, Title{std::nullopt, ""}})
        EXPECT_EQ(SeriesPickerViewController::gridTitle(t.taskname), t.title) << t.taskname.value_or("(none)");

    // The heights fit the full rows plus two, with 500 as the least: 60 episodes give 10 + 2 = 12
    // rows and 12 x 53 = 636, while 13 give 2 + 2 = 4 rows and 212, which is raised to 500.
    for (const auto& [count, height] : std::vector<std::pair<int, double>>{{13, 500}, {60, 636}, {0, 500}}) {
        SCOPED_TRACE(count);
        open(series(count), false);
        EXPECT_EQ(picker->scrollView()->contentSize().height, height);
        if (count == 13) {
            EXPECT_EQ(button(12)->frame(), Rect(0, 106, 54, 53));
        }
        // Takes this round's picker off the stack, so the next one is again pushed onto the root.
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(SeriesPickerTest, VarietyIssuesAreWideButtonsWithTheLabelAndWhatFollows) {
    // Long enough to need more than one line, which makes its button 73 high where a short
    // subtitle gives 53.
    const std::string longText = "嘉宾做客演播室，聊起刚出道时住过的地下室、第一次登台的紧张和这些年一路走来的酸甜苦辣";
    // The names cover each way to split at "]": text on both sides, nothing after it, no bracket
    // at all, and a bracket at the very start, where the whole name stays the title.
    open(variety({"[2012-09-08期]张三做客", "[2012-09-01期]", "周末特别节目", "]开头", "[2012-08-18期]" + longText}), false);
    struct Case {
        int index;
        std::string title;
        std::optional<std::string> subtitle;
        double y, height;
    };
    // Each button starts 8 points below the end of the one before: 8 + 53 + 8 = 69, then 69 + 35 +
    // 8 = 112. The height is 35 without a subtitle.
    for (const Case& c : {Case{0, "2012-09-08期", "\n张三做客", 8, 53}, Case{1, "2012-09-01期", std::nullopt, 69, 35},
                          Case{2, "周末特别节目", std::nullopt, 112, 35}, Case{3, "]开头", std::nullopt, 155, 35},
                          Case{4, "2012-08-18期", "\n" + longText, 198, 73}}) {
        SCOPED_TRACE(c.index);
        auto b = button(c.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->frame(), Rect(8, c.y, 304, c.height));
        std::vector<std::string> texts;
        // The button's own title label is left out, so only the added labels count, the title
        // first and the subtitle after it.
        for (const auto& v : b->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(v); label && label != b->titleLabel()) texts.push_back(label->text());
        ASSERT_GE(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.title);
        // Comparing optionals keeps a missing subtitle apart from one that is there but empty.
        EXPECT_EQ(texts.size() > 1 ? std::optional(texts[1]) : std::nullopt, c.subtitle);
    }
    EXPECT_EQ(picker->scrollView()->contentSize().height, 500);
}

TEST_F(SeriesPickerTest, ATapPlaysTheEpisodeInTheSeriesPlayer) {
    // The answer succeeds but lists nothing to play, which brings up the player's failure alert
    // that the end of this test needs.
    origin.serveJSON("/plk/", R"({"return":"succ","data":[]})");
    open(series(10), false);
    tap(2);
    auto player = std::dynamic_pointer_cast<KelvaroSeriesPlayerViewController>(picker->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->thePlayingContentType(), PlayingContentTypeSeries);
    EXPECT_EQ(player->currentPlayingIndex(), 2);
    EXPECT_EQ(player->currentHashID(), "t2");
    EXPECT_EQ(player->media(), picker->mediaCommon());
    // The playlist request and the beacon arrive independently of each other, so both are awaited
    // before the log is read.
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/plk/").empty() && !categoryBeaconTypes().empty(); }));
    const auto beacon = origin.requestsFor("/ecom_mobile/ubmediacategory").front();
    EXPECT_EQ(beacon.queryValue("type"), "1");
    EXPECT_EQ(beacon.queryValue("hid"), "t2");
    EXPECT_EQ(beacon.queryValue("mid"), "20001");

    // The player's failure alert sends the way back: the picker pops and tells the detail page.
    ASSERT_TRUE(waitFor([&] { return !Application::shared().presentedPanels().empty(); }));
    dismissAlerts();
    clock->advance(1.0);
    EXPECT_EQ(opener->calls, 1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(SeriesPickerTest, AddingEpisodesMarksThemAndShowsTheBannerForTwoSeconds) {
    for (int i : {3, 20}) serveDownloadItem("t" + std::to_string(i));
    open(series(40), true);
    EXPECT_EQ(picker->headOffSet(), 0) << "no task of this media yet";

    tapToDownload(3);
    ASSERT_NE(task("t3"), nullptr);
    // The task's name joins the media's name and the episode's full name, while its taskId is the
    // episode's name alone. Neither uses the shortened title on the grid button.
    EXPECT_EQ(task("t3")->mediaName(), "长风-第4集");
    EXPECT_EQ(task("t3")->mediaID(), "20001");
    EXPECT_EQ(task("t3")->mediaType(), "tv");
    EXPECT_EQ(task("t3")->taskId(), "第4集");
    EXPECT_TRUE(isMarked(3));
    EXPECT_FALSE(button(3)->isEnabled());
    EXPECT_EQ(manager->newTaskCount(), 1);
    EXPECT_EQ(categoryBeaconTypes(), std::vector<std::string>{"2"});
    EXPECT_EQ(picker->headOffSet(), 60);
    EXPECT_EQ(picker->downloadInfolabel()->text(), "第1个下载任务添加成功!");
    EXPECT_EQ(picker->scrollView()->contentOffset().y, 0) << "the banner is in sight";
    // Index 6 opens the second row, and the banner pushes every row down by its 60 points: 53 + 60
    // = 113.
    EXPECT_EQ(button(6)->frame(), Rect(0, 113, 54, 53));

    clock->advance(2.0);
    EXPECT_EQ(picker->scrollView()->contentOffset().y, 60) << "then it scrolls out of sight";

    // Scrolled down, the list comes back to where it was.
    picker->scrollView()->setContentOffset({0, 200});
    // Episode 20 is in row 3, at 3 x 53 + 60 = 219 with the banner, so at offset 200 it is in
    // sight and can be tapped.
    tapToDownload(20);
    EXPECT_EQ(picker->downloadInfolabel()->text(), "第2个下载任务添加成功!");
    EXPECT_EQ(picker->scrollView()->contentOffset().y, 0);
    clock->advance(2.0);
    EXPECT_EQ(picker->scrollView()->contentOffset().y, 200);
    EXPECT_EQ(manager->newTaskCount(), 2);

    // A marked episode takes no taps.
    origin.clearLog();
    // Button 3 lies between 60 and 113, so at offset 200 the tap would miss it and prove nothing
    // about the mark.
    picker->scrollView()->setContentOffset({0, 0});
    tap(3);
    // Gives a wrongly sent request time to arrive, since the next check is for its absence.
    settle();
    EXPECT_TRUE(origin.requestsFor("/durl/t3").empty());
    EXPECT_TRUE(waitForState("t3", DownloadStateCompleted));
    EXPECT_TRUE(waitForState("t20", DownloadStateCompleted));
}

TEST_F(SeriesPickerTest, AnItemThatCannotBeAddedLeavesTheEpisodeTappable) {
    // Each episode fails at a different step: the request, the parsing, a negative size, an empty
    // address list and finally the store.
    origin.setFault("/durl/t0", {.status = 404});
    origin.serve("/durl/t1", "not json");
    origin.serveJSON("/durl/t2", R"({"return":"succ","urls":["http://x/a.m3u8"],"attr":{"size":-1}})");
    origin.serveJSON("/durl/t3", R"({"return":"succ","urls":[],"attr":{"size":100}})");
    // A good item the store refuses: a stray stored row holds its hash id.
    serveDownloadItem("t4");
    // The row is written straight to the database, behind the manager's back, so the clash appears
    // only when the task is stored.
    ASSERT_TRUE(SqliteUtility().InsertTable(
        "insert into LocalMedia(hashId, mediaName, mediaID, downloadState) values(?, ?, ?, ?)",
        {std::string("t4"), std::string("x"), std::string("m"), std::string("5")}));
    open(series(5), true);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        tapToDownload(i);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{"添加失败"});
        // Clears the alert so that the next round again finds exactly one.
        dismissAlerts();
        EXPECT_TRUE(button(i)->isEnabled());
        EXPECT_FALSE(isMarked(i));
    }
    EXPECT_TRUE(manager->mediaWrapList().empty());
    EXPECT_TRUE(waitFor([&] { return categoryBeaconTypes().size() == 5u; })) << "every attempt is counted";
    // The store refuses t4 before its playlist is asked for, and no download is reported for any
    // of the five.
    EXPECT_TRUE(origin.requestsFor("/v/t4/index.m3u8").empty());
    EXPECT_TRUE(origin.requestsFor("/ecom_mobile/download").empty());
}

TEST_F(SeriesPickerTest, OnTheMobileNetworkAnAddAsksWhetherToGoOn) {
    serveDownloadItem("v0");
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    // The user has not allowed downloads on the mobile network, which together with the cellular
    // status brings up the question.
    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey, false));
    open(variety({"[2012-09-08期]张三做客"}), true);
    tapToDownload(0);
    // The task exists before the question is answered, so the answer decides whether it runs and
    // not whether it is added.
    ASSERT_NE(task("v0"), nullptr);
    EXPECT_TRUE(button(0)->isSelected());
    EXPECT_FALSE(button(0)->isUserInteractionEnabled());
    std::shared_ptr<AlertView> question;
    // The question is picked out by its text, as other panels may be up at the same time.
    for (const auto& panel : Application::shared().presentedPanels())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(panel); alert && alert->message() == "正在使用3G网络，可能产生较大流量费用")
            question = alert;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->buttonTitleAtIndex(0), "继续下载");
    EXPECT_EQ(question->buttonTitleAtIndex(1), "暂停下载");
    dismissAlerts();
}

TEST_F(SeriesPickerTest, ComingBackAfterADeletionMakesTheEpisodeTappableAgain) {
    serveDownloadItem("t1");
    open(series(6), true);
    tapToDownload(1);
    ASSERT_TRUE(waitForState("t1", DownloadStateCompleted));
    picker->openDownloadManger();
    auto list = std::dynamic_pointer_cast<DownloadViewController>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->downloadRecoders().size(), 1u);
    EXPECT_EQ(manager->newTaskCount(), 0);

    manager->deleteDownloadTask(task("t1"));
    // The deletion leaves work to the background workers, which has to end before the picker comes
    // back and looks at the tasks again.
    ASSERT_TRUE(Workers::drain(10));
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_FALSE(isMarked(1));
    // The media's last task is gone, so the banner goes too and the first row moves back from y =
    // 60 to 0.
    EXPECT_EQ(picker->headOffSet(), 0);
    EXPECT_EQ(button(1)->frame(), Rect(54, 0, 53, 53));
}

TEST_F(SeriesPickerTest, EpisodesAlreadyDownloadingAreMarkedWhenThePickerOpens) {
    for (int i : {2, 5}) {
        serveDownloadItem("t" + std::to_string(i), 40);
        // The slow segment keeps both downloads unfinished while the picker opens, so the marks
        // are seen on running tasks.
        origin.setFault("/v/t" + std::to_string(i) + "/seg1.ts", {.delaySeconds = 1});
        MediaInfo info;
        info.setHashid("t" + std::to_string(i));
        // Has to equal the mediaid of the series below, by which the picker finds the tasks that
        // belong to it.
        info.setMovieid("20001");
        info.setMedianame("长风");
        info.setMediaType("tv");
        info.setMediaSize(1000);
        info.setDownloadUrl(origin.url("/v/t" + std::to_string(i) + "/index.m3u8"));
        ASSERT_TRUE(manager->AddDownloadTask(info));
    }
    open(series(12), true);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const bool downloaded = i == 2 || i == 5;
        EXPECT_EQ(isMarked(i), downloaded);
        EXPECT_EQ(button(i)->isEnabled(), !downloaded);
    }
    EXPECT_EQ(picker->headOffSet(), 60);
    EXPECT_EQ(picker->downloadInfolabel()->text(), "第2个下载任务添加成功!") << "the media's last task";
    // Only one second has passed since the opening, less than the banner's two, so this offset is
    // set on loading and not by the timer.
    EXPECT_EQ(picker->scrollView()->contentOffset().y, 60) << "the banner lies just above the visible part";
    // Stops the downloads still under way before the fixture is torn down.
    manager->pauseAllDownload();
}

}  // namespace
