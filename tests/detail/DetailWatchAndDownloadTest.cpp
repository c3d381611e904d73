// The detail page's watch and download buttons: a movie plays at once in the
// player, any other kind pushes the episode picker, and "下载" asks the movie's
// download item and hands the download manager a request built field for
// field (or shows "添加失败" for an unusable item).
#include <gtest/gtest.h>

#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/MediaInfo.h"
#include "core/DownloadManagerPort.h"
#include "detail/MediaDetailViewController.h"
#include "detail/SeriesPickerViewControllerStandIn.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/detail/DetailWorld.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

struct Downloads : DownloadManagerPort {
    void loadAllDownloadTask() override {}
    void applicationWillEnterForegroundcontinueDownload() override {}
    void netWorkChangeTo3G() override {}
    void applicationDidEnterBackgroundBlockDownload() override {}
    bool AddDownloadTask(const std::shared_ptr<MediaInfo>& info) override {
        added.push_back(info);
        return true;
    }
    std::vector<std::shared_ptr<MediaInfo>> added;
};

class DetailWatchAndDownloadTest : public DetailWorld {
protected:
    void SetUp() override {
        DetailWorld::SetUp();
        MediaDetailViewController::setDownloadManager(downloads);
    }
    void TearDown() override {
        MediaDetailViewController::setDownloadManager({});
        DetailWorld::TearDown();
    }
    std::shared_ptr<MediaDetailViewController> shown(const std::string& mtype, const std::string& durl = "") {
        Value pinfos = Value::object({{"mid", "10001"}, {"movieid", "77"}, {"hashid", "h1"}, {"plk", ""}, {"purl", origin.url("/v/x.m3u8")},
                                      {"durl", durl}});
        const Value dic = Value::object(
            {{"mtype", mtype}, {"mediaid", "10001"}, {"name", "长风往事"}, {"picture", "http://p/1.jpg"}, {"pinfos", pinfos}});
        std::shared_ptr<KelvaroMediaCommon> media = mtype == "movie" ? KelvaroMediaMovie::initWithJsonDic(dic)
                                                                     : KelvaroMediaCommon::initWithJsonDic(dic);
        auto page = std::make_shared<MediaDetailViewController>();
        navigation->pushViewControllerAnimated(page, false);
        page->updateDataAndUI(media);
        return page;
    }
    std::vector<std::shared_ptr<AlertView>> alerts() const {
        std::vector<std::shared_ptr<AlertView>> out;
        for (const auto& panel : Application::shared().presentedPanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
        return out;
    }

    std::shared_ptr<Downloads> downloads = std::make_shared<Downloads>();
};

TEST_F(DetailWatchAndDownloadTest, AMoviePlaysAtOnceEveryOtherKindPushesTheEpisodePicker) {
    struct Case {
        const char* mtype;
        bool plays;
    };
    for (const Case& c : {Case{"movie", true}, Case{"tv", false}, Case{"variety", false}}) {
        SCOPED_TRACE(c.mtype);
        auto page = shown(c.mtype);
        ASSERT_TRUE(page->mediaDetail());
        EXPECT_EQ(page->mediaDetail()->mtype(), c.mtype);
        page->playSeries(nullptr);
        auto player = std::dynamic_pointer_cast<KelvaroPlayerViewController>(page->presentedViewController());
        EXPECT_EQ(player != nullptr, c.plays);
        if (player) {
            EXPECT_EQ(player->currentHashID(), "h1");
            EXPECT_EQ(player->thePlayingContentType(), PlayingContentTypeSingle);
            EXPECT_EQ(player->backToChannelViewDelegate().get(), static_cast<BackToChannelViewDelegate*>(page.get()));
            player->showStatusBarAndDismiss();
        } else {
            auto picker = std::dynamic_pointer_cast<SeriesPickerViewControllerStandIn>(navigation->topViewController());
            ASSERT_TRUE(picker);
            EXPECT_FALSE(picker->isDownload());
            EXPECT_EQ(picker->mediaCommon(), page->mediaDetail());
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailWatchAndDownloadTest, DownloadBuildsTheMediaInfoFieldForFieldOrRefusesAnUnusableItem) {
    origin.serveJSON("/durl/", R"({"return":"succ","urls":["http://cdn/h1/index.m3u8"],"attr":{"name":"长风往事","size":2048}})");
    auto page = shown("movie", origin.url("/durl/?hashid=h1"));
    page->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !downloads->added.empty(); }));
    EXPECT_EQ(origin.requestsFor("/durl/")[0].queryValue("mac"), kMac) << "&mac= after the query";
    const MediaInfo& info = *downloads->added[0];
    EXPECT_EQ(info.hashid(), "h1");
    EXPECT_EQ(info.movieid(), std::dynamic_pointer_cast<KelvaroMediaMovie>(page->mediaDetail())->movieid());
    EXPECT_EQ(info.medianame(), "长风往事");
    EXPECT_EQ(info.mediaType(), "movie");
    EXPECT_EQ(info.imageUrl(), "http://p/1.jpg");
    EXPECT_FLOAT_EQ(info.mediaSize(), 2048.0f);
    EXPECT_EQ(info.pUrl(), origin.url("/v/x.m3u8"));
    EXPECT_EQ(info.downloadUrl(), "http://cdn/h1/index.m3u8");
    EXPECT_FALSE(info.taskId());
    EXPECT_EQ(downloads->newTaskCount(), 1);

    origin.serveJSON("/durl/", R"({"return":"succ","urls":["http://cdn/h1/index.m3u8"]})");  // no size: -1
    page->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts()[0]->message(), MediaDetailViewController::kAddFailedMessage);
    EXPECT_EQ(downloads->added.size(), 1u);
}

}  // namespace
