// The catalogue and media-detail records: the tile getters, the mark, the media
// records built from a detail object, and the task-name lookups.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Service/KelvaroCache.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaSearchResultItem.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaUrl.h"
#include "Service/KelvaroMediaVariety.h"
#include "Service/KelvaroRecommendationItem.h"

namespace {

using platform::Value;

// The result is taken with value() and without a check, so the text passed in must be well-formed
// JSON.
Value json(const char* text) { return platform::value::parseJSON(text).value(); }

// The mark is derived from "tinf" on request and has no setter here, so the test goes through
// setTinf.
TEST(KelvaroRecordsTest, MarkIsTheTinfBeforeItsFirstBar) {
    struct Case {
        std::optional<std::string> tinf;
        std::optional<std::string> mark;
    };
    // Only the first bar counts: "8.5|HD|new" gives "8.5". Without a bar the whole text is the
    // mark, a leading bar gives an empty text, and an unset "tinf" gives nullopt instead of an
    // empty text.
    const Case cases[] = {
        {"8.5|HD|new", "8.5"}, {"8.5", "8.5"}, {"", ""}, {"|HD", ""}, {"更新至12集|", "更新至12集"}, {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        KelvaroRecommendationItem item;
        item.setTinf(c.tinf);
        EXPECT_EQ(item.markStr(), c.mark) << c.tinf.value_or("(nothing)");
    }
}

// Calls every common getter on a tile, a search hit and a plain base object. Each field holds its
// own distinct text, so a getter wired to the wrong field cannot pass by chance.
TEST(KelvaroRecordsTest, TilesAndRowsAnswerOnlyTheGettersTheirKindHas) {
    auto tile = std::make_shared<KelvaroRecommendationItem>();
    tile->setMid("t-mid");
    tile->setPic("t-pic");
    tile->setName("t-name");
    tile->setTinf("t-mark|x");
    tile->setVinf("t-vinf");
    tile->setPurl("t-purl");
    tile->setMpurl("t-mpurl");

    auto hit = std::make_shared<KelvaroMediaSearchResultItem>();
    hit->setMid("h-mid");
    hit->setMtype("综艺");
    hit->setCname("h-cname");
    hit->setEname("h-ename");
    hit->setOname("h-oname");
    hit->setPicture("h-picture");
    hit->setYear("2012");
    hit->setKarma("h-karma");
    hit->setDirector("h-director");
    hit->setLactor("h-lactor");
    hit->setCompere("h-compere");
    hit->setCountry("h-country");
    hit->setPlots("h-plots");
    hit->setVinf("h-vinf");
    hit->setPoster("h-poster");
    hit->setVotenum("h-votenum");

    // The base class can be created directly despite its name, and serves as the case where no
    // getter has anything to answer.
    auto bare = std::make_shared<AbstractChannelItem>();
    using Getter = std::optional<std::string> (AbstractChannelItem::*)() const;
    // A row names one getter and the answer expected from each kind; none marks a getter that the
    // kind does not support.
    struct Row {
        const char* name;
        Getter getter;
        std::optional<std::string> tile, hit;
    };
    const std::optional<std::string> none;
    // The same getter may draw on different fields. The mark of a tile is "t-mark", cut from
    // "t-mark|x", while that of a hit is its karma; the title comes from the name or from the
    // cname.
    const Row rows[] = {
        {"mtypeStr", &AbstractChannelItem::mtypeStr, none, "综艺"},
        {"mediaIdStr", &AbstractChannelItem::mediaIdStr, "t-mid", "h-mid"},
        {"markStr", &AbstractChannelItem::markStr, "t-mark", "h-karma"},
        {"titleStr", &AbstractChannelItem::titleStr, "t-name", "h-cname"},
        {"picUrlStr", &AbstractChannelItem::picUrlStr, "t-pic", "h-picture"},
        {"vinfStr", &AbstractChannelItem::vinfStr, "t-vinf", "h-vinf"},
        {"purlStr", &AbstractChannelItem::purlStr, "t-purl", none},
        {"mpurlStr", &AbstractChannelItem::mpurlStr, "t-mpurl", none},
        {"onameStr", &AbstractChannelItem::onameStr, none, "h-oname"},
        {"lactorStr", &AbstractChannelItem::lactorStr, none, "h-lactor"},
        {"posterUrlStr", &AbstractChannelItem::posterUrlStr, none, "h-poster"},
        {"compereStr", &AbstractChannelItem::compereStr, none, "h-compere"},
        {"votenumStr", &AbstractChannelItem::votenumStr, none, "h-votenum"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The unary star binds before .* here, so this reads as (*tile).*(r.getter). The pointer
        // is typed for the base class, yet the call reaches the derived answer.
        EXPECT_EQ((*tile.*r.getter)(), r.tile);
        EXPECT_EQ((*hit.*r.getter)(), r.hit);
        EXPECT_EQ((*bare.*r.getter)(), none);
    }
}

// Name lists become a single text, with a separator that depends on the field: actors are joined
// with a slash, directors with a space.
TEST(KelvaroRecordsTest, DetailJoinsItsNameLists) {
    auto media = KelvaroMediaCommon::initWithJsonDic(json(R"({"mtype":"tv","name":"剧","mediaid":"d7",
        "karma":"8.3","votenum":"120","rinfo":"r","plots":"p","stars":"4","picture":"http://p/d7","behind":"b",
        "lactor":["甲","乙"],"director":["导一","导二"],"compere":[]})"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->mid(), "d7");
    EXPECT_EQ(media->mtype(), "tv");
    EXPECT_EQ(media->name(), "剧");
    EXPECT_EQ(media->karma(), "8.3");
    EXPECT_EQ(media->votenum(), "120");
    EXPECT_EQ(media->rinfo(), "r");
    EXPECT_EQ(media->plots(), "p");
    EXPECT_EQ(media->stars(), "4");
    EXPECT_EQ(media->picture(), "http://p/d7");
    EXPECT_EQ(media->behind(), "b");
    EXPECT_EQ(media->lactor(), "甲/乙");
    EXPECT_EQ(media->director(), "导一 导二");
    // An empty list gives an empty text, while the absent "cates" below gives nullopt. A search
    // hit differs: it has nullopt in both cases.
    EXPECT_EQ(media->compere(), "");
    EXPECT_EQ(media->cates(), std::nullopt);
    EXPECT_FALSE(KelvaroMediaCommon::initWithJsonDic(json(R"({"name":"x","cates":"喜剧"})")));
    EXPECT_FALSE(KelvaroMediaCommon::initWithJsonDic(json(R"(["name"])")));
}

// When "pinfos" is present its "mid" becomes the record's own id, so mid() answers "item-9" and
// not the "media-1" given as "mediaid".
TEST(KelvaroRecordsTest, MovieTakesItsIdFromThePlayableItem) {
    auto movie = KelvaroMediaMovie::initWithJsonDic(json(R"({"mtype":"movie","mediaid":"media-1","name":"片",
        "pinfos":{"mid":"item-9","hashid":"h9","medianame":"片名","plk":"http://k/9","purl":"http://s/9.m3u8","durl":"http://d/9"}})"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->mid(), "item-9");
    EXPECT_EQ(movie->movieid(), "item-9");
    EXPECT_EQ(movie->hashid(), "h9");
    EXPECT_EQ(movie->medianame(), "片名");
    EXPECT_EQ(movie->plk(), "http://k/9");
    EXPECT_EQ(movie->purl(), "http://s/9.m3u8");
    EXPECT_EQ(movie->durl(), "http://d/9");

    auto bare = KelvaroMediaMovie::initWithJsonDic(json(R"({"mtype":"movie","mediaid":"media-1","name":"片"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name(), "片");
    // Without "pinfos" the id is unset and does not fall back to "mediaid", although the name is
    // kept. Code that needs an id must be ready for a movie without one.
    EXPECT_EQ(bare->mid(), std::nullopt);
    EXPECT_EQ(bare->movieid(), std::nullopt);
    EXPECT_EQ(bare->hashid(), std::nullopt);
    EXPECT_EQ(bare->plk(), std::nullopt);
}

// Shared by two tests, and its irregularities are needed: "uinfo" sits among the versions in
// "content", "h2" occurs twice in one version, "h1" occurs in two versions under different names,
// and 英语 is sorted but has no content.
const char* kSeries = R"({"mtype":"tv","mediaid":"s1","pinfos":{"sort":["国语","粤语","英语"],"content":{"uinfo":"更新至3集",
    "国语":{"plks":[
      {"mid":"e1","taskname":"[第1集]","medianame":"剧","plk":"http://k/1","hashid":"h1","purl":"","durl":"http://d/1"},
      {"mid":"e2","taskname":"[第2集] 重逢","hashid":"h2"},
      {"mid":"e2b","taskname":"[第2集] 重复","hashid":"h2"}]},
    "粤语":{"plks":[{"mid":"c1","taskname":"[粤1]","hashid":"h1"}]}}}})";

TEST(KelvaroRecordsTest, SeriesVersionsFollowSortWithTheirEpisodes) {
    auto tv = KelvaroMediaTV::initWithJsonDic(json(kSeries));
    ASSERT_TRUE(tv);
    const auto& langs = tv->mediaLangsArr();
    ASSERT_EQ(langs.size(), 3u);
    EXPECT_EQ(langs[0]->langname(), "国语");
    EXPECT_EQ(langs[1]->langname(), "粤语");
    EXPECT_EQ(langs[2]->langname(), "英语");
    // The single "uinfo" is given to each version, including the one that has no content of its
    // own.
    for (const auto& lang : langs) EXPECT_EQ(lang->uinfo(), "更新至3集");
    // Two of these episodes share the hashid "h2"; the list keeps both, and duplicates matter only
    // in the lookup by hashid.
    ASSERT_EQ(langs[0]->plksArr().size(), 3u);
    const auto& first = langs[0]->plksArr()[0];
    EXPECT_EQ(first->mid(), "e1");
    EXPECT_EQ(first->taskname(), "[第1集]");
    EXPECT_EQ(first->medianame(), "剧");
    EXPECT_EQ(first->plk(), "http://k/1");
    EXPECT_EQ(first->hashid(), "h1");
    EXPECT_EQ(first->purl(), "");
    EXPECT_EQ(first->durl(), "http://d/1");
    EXPECT_EQ(langs[1]->plksArr().size(), 1u);
    EXPECT_TRUE(langs[2]->plksArr().empty());  // no entry in "content"

    // Without "sort" no version is built, but the record itself still exists.
    auto noSort = KelvaroMediaTV::initWithJsonDic(json(R"({"mtype":"cartoon","pinfos":{"content":{}}})"));
    ASSERT_TRUE(noSort);
    EXPECT_TRUE(noSort->mediaLangsArr().empty());
}

// A series is searched within one version, chosen by index, and a variety show in its single list.
TEST(KelvaroRecordsTest, TaskNamesAreLookedUpByHashIdFirstMatchWinning) {
    auto tv = KelvaroMediaTV::initWithJsonDic(json(kSeries));
    auto variety = KelvaroMediaVariety::initWithJsonDic(json(R"({"mtype":"variety","pinfos":{"uinfo":"每周六",
        "plks":[{"taskname":"[20120505] 开场","hashid":"v1"},{"taskname":"[20120512]","hashid":"v2"}]}})"));
    ASSERT_TRUE(tv);
    ASSERT_TRUE(variety);
    struct Case {
        std::optional<std::string> hashid;
        size_t lang;
        std::optional<std::string> name;
    };
    // "h2" finds the first of its two episodes, and "h1" gives another name in version 1 than in
    // version 0. Version 2 exists but has no episodes, and 3 is one past the last version; both
    // answer nullopt, as do an unknown and an unset hashid.
    const Case series[] = {
        {"h1", 0, "[第1集]"}, {"h2", 0, "[第2集] 重逢"}, {"h1", 1, "[粤1]"}, {"zz", 0, std::nullopt},
        {"h1", 2, std::nullopt}, {"h1", 3, std::nullopt}, {std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : series) {
        EXPECT_EQ(tv->taskNameIndexOfLang(c.hashid, c.lang), c.name) << c.hashid.value_or("-") << " in " << c.lang;
    }
    EXPECT_EQ(variety->userInfo(), "每周六");
    ASSERT_EQ(variety->plksArr().size(), 2u);
    EXPECT_EQ(variety->taskName("v2"), "[20120512]");
    EXPECT_EQ(variety->taskName("h1"), std::nullopt);
    // A series without versions answers nothing rather than reading past its list.
    EXPECT_EQ(KelvaroMediaTV().taskNameIndexOfLang("h1", 0), std::nullopt);
    // Empty "pinfos" still give a record, so the result can be dereferenced directly; its list is
    // empty.
    EXPECT_TRUE(KelvaroMediaVariety::initWithJsonDic(json(R"({"mtype":"variety","pinfos":{}})"))->plksArr().empty());
}

// The range includes its start and excludes its end, counted from zero.
TEST(KelvaroRecordsTest, ComponentsAreJoinedWithinTheList) {
    const std::vector<std::string> names{"a", "b", "c", "d"};
    struct Case {
        size_t from, to;
        std::optional<std::string> joined;
    };
    // Over four names, 1 to 3 joins "b" and "c". An end of 99 is cut back to the size, giving
    // "c-d". The empty range 3 to 3 gives an empty text, but a start of 4, already past the last
    // name, gives nullopt.
    for (const Case& c : {Case{0, 4, "a-b-c-d"}, Case{1, 3, "b-c"}, Case{2, 99, "c-d"}, Case{3, 3, ""},
                          Case{4, 5, std::nullopt}}) {
        EXPECT_EQ(KelvaroMediaCommon::componentsInArrayWithJoinedStringFromIndexToIndex(names, "-", c.from, c.to),
                  c.joined)
            << c.from << ".." << c.to;
    }
}

// These texts are compared exactly, so spacing and punctuation count, such as the blank before the
// equals sign in the tile's text. The size is printed with six decimals: 1.5 becomes 1.500000.
TEST(KelvaroRecordsTest, LogTextsShowMissingFieldsAsNull) {
    KelvaroMediaUrl url;
    url.setUrl("http://s/1");
    url.setSize(1.5f);
    EXPECT_EQ(url.description(), "KelvaroMediaUrl: url[http://s/1] size[1.500000]");
    KelvaroMediaMovie movie;
    movie.setMovieid("m1");
    EXPECT_EQ(movie.description(), "KelvaroMediaMovie: movieid:m1,medianame:(null),hashid:(null),plk:(null)");
    KelvaroRecommendationItem tile;
    EXPECT_EQ(tile.description(), "KelvaroRecommendationItem picurl =(null)");
}

// The cache is one shared object, so entries outlive the call that stored them until they are
// removed.
TEST(KelvaroRecordsTest, SharedCacheStoresValuesUnderKeys) {
    auto cache = KelvaroCache::defaultKelvaroCache();
    EXPECT_EQ(cache, KelvaroCache::defaultKelvaroCache());
    auto tile = std::make_shared<KelvaroRecommendationItem>();
    cache->setCacheDataForKey(tile, std::string("tile"));
    // Neither an empty value nor a missing key may cause a failure. The empty value reads back as
    // having no content, just like a key that was removed.
    cache->setCacheDataForKey(std::any(), std::string("empty"));
    cache->setCacheDataForKey(42, std::nullopt);
    // any_cast needs the exact type that was stored, here the shared pointer to the derived class,
    // and throws std::bad_any_cast for another, even a pointer to its base. Equality shows that
    // the same object comes back, not a copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<KelvaroRecommendationItem>>(cache->cacheForKey("tile")), tile);
    EXPECT_FALSE(cache->cacheForKey("empty").has_value());
    cache->removeCacheForKey("tile");
    EXPECT_FALSE(cache->cacheForKey("tile").has_value());
}

}  // namespace
