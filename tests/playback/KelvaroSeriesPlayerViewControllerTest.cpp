// The series player over real episodes served by the loopback origin, under
// the manual clock: the next-episode label in the last 10 s, the next episode
// started when one ends, the last one closing the screen, a seek back taking
// the label away, the user leaving during the label, and which episode is
// next for series and variety shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "playback/KelvaroSeriesPlayerViewController.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/core/ClientWorld.h"
#include "tests/support/TestMovie.h"

using namespace platform;
using platform::test::TestMovie;

namespace {

// Plays three generated episodes in the series player and checks the screen's state as a manual
// clock moves on. SetUp serves the streams and lists them as one show in `media`; start() hands
// that list to a new screen, presents it and waits until it can play. From then on playFor() and
// playUntilLabel() move time in half-second steps, while label(), playing() and closed() read what
// has come of it. A test that wants another list must replace `media` before start(). The test of
// which episode comes next builds its screens without presenting them.
constexpr int kEpisodes = 3;

// The hash comes back as "ih" in the play-time beacons, so it should be unique in a list; an empty
// `purl` makes an episode that has no address.
Value episodeEntry(const std::string& hash, const std::string& taskname, const std::string& purl) {
    return Value::object({{"mid", "20001"}, {"taskname", taskname}, {"medianame", "长风"}, {"plk", ""}, {"hashid", hash},
                          {"purl", purl}, {"durl", ""}});
}

// The one name in "sort" is also the key under "content" that holds the episodes, so change both
// together.
std::shared_ptr<KelvaroMediaCommon> tvWith(const Value& plks) {
    Value d = Value::object({{"mtype", "tv"}, {"mediaid", "20001"}, {"name", "长风"}});
    d["pinfos"] = Value::object({{"sort", Value::array({"国语"})}, {"content", Value::object({{"国语", Value::object({{"plks", plks}})}})}});
    return KelvaroMediaTV::initWithJsonDic(d);
}

// A variety list sits directly under "pinfos", without the language level. All entries share one
// address because these shows are only asked for names, not played.
std::shared_ptr<KelvaroMediaCommon> varietyWith(const std::vector<std::string>& names) {
    Value plks = Value::array();
    for (size_t i = 0; i < names.size(); ++i) plks.push_back(episodeEntry("v" + std::to_string(i), names[i], "http://x/v.m3u8"));
    Value d = Value::object({{"mtype", "variety"}, {"mediaid", "40001"}, {"name", "快乐周末"}});
    d["pinfos"] = Value::object({{"plks", plks}});
    return KelvaroMediaVariety::initWithJsonDic(d);
}

class SeriesPlayerTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        NotificationCenter::defaultCenter().reset();
        Value plks = Value::array();
        for (int i = 0; i < kEpisodes; ++i) {
            // Three segments of 10 s each: 30 s an episode.
            episodes.push_back(TestMovie::serve(origin, "episode" + std::to_string(i), 3, 10));
            // A fatal failure in SetUp keeps the test body from running, so no test indexes a
            // short `episodes`; TearDown still runs, with `screen` null.
            ASSERT_TRUE(episodes.back().stream);
            plks.push_back(episodeEntry("h" + std::to_string(i), "第" + std::to_string(i + 1) + "集", episodes.back().playlistURL));
        }
        media = tvWith(plks);
        showInWindow(home);
    }
    void TearDown() override {
        screen.reset();
        HttpClient::setMaxBandwidthPerSecond(0);
        NotificationCenter::defaultCenter().reset();
        ClientWorld::TearDown();
    }

    // As the picker starts episode `index`: started, then presented.
    void start(int index) {
        screen = std::make_shared<KelvaroSeriesPlayerViewController>(PlayingContentTypeSeries, std::weak_ptr<BackToChannelViewDelegate>());
        screen->setMedia(media);
        screen->setCurrentPlayingIndex(index);
        screen->setCurrentHashID("h" + std::to_string(index));
        screen->playMovie(episodes[static_cast<size_t>(index)].playlistURL);
        ASSERT_TRUE(home->presentModalViewControllerAnimated(screen, false));
        // An ASSERT here leaves only start(), not the test that called it. The wait lets the
        // stream load before the caller moves the clock.
        ASSERT_TRUE(waitFor([&] { return playing(); }));
    }
    std::shared_ptr<MoviePlayerController> player() const {
        return screen->playerViewController() ? screen->playerViewController()->moviePlayer() : nullptr;
    }
    // The load state must be exactly these two flags: one more or one less counts as not playing,
    // as does a duration still at 0.
    bool playing() const {
        auto p = player();
        return p && p->loadState() == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK) && p->duration() > 0;
    }
    bool closed() const { return home->presentedViewController() == nullptr; }
    // Moves the clock on in half-second steps.
    void playFor(double seconds) {
        // The main loop is drained after each step, so work due at one step is done before the
        // next. playFor(3.5) makes seven steps, fewer if the screen closes on the way.
        for (double t = 0; t < seconds && !closed(); t += 0.5) {
            clock->advance(0.5);
            RunLoop::main().runUntilIdle();
        }
    }
    // The next-episode label's text while it is on the screen.
    std::optional<std::string> label() const {
        auto l = screen->playNextLabel();
        // A label object that has been taken off its superview counts as not shown.
        if (!l || !l->superview()) return std::nullopt;
        return l->text();
    }
    // Plays until the label shows, noting the position it appeared at.
    double playUntilLabel(double limit = 40) {
        // Steps one half second at a time, so the position returned is close to where the label
        // appeared. It also returns when the limit runs out or the screen closes, so callers check
        // label() themselves; -1 means there is no player.
        for (double t = 0; t < limit && !closed() && !label(); t += 0.5) playFor(0.5);
        return player() ? player()->currentPlaybackTime() : -1;
    }
    std::vector<std::string> playTimeBeaconHashes() const {
        std::vector<std::string> out;
        for (const auto& r : origin.requestsFor("/ecom_mobile/playtm")) out.push_back(r.queryValue("ih").value_or(""));
        return out;
    }

    std::shared_ptr<ViewController> home = std::make_shared<ViewController>();
    std::vector<TestMovie> episodes;
    std::shared_ptr<KelvaroMediaCommon> media;
    std::shared_ptr<KelvaroSeriesPlayerViewController> screen;
};

