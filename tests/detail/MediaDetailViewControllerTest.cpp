// The detail page as a viewer and the catalogue server see it: opening from
// the service (cover over the page, record cached) or from the cache (header
// at once), the header's texts for each kind of record, the stills pages
// asked one after another, one network prompt per page, the overlays, and
// the table offset kept across the stills wall. The loopback origin is the
// catalogue server.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "core/ChannelDataCache.h"
#include "detail/MediaDetailViewController.h"
#include "platform/device/DeviceInfo.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/detail/DetailWorld.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

// Fills the texts the header and the text rows read, alike for every T. The compere is left unset,
// so the header test supplies it per case. The behind-the-scenes text is empty, which drives the
// placeholder and the row that does not open.
template <class T>
std::shared_ptr<KelvaroMediaCommon> record(const std::string& mtype) {
    auto media = std::make_shared<T>();
    media->setMid("m1");
    media->setMtype(mtype);
    media->setName("片名");
    media->setDirector("导演甲");
    media->setLactor("演员乙/演员丙");
    media->setKarma("8.5");
    media->setStars("4");
    media->setCates("剧情");
    media->setRinfo("2012 内地");
    media->setVotenum("1234");
    media->setPlots("一段剧情");
    media->setBehind("");
    return media;
}

// Without a num the key is left out altogether, which is a different reply from a total of 0. The
// number of entries is free of num, so a page can bring fewer pictures than the total promises.
Value stillsPage(std::optional<int> num, int entries) {
    Value page = Value::object();
    if (num) page["num"] = *num;
    page["content"] = Value::array();
    for (int i = 0; i < entries; ++i) {
        page["content"].push_back({{"middle_pic", "s" + std::to_string(i)}, {"large_pic", "l" + std::to_string(i)}});
    }
    return page;
}

// num is the total the server claims and may exceed the number of texts, as a preview carries only
// the first few comments.
std::shared_ptr<KelvaroComments> comments(int num, std::vector<std::string> texts) {
    auto page = std::make_shared<KelvaroComments>();
    page->setNum(num);
    std::vector<std::shared_ptr<KelvaroComment>> content;
    for (auto& t : texts) {
        auto c = std::make_shared<KelvaroComment>();
        c->setUname("观众");
        c->setContent(t);
        content.push_back(c);
    }
    page->setContent(content);
    return page;
}

// Counts the view itself and everything below it, depth first. The comparison gives 1 or 0 as the
// starting count, so a lone matching view counts 1.
size_t countKind(const View& view, const std::string& kind) {
    size_t n = view.kind() == kind;
    for (const auto& child : view.subviews()) n += countKind(*child, kind);
    return n;
}

class MediaDetailTest : public DetailWorld {
protected:

    // Opens the page the way the app does, by media id, so the cache or the service supplies the
    // record. The clock is moved on by a second and the layout must then report no error.
    std::shared_ptr<MediaDetailViewController> open(const std::string& mediaId = "m1") {
        auto page = MediaDetailViewController::pushMediaDetail(*navigation, "返回", "片名", mediaId);
        clock->advance(1.0);
        EXPECT_EQ(page->layoutError(), "");
        return page;
    }
    // A page showing a record, without the service's answers.
    std::shared_ptr<MediaDetailViewController> shown(const std::shared_ptr<KelvaroMediaCommon>& media) {
        auto page = std::make_shared<MediaDetailViewController>();
        navigation->pushViewControllerAnimated(page, false);
        // The record is given directly, but this still sends the first requests:
        // requestedStillsPage is 1 straight afterwards. Tests that count requests must reckon with
        // them.
        page->updateDataAndUI(media);
        return page;
    }
};