TEST_F(SeriesPlayerTest, TheLabelComesInTheLastTenSecondsAndEachEndStartsTheNextUntilTheLast) {
    start(0);
    for (int index = 0; index < kEpisodes - 1; ++index) {
        SCOPED_TRACE(index);
        // 30 s less 10 s puts the label at about 20 s; the bounds below leave room for the 1 s
        // watch and the half-second steps.
        const double at = playUntilLabel();
        ASSERT_TRUE(label());
        // Indexes start at 0 and titles at 1: while index 0 plays, the next is index 1, titled
        // with a 2.
        EXPECT_EQ(*label(), "即将播放第" + std::to_string(index + 2) + "集···");
        EXPECT_GE(at, 19.0);
        EXPECT_LE(at, 22.0) << "the 1 s watch sees the last 10 s of 30";
        EXPECT_EQ(screen->playNextLabel()->frame().height(), 50);
        // One step more than the 3 s the label stays.
        playFor(3.5);
        EXPECT_FALSE(label()) << "shown for 3 s";

        // The end starts the next episode on the same screen.
        for (double t = 0; t < 20 && screen->currentPlayingIndex() == index; t += 0.5) playFor(0.5);
        ASSERT_FALSE(closed());
        EXPECT_EQ(screen->currentPlayingIndex(), index + 1);
        EXPECT_EQ(screen->currentHashID(), "h" + std::to_string(index + 1));
        EXPECT_EQ(player()->contentURL(), episodes[static_cast<size_t>(index + 1)].playlistURL + "?mac=" + kMac);
        // No next entry is held over once the new episode has started; it is looked up afresh near
        // that one's end.
        EXPECT_EQ(screen->nextMediaPLK(), nullptr);
        ASSERT_TRUE(waitFor([&] { return playing(); }));
    }
    // The last episode names no next one and its end closes the screen.
    playFor(40);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(screen->isCheckingLeftTime());
    // Beacons reach the origin over real sockets, so their arrival is waited for rather than
    // assumed.
    ASSERT_TRUE(waitFor([&] { return playTimeBeaconHashes().size() == 3; }));
    EXPECT_EQ(playTimeBeaconHashes(), (std::vector<std::string>{"h0", "h1", "h2"})) << "each episode reports its play time";
}