// Follows one opening from the covered page, with no sections and no touches accepted, to the full
// page with five sections.
TEST_F(MediaDetailTest, FromTheServiceTheCoverLiesOverThePageUntilTheRecordIsShownAndCached) {
    origin.serveJSON("/media/", R"({"return":"succ","data":{"mtype":"tv","mediaid":"m1","name":"剧名",)"
                                R"("director":["导演甲"],"lactor":["演员乙"],"karma":"7.9","stars":"3"}})");
    origin.serveJSON("/vote/", R"({"return":"succ","data":{"num":7,"pagenum":4,"content":[)"
                               R"({"uname":"甲","content":"好看"},{"uname":"乙","content":"一般"}]}})");
    origin.serveJSON("/picture/", R"({"return":"succ","data":{"num":2,"content":[)"
                                  R"({"middle_pic":"s1","large_pic":"l1"},{"middle_pic":"s2","large_pic":"l2"}]}})");
    auto page = open();
    ASSERT_TRUE(page->coverImage());
    EXPECT_EQ(page->coverImage()->superview(), page->view());
    EXPECT_FALSE(page->view()->isUserInteractionEnabled());
    EXPECT_EQ(page->sectionNum(), 0);

    // Waits for all three replies, since the preview and the stills come apart from the record;
    // checking after the record alone would be a race.
    ASSERT_TRUE(waitFor([&] { return page->mediaDetail() && page->commentsTotalNum() == 7 && page->stillsTotalNum() == 2; }));
    EXPECT_EQ(page->coverImage()->superview(), nullptr);
    EXPECT_TRUE(page->view()->isUserInteractionEnabled());
    EXPECT_EQ(page->title(), "剧名");
    EXPECT_EQ(page->sectionNum(), 5);
    EXPECT_TRUE(ChannelDataCache::defaultChannelDataCache()->isMediaDataCacheEffective("m1"));
    auto vote = origin.requestsFor("/vote/");
    ASSERT_EQ(vote.size(), 1u);
    EXPECT_EQ(vote[0].queryValue("pagesize"), "2");
    EXPECT_EQ(vote[0].queryValue("page"), "1");
    ASSERT_EQ(origin.requestsFor("/picture/").size(), 1u);
    EXPECT_EQ(origin.requestsFor("/picture/")[0].queryValue("page"), "1");

    // What the viewer reads: the count of stills and the two comments.
    auto& table = *page->commentTableView();
    // Asking for the cell has the stills row built, and the label read next belongs to that row.
    ASSERT_TRUE(table.cellForRowAtIndexPath({1, 0}));
    EXPECT_EQ(page->stillsNumberLabel()->text(), "(2张)");
    // Asserted because the next line reads the second entry of dataSource.
    ASSERT_EQ(table.numberOfRowsInSection(4), 2);
    EXPECT_EQ(page->dataSource()[1]->content(), "一般");
}

TEST_F(MediaDetailTest, APagePoppedBeforeItsAnswerStillCachesTheRecordAndIsReleasedAfter) {
    origin.serveJSON("/media/", R"({"return":"succ","data":{"mtype":"tv","mediaid":"m2","name":"片","stars":"3"}})");
    origin.serveJSON("/vote/", R"({"return":"succ","data":{"num":0,"pagenum":0,"content":[]}})");
    origin.serveJSON("/picture/", R"({"return":"succ","data":{"num":0,"content":[]}})");
    // Only a weak pointer is kept: the shared one returned by open() ends with this statement, so
    // the test itself does not keep the page alive.
    std::weak_ptr<MediaDetailViewController> watch = open("m2");
    navigation->popViewControllerAnimated(false);
    clock->advance(1.0);
    ASSERT_FALSE(watch.expired());  // held by its running requests only
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // The cache is waited for before the release, as the answer has to reach the page while its
    // request still holds it.
    ASSERT_TRUE(waitFor([&] { return cache->isMediaDataCacheEffective("m2"); }));
    ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
    EXPECT_EQ(cache->readMediaData("m2")->name(), "片");
}

TEST_F(MediaDetailTest, FromTheCacheTheHeaderShowsAtOnceAndThePreviewAndStillsAreStillAsked) {
    // Stored under "m1", the id open() uses by default, so the opening finds it.
    ChannelDataCache::defaultChannelDataCache()->setMediaDataCacheEffectiveWithMediaId(
        record<KelvaroMediaMovie>("movie"), "m1");
    auto page = open();
    EXPECT_EQ(page->sectionNum(), 5);
    // Read without any wait for a reply, which shows that the header text came from the cached
    // record.
    EXPECT_EQ(page->director()->text(), "导演甲");
    EXPECT_EQ(page->coverImage()->superview(), nullptr);
    EXPECT_TRUE(waitFor([&] { return !origin.requestsFor("/vote/").empty() && !origin.requestsFor("/picture/").empty(); }));
    // Checked after the other two requests have arrived, so a media request sent at the opening
    // would have had time to be seen.
    EXPECT_TRUE(origin.requestsFor("/media/").empty());
}

// Two failures with one outcome for the page, which stays covered with the default poster beneath.
// They differ in the prompt: an answer that says "fail" raises no alert, a dropped connection
// raises one.
TEST_F(MediaDetailTest, AFailedOrUnusableDetailAnswerKeepsTheCoverAndShowsTheDefaultPoster) {
    origin.serveJSON("/media/", R"({"return":"fail"})");
    auto unusable = open("m2");
    // The HUD going away is the sign that the answer has been handled; the state is read only
    // after it.
    ASSERT_TRUE(waitFor([&] { return !unusable->coverHUD()->isShown(); }));
    EXPECT_EQ(unusable->coverImage()->superview(), unusable->view());
    EXPECT_EQ(unusable->mediaImage()->image(), Image::named("D0_media_default.png"));
    EXPECT_EQ(countKind(*unusable->view(), "ModelessAlert"), 0u);
    navigation->popViewControllerAnimated(false);

    origin.setFault("/media/", {.dropConnection = true});
    auto page = open();
    ASSERT_TRUE(waitFor([&] { return countKind(*page->view(), "ModelessAlert") == 1; }));
    EXPECT_EQ(page->coverImage()->superview(), page->view());
    EXPECT_FALSE(page->coverHUD()->isShown());
    EXPECT_FALSE(page->view()->isUserInteractionEnabled());
    EXPECT_EQ(page->mediaImage()->image(), Image::named("D0_media_default.png"));
    EXPECT_EQ(page->sectionNum(), 0);
    // Both texts are present but empty, so the list has its two places even when no record came.
    EXPECT_EQ(page->tempDataArray(), (std::vector<std::string>{"", ""}));
}