TEST_F(SeriesPlayerTest, ASeekBackTakesTheLabelAwayAndLeavingDuringItPlaysNothingMore) {
    // The middle episode has one after it, so both a label and an unwanted start are possible.
    start(1);
    playUntilLabel();
    ASSERT_EQ(label(), "即将播放第3集···");
    player()->setCurrentPlaybackTime(5);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    // Shorter than the label's 3 s, so its going is due to the seek and not to its time running
    // out.
    playFor(1.5);
    EXPECT_FALSE(label());
    EXPECT_FALSE(screen->isBeginToShowPlayNextLabel());
    EXPECT_FALSE(screen->isLabelTimerRunning());

    playUntilLabel();
    ASSERT_EQ(label(), "即将播放第3集···") << "reaching the last 10 s again shows it again";
    player()->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(closed());
    EXPECT_EQ(screen->currentPlayingIndex(), 1) << "no next episode after the user left";
    EXPECT_FALSE(screen->isCheckingLeftTime());
    // The log's path leaves out the query, so a request for the playlist with "?mac=" added would
    // be found here too.
    EXPECT_TRUE(origin.requestsFor(episodes[2].prefix + "index.m3u8").empty());
}

TEST_F(SeriesPlayerTest, TheNextEpisodeOfASeriesFollowsItAndTheNextIssueOfAShowIsTheOlderOne) {
    const std::string eight = "周末欢乐大放送来";
    const std::string twenty = "这是一期没有方括号标签但名字特别长的综艺节目啊";
    struct Case {
        std::shared_ptr<KelvaroMediaCommon> media;
        int type;
        int index;
        std::optional<std::string> name;
    };
    const auto show = varietyWith({"[第9期]嘉宾", "[第8期]", eight, twenty, "[第5期]老友重聚"});
    // A series goes to index + 1 and a variety show to index - 1, so index 2 of three episodes and
    // index 0 of a show have no next. A leading bracketed tag is the whole name: show index 1
    // gives the tag of entry 0. Without a tag a short name stays whole and a long one is cut to
    // its first 12 characters. A show in a screen of the series type yields nothing.
    for (const Case& c : {Case{media, PlayingContentTypeSeries, 0, "第2集"}, Case{media, PlayingContentTypeSeries, 2, std::nullopt},
                          Case{show, PlayingContentTypeVariety, 0, std::nullopt}, Case{show, PlayingContentTypeVariety, 1, "[第9期]"},
                          Case{show, PlayingContentTypeVariety, 3, eight},
                          Case{show, PlayingContentTypeVariety, 4, "这是一期没有方括号标签但"},
                          Case{show, PlayingContentTypeSeries, 1, std::nullopt}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
        auto s = std::make_shared<KelvaroSeriesPlayerViewController>(c.type, std::weak_ptr<BackToChannelViewDelegate>());
        s->setMedia(c.media);
        s->setCurrentPlayingIndex(c.index);
        EXPECT_EQ(s->parseNextSeriesName(), c.name);
        // Read after parseNextSeriesName(), and expected to be set exactly when that gave a name.
        EXPECT_EQ(s->nextMediaPLK() != nullptr, c.name.has_value());
    }
}

TEST_F(SeriesPlayerTest, AnEpisodeWithoutAnAddressAfterItEndsThePlay) {
    Value plks = Value::array({episodeEntry("h0", "第1集", episodes[0].playlistURL), episodeEntry("h1", "第2集", "")});
    // Has to come before start(), which passes `media` to the screen.
    media = tvWith(plks);
    start(0);
    playUntilLabel();
    EXPECT_EQ(label(), "即将播放第2集···");
    // Covers the roughly 10 s left. The label names the second episode, but with no address to
    // play, the screen closes and the index stays at 0.
    playFor(15);
    EXPECT_TRUE(closed());
    EXPECT_EQ(screen->currentPlayingIndex(), 0);
}

}  // namespace