// Compares the header against one row of expectations per record, including ratings and karma
// values that cannot be shown.
TEST_F(MediaDetailTest, TheHeaderShowsEachKindOfRecord) {
    struct Case {
        std::string mtype, compere, karma, stars;
        std::string director, actor, karmaInt, karmaFloat;
        std::optional<int> starImage;  // nothing: the image stays as it was
    };
    // Karma splits only with exactly one point: "8.5" gives "8" and ".5", while "9" and "8.5.1"
    // leave both labels empty. Stars of 0 and 5 choose a picture; 6 and -1 choose none. A variety
    // show puts its compere in the director label, or 暂无 when there is none.
    const std::vector<Case> cases = {
        {"movie", "", "8.5", "0", "导演甲", "演员乙/演员丙", "8", ".5", 0},
        {"tv", "", "9", "5", "导演甲", "演员乙/演员丙", "", "", 5},
        {"variety", "主持丁", "8.5.1", "6", "主持丁", "", "", "", std::nullopt},
        {"variety", "", "7.0", "-1", "暂无", "", "7", ".0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mtype + " " + c.karma + " " + c.stars);
        auto media = c.mtype == "variety" ? record<KelvaroMediaVariety>(c.mtype) : c.mtype == "tv"
                                                                                       ? record<KelvaroMediaTV>(c.mtype)
                                                                                       : record<KelvaroMediaMovie>(c.mtype);
        media->setCompere(c.compere);
        media->setKarma(c.karma);
        media->setStars(c.stars);
        auto page = std::make_shared<MediaDetailViewController>();
        navigation->pushViewControllerAnimated(page, false);
        // Taken before the record is shown, because a variety show widens the label by 200 and the
        // check is relative to this width.
        const double directorWidth = page->director()->frame().width();
        auto before = Image::named("D0_star2.png");
        // No case expects star picture 2 as its result, so finding it afterwards means the page
        // left the image alone.
        page->stars()->setImage(before);
        page->updateDataAndUI(media);
        EXPECT_EQ(page->director()->text(), c.director);
        EXPECT_EQ(page->actor()->text(), c.actor);
        EXPECT_EQ(page->karmaInt()->text(), c.karmaInt);
        EXPECT_EQ(page->karmaFloat()->text(), c.karmaFloat);
        EXPECT_EQ(page->stars()->image(),
                  c.starImage ? Image::named("D0_star" + std::to_string(*c.starImage) + ".png") : before);
        EXPECT_EQ(page->director()->frame().width(), directorWidth + (c.mtype == "variety" ? 200 : 0));
        // Compares two truths, so it also fails when a movie or a series gets the variety
        // background.
        EXPECT_EQ(page->imageBg()->image() == Image::named("D0_variety_bg.png"), c.mtype == "variety");
        EXPECT_EQ(page->cates()->text(), "剧情");
        EXPECT_EQ(page->title(), "片名");
        navigation->popViewControllerAnimated(false);
    }
}

// Walks through a total of 250 in pages of 100. After 100 pictures page 2 is asked, after 200 page
// 3, and at 250 the total is held and the number stays at 3.
TEST_F(MediaDetailTest, StillsPagesFollowOneAnotherUntilTheTotalIsHeld) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    EXPECT_EQ(page->requestedStillsPage(), 1);
    page->providerDidGetMovieStills(stillsPage(250, 100));
    EXPECT_EQ(page->requestedStillsPage(), 2);
    ASSERT_TRUE(page->commentTableView()->cellForRowAtIndexPath({1, 0}));
    EXPECT_EQ(page->stillsNumberLabel()->text(), "(250张)");
    page->providerDidGetMovieStills(stillsPage(250, 100));
    EXPECT_EQ(page->requestedStillsPage(), 3);
    page->providerDidGetMovieStills(stillsPage(250, 50));
    EXPECT_EQ(page->requestedStillsPage(), 3);
    EXPECT_EQ(page->stillsSmallPictures().size(), 250u);
    // The pages were handed in by direct calls, while the requests travel to the origin on their
    // own, so their arrival has to be waited for.
    ASSERT_TRUE(waitFor([&] { return origin.requestsFor("/picture/").size() == 3; }));
    std::vector<std::string> pages;
    for (const auto& r : origin.requestsFor("/picture/")) pages.push_back(r.queryValue("page").value_or(""));
    // Requests may arrive in another order than they were sent, so only the set of pages is
    // compared.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(origin.requestsFor("/picture/")[0].queryValue("pagesize"), "100");
}

// The total comes from a reply whose num may be of any type or size, so each case fixes how it
// becomes an int.
TEST_F(MediaDetailTest, AStillsTotalIsHeldWithinTheIntegers) {
    struct Case {
        Value num;
        int total;
    };
    // Digits at the start of a text count and the rest is dropped, so "12张" gives 12; fractions
    // are cut, so 2.9 gives 2. Values beyond the int range stop at its ends, where a plain C++
    // conversion of 1e300 would be undefined. An array gives 0.
    const Case cases[] = {
        {250, 250},
        {"12张", 12},
        {2.9, 2},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {"99999999999999999999", INT32_MAX},
        {Value::array(), 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> small, big;
        // The expected value is an optional holding a number: even the array yields a total of 0
        // and not an absent one.
        EXPECT_EQ(MediaDetailParts::readStillsPage(Value{{"num", c.num}, {"content", Value::array()}}, small, big),
                  std::optional<int>(c.total))
            << c.num.dump();
    }
    // The same limit seen through the page, which must store the clamped total unchanged.
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->providerDidGetMovieStills(Value{{"num", 1e300}, {"content", Value::array()}});
    EXPECT_EQ(page->stillsTotalNum(), INT32_MAX);
}

// Shows what ends the chain of page requests besides reaching the total, and which entries are
// taken from a page.
TEST_F(MediaDetailTest, TheStillsChainStopsWithoutATotalOrWhenAPageBringsNothing) {
    auto noTotal = shown(record<KelvaroMediaMovie>("movie"));
    // A full page of 100 pictures, but with no total there is nothing to measure against, so page
    // 2 is not asked and the count label stays blank.
    noTotal->providerDidGetMovieStills(stillsPage(std::nullopt, 100));
    EXPECT_EQ(noTotal->requestedStillsPage(), 1);
    ASSERT_TRUE(noTotal->commentTableView()->cellForRowAtIndexPath({1, 0}));
    EXPECT_EQ(noTotal->stillsNumberLabel()->text(), "");
    navigation->popViewControllerAnimated(false);

    auto shortService = shown(record<KelvaroMediaMovie>("movie"));
    // Ten of 250 is fewer than a full page, yet it is progress, so the next page is asked.
    shortService->providerDidGetMovieStills(stillsPage(250, 10));
    EXPECT_EQ(shortService->requestedStillsPage(), 2);
    // An empty page stops the chain although 240 pictures are missing; going on would mean asking
    // without end a server that has no more.
    shortService->providerDidGetMovieStills(stillsPage(250, 0));
    EXPECT_EQ(shortService->requestedStillsPage(), 2);

    // Entries lacking a picture are left out, so the lists stay aligned.
    Value odd = stillsPage(3, 0);
    // The first entry lacks the large picture and the third the small one, so only "b" with "B" is
    // kept and one index serves both lists.
    odd["content"] = Value::array({Value{{"middle_pic", "a"}}, Value{{"middle_pic", "b"}, {"large_pic", "B"}},
                                   Value{{"large_pic", "C"}}});
    auto aligned = shown(record<KelvaroMediaMovie>("movie"));
    aligned->providerDidGetMovieStills(odd);
    EXPECT_EQ(aligned->stillsSmallPictures(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(aligned->stillsBigPictures(), (std::vector<std::string>{"B"}));
}

// Failures of either kind share one count and one prompt: three in a row raise a single alert.
TEST_F(MediaDetailTest, PreviewAndStillsFailuresPromptOncePerPage) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    const Error error{"网络错误", -1, nullptr};
    page->providerFailGetCommentList(error);
    page->providerFailGetMovieStills(error);
    page->providerFailGetCommentList(error);
    EXPECT_EQ(page->theNetworkPromptedTimes(), 3);
    EXPECT_EQ(countKind(*page->view(), "ModelessAlert"), 1u);
    // Time enough for the first alert to leave. The failure that follows would otherwise be hidden
    // behind it, and a count of 0 now proves that no second alert was raised.
    clock->advance(5.0);
    page->providerFailGetMovieStills(error);
    EXPECT_EQ(countKind(*page->view(), "ModelessAlert"), 0u);
}

// Separates the two clean-ups. delaySelector called directly takes the closed overlay's text view
// away but keeps the note that stills came in; the one run by the clock clears that note.
TEST_F(MediaDetailTest, TheOneArgumentCleanUpLeavesTheStillsReloadToTheTimedOne) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->commentTableView()->layoutSubviews();
    page->tapDetailCell();
    // Arrives while the overlay is open, so the reload is put off and isStillsBack stays set.
    page->providerDidGetMovieStills(stillsPage(3, 3));
    page->delaySelector(nullptr);  // an overlay is open: nothing
    EXPECT_NE(page->spotTextView()->superview(), nullptr);
    page->tapDetailCell();
    page->delaySelector(nullptr);
    EXPECT_EQ(page->spotTextView()->superview(), nullptr);
    EXPECT_TRUE(page->isStillsBack());
    // Just long enough for the timed clean-up that the closing tap started.
    clock->advance(0.35);
    EXPECT_FALSE(page->isStillsBack());
}

// Takes the overlays through open, close and quick reopen. isChange is false while one is open,
// and during that time table reloads wait, since the text view lies inside the table.
TEST_F(MediaDetailTest, AnOverlayClosesOnTheSecondTapAndAQuickReopenSurvivesTheCleanUp) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->providerDidGetCommentList(comments(7, {"好看", "一般"}));
    auto& table = *page->commentTableView();
    table.layoutSubviews();
    // Fixes the starting state: the HUD is hidden before the overlay opens, so closing must not
    // bring it up.
    ASSERT_FALSE(page->loadingHUD()->isShown());

    page->tapDetailCell();
    EXPECT_FALSE(page->isChange());
    EXPECT_FALSE(table.isScrollEnabled());
    ASSERT_TRUE(page->spotTextView());
    EXPECT_EQ(page->spotTextView()->superview().get(), &table);
    EXPECT_EQ(page->spotTextView()->text(), "\n一段剧情");
    EXPECT_EQ(page->naviVew()->superview(), navigation->navigationBar());
    // While it is open a new preview does not reload the table.
    page->providerDidGetCommentList(comments(9, {"新的"}));
    // Still the two rows of the first preview, although the new one brought a single comment.
    EXPECT_EQ(table.numberOfRowsInSection(4), 2);

    page->tapDetailCell();
    EXPECT_TRUE(page->isChange());
    EXPECT_TRUE(table.isScrollEnabled());
    EXPECT_EQ(page->naviVew()->superview(), nullptr);
    // Closing shows again only what the opening hid.
    EXPECT_FALSE(page->loadingHUD()->isShown());

    // Stills that arrived meanwhile reload the table once, at the clean-up.
    page->providerDidGetMovieStills(stillsPage(3, 3));
    // The overlay is closed but its clean-up has not run yet, so the stills are only noted here.
    EXPECT_TRUE(page->isStillsBack());
    page->tapFeatureCell();  // reopened before the first clean-up ran
    // The first clean-up falls due in this step. It must find the new overlay open and leave both
    // its text view and the pending reload alone.
    clock->advance(0.35);
    ASSERT_TRUE(page->featureTextView());
    EXPECT_EQ(page->featureTextView()->superview().get(), &table);
    EXPECT_EQ(page->featureTextView()->text(), "\n暂无");
    EXPECT_TRUE(page->isStillsBack());  // not while an overlay is open
    page->tapFeatureCell();
    // The second closing has its own clean-up, which now does the reload and removes both text
    // views, including the one left from the first overlay.
    clock->advance(0.35);
    EXPECT_FALSE(page->isStillsBack());
    EXPECT_EQ(page->featureTextView()->superview(), nullptr);
    EXPECT_EQ(page->spotTextView()->superview(), nullptr);

    // The comment list opens over the preview and asks its first page of ten.
    page->showcomment();
    ASSERT_TRUE(page->commentListViewController());
    EXPECT_FALSE(page->isChange());
    // The preview's own request may still reach the origin after it.
    ASSERT_TRUE(waitFor([&] {
        // Looks for a page size of 10 among all requests, because the preview asks the same path
        // with a page size of 2.
        for (const auto& r : origin.requestsFor("/vote/")) {
            if (r.queryValue("pagesize") == "10") return true;
        }
        return false;
    }));
}

// The poster's height follows the picture's proportions at a fixed width, and the first row must
// grow or shrink with it.
TEST_F(MediaDetailTest, ALoadedPosterKeepsItsWidthAndSetsTheHeaderRowsHeight) {
    // A real 50 by 80 picture, so the expected height is the width times 80 / 50: a width of 100
    // would give 160.
    origin.serve("/poster.png", *ImageCodec::encodePNG(Bitmap(50, 80)), "image/png");
    auto media = record<KelvaroMediaMovie>("movie");
    media->setPicture(origin.url("/poster.png"));
    auto page = shown(media);
    const Rect before = page->mediaImage()->frame();
    // The HUD still being up shows that the picture has not loaded, so the frame saved above is
    // the one from before the change.
    ASSERT_TRUE(page->posterHUD()->isShown());
    ASSERT_TRUE(waitFor([&] { return !page->posterHUD()->isShown(); }));
    const Rect after = page->mediaImage()->frame();
    EXPECT_EQ(after, Rect(before.x(), before.y(), before.width(), before.width() * 80 / 50));
    // The row ends exactly at the poster's lower edge, so the frame and the row height have to
    // change together.
    EXPECT_EQ(page->commentTableView()->rectForRowAtIndexPath({0, 0}).height(), after.y() + after.height());

    // A poster that does not load keeps the frame.
    auto missing = record<KelvaroMediaMovie>("movie");
    missing->setPicture(origin.url("/none.png"));
    origin.setFault("/none.png", {.status = 404});
    auto other = shown(missing);
    ASSERT_TRUE(waitFor([&] { return !other->posterHUD()->isShown(); }));
    // Both pages start from the same frame, so the one saved from the first page serves for this
    // one.
    EXPECT_EQ(other->mediaImage()->frame(), before);
}

// Selects rows with nothing behind them. The delegate method is called directly, so the comment
// row can be chosen although the preview is empty.
TEST_F(MediaDetailTest, AnEmptyPreviewOpensNothing) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->providerDidGetCommentList(comments(0, {}));
    page->tableViewDidSelectRowAtIndexPath(*page->commentTableView(), {4, 0});
    page->tableViewDidSelectRowAtIndexPath(*page->commentTableView(), {3, 0});  // empty behind-the-scenes text
    page->tableViewDidSelectRowAtIndexPath(*page->commentTableView(), {1, 0});  // no stills
    // No overlay opened and no page was pushed: the first check covers the comments and the text
    // row, the second the stills wall.
    EXPECT_TRUE(page->isChange());
    EXPECT_EQ(navigation->topViewController(), page);
}

// Leaves for the wall and comes back with the offset intact; the selection is a direct delegate
// call here, so no touch position is involved.
TEST_F(MediaDetailTest, ReturningFromTheStillsWallRestoresTheTableOffset) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->providerDidGetMovieStills(stillsPage(3, 3));
    auto& table = *page->commentTableView();
    table.setContentOffset(Point{0, 120});
    page->tableViewDidSelectRowAtIndexPath(table, {1, 0});
    ASSERT_NE(navigation->topViewController(), page);
    EXPECT_EQ(navigation->topViewController()->title(), "片名");
    // Changed while the wall is on top, so the 120 found after the pop has to come from the saved
    // offset.
    table.setContentOffset(Point{0, 0});
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(table.contentOffset(), (Point{0, 120}));
    EXPECT_FALSE(page->isLookedStills());
}

// The page reads the system version when the table asks for heights, so one page can be measured
// under two versions.
TEST_F(MediaDetailTest, RowHeightsFollowTheSystemVersion) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    // One comment gives section 4 a row, which the last check measures.
    page->providerDidGetCommentList(comments(1, {"短"}));
    auto& table = *page->commentTableView();
    const Rect poster = page->mediaImage()->frame();
    struct Case { std::string version; double header, stills, plot, headerGap; };
    // Under 4.3 the header row is 5 lower than the poster's edge, the stills row 6 and the plot
    // row 8 lower than under 6.0, and the gap above the first section goes from 13 to 0.
    for (const Case& c : {Case{"6.0", poster.y() + poster.height(), 105.5, 114.0, 13.0},
                          Case{"4.3", poster.y() + poster.height() - 5, 99.5, 106.0, 0.0}}) {
        SCOPED_TRACE(c.version);
        DeviceInfo device = DeviceInfo::current();
        device.setSystemVersion(c.version);
        DeviceInfo::setCurrent(device);
        // The heights are asked again only through a reload; without it the table could answer
        // with those of the version before.
        table.reloadData();
        EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), c.header);
        EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), c.stills);
        EXPECT_EQ(table.rectForRowAtIndexPath({2, 0}).height(), c.plot);
        EXPECT_EQ(table.rectForHeaderInSection(0).height(), c.headerGap);
        // The comment row is the one height here that does not depend on the version.
        EXPECT_EQ(table.rectForRowAtIndexPath({4, 0}).height(), 50);
    }
}

}  // namespace
