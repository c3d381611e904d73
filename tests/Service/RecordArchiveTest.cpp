// Keyed archives of the records as the catalogue cache and the focus file keep
// them: round trips of every archivable record, the media kind restored from its
// class, missing keys, and corrupt or foreign archives that must give nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroFocus.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "Service/KelvaroRank.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

using platform::ArchiveRegistry;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

// Archives `root` and reads it back as a T root.
template <class T, class R>
std::optional<T> roundTrip(const R& root) {
    auto bytes = KeyedArchiver::archivedData(root);
    if (!bytes) {
        ADD_FAILURE() << "archiving failed";
        return std::nullopt;
    }
    return KeyedUnarchiver::unarchiveRootWithData<T>(*bytes);
}

// T follows the static type of the pointer passed in. A movie held through a base pointer is
// therefore asked for as a base record, and its real class has to come from the archive. A failed
// read and a null root both come back as null.
template <class T>
std::shared_ptr<T> recordRoundTrip(const std::shared_ptr<T>& record) {
    return roundTrip<std::shared_ptr<T>>(record).value_or(nullptr);
}

// A record that writes whatever a test asks, under any class name: for archives
// our own records would never write.
class ScriptedRecord : public platform::Archivable {
public:
    explicit ScriptedRecord(std::function<void(KeyedArchiver&)> write) : write_(std::move(write)) {}
    void encodeWithCoder(KeyedArchiver& coder) const override { write_(coder); }
    // Gives null because no test reads such an archive back as a ScriptedRecord. The bytes carry
    // the name of another class, and that class's decoder, if there is one, gets to see them.
    static std::shared_ptr<ScriptedRecord> decode(KeyedUnarchiver&) { return nullptr; }

private:
    std::function<void(KeyedArchiver&)> write_;
};

// Writes an archive that claims to hold className while its keys and values come from the write
// function.
std::string scriptedArchive(const std::string& className, std::function<void(KeyedArchiver&)> write) {
    // The registry is local to this call, so the borrowed name does not displace the real class
    // under that name. The tests read the bytes without passing this registry.
    ArchiveRegistry registry;
    registry.registerClass<ScriptedRecord>(className);
    return KeyedArchiver::archivedData(std::make_shared<ScriptedRecord>(std::move(write)), registry).value();
}

TEST(RecordArchiveTest, FocusListKeepsMidAndPictureAndTellsAbsentFromEmpty) {
    auto a = std::make_shared<KelvaroFocus>();
    a->setMid("f1");
    a->setPicture("http://p/f1.jpg");
    auto b = std::make_shared<KelvaroFocus>();
    // An empty mid next to a picture that is not set at all: the first must return as an empty
    // text, the second as no value.
    b->setMid("");
    auto list = roundTrip<std::vector<std::shared_ptr<KelvaroFocus>>>(std::vector<std::shared_ptr<KelvaroFocus>>{a, b});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->mid(), "f1");
    EXPECT_EQ((*list)[0]->picture(), "http://p/f1.jpg");
    EXPECT_EQ((*list)[1]->mid(), "");
    EXPECT_EQ((*list)[1]->picture(), std::nullopt);
}

TEST(RecordArchiveTest, ChannelPageKeepsItsIntegersAndEverySeventhField) {
    // The counts arrive as texts, "321" and "2", and are integers in the record, so the archive
    // has to keep them as numbers. The second tile has nothing but a mid, which tests fields that
    // are absent.
    auto page = KelvaroJSONParser::parseKelvaroChannelItems(R"({"return":"succ","data":{"num":"321","pagenum":"2",
        "lists":[{"mid":"m1","pic":"http://p/1","name":"名","tinf":"9.1|HD","vinf":"v","purl":"","mpurl":"http://k/1"},
                 {"mid":"m2"}]}})");
    ASSERT_TRUE(page);
    auto back = recordRoundTrip(page);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->num(), 321);
    EXPECT_EQ(back->pagenum(), 2);
    ASSERT_EQ(back->lists().size(), 2u);
    const auto& tile = back->lists()[0];
    EXPECT_EQ(tile->mid(), "m1");
    EXPECT_EQ(tile->pic(), "http://p/1");
    EXPECT_EQ(tile->name(), "名");
    EXPECT_EQ(tile->tinf(), "9.1|HD");
    // The response has no key for this mark. It is the part of tinf before the bar, "9.1" out of
    // "9.1|HD", and must be available after the round trip too.
    EXPECT_EQ(tile->markStr(), "9.1");
    EXPECT_EQ(tile->vinf(), "v");
    // The empty purl was present in the response and stays an empty text, while the missing mpurl
    // of the second tile stays without a value.
    EXPECT_EQ(tile->purl(), "");
    EXPECT_EQ(tile->mpurl(), "http://k/1");
    EXPECT_EQ(back->lists()[1]->mpurl(), std::nullopt);
}

TEST(RecordArchiveTest, ChannelMenuKeepsGroupsAndTheirRegionMapping) {
    // The content names region first, but sort puts cate first, and the groups follow sort. The
    // mapping under cate names cn alone, although the region list has both cn and us.
    auto menu = KelvaroJSONParser::parseKelvaroChannelMenu(R"({"return":"succ","data":{"sort":["cate","region"],
        "content":{"region":{"type_title":"地区","list":[{"key":"cn","title":"内地"},{"key":"us","title":"美国"}]},
                   "cate":{"type_title":"类型","list":[{"key":"all","title":"全部"}],
                           "mapping":{"cn":[{"key":"c1","title":"古装"}]}}}}})");
    ASSERT_TRUE(menu);
    auto back = recordRoundTrip(menu);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->menuGroup().size(), 2u);
    const auto& cate = back->menuGroup()[0];
    EXPECT_EQ(cate->type_title(), "类型");
    EXPECT_EQ(cate->type_key(), "cate");
    ASSERT_EQ(cate->list().size(), 1u);
    EXPECT_EQ(cate->list()[0]->key(), "all");
    EXPECT_EQ(cate->list()[0]->title(), "全部");
    ASSERT_TRUE(cate->region_cate_mapping());
    // Two entries come from a mapping with one: us, known from the region list, gets an empty
    // list. The archive must keep that empty entry, since at() would throw for a missing key.
    ASSERT_EQ(cate->region_cate_mapping()->size(), 2u);
    EXPECT_EQ(cate->region_cate_mapping()->at("cn")[0]->title(), "古装");
    EXPECT_TRUE(cate->region_cate_mapping()->at("us").empty());
    EXPECT_EQ(back->menuGroup()[1]->list().size(), 2u);
    // A group whose response has no mapping keeps none. That differs from a mapping that is
    // present with empty lists.
    EXPECT_FALSE(back->menuGroup()[1]->region_cate_mapping());
}

TEST(RecordArchiveTest, RankRowsAndCommentsKeepAllTheirFields) {
    auto rows = KelvaroJSONParser::parseRank(
        R"({"return":"succ","data":[{"name":"甲","mediaid":"r1","watch_num":120,"trend":"-1"}]})");
    ASSERT_TRUE(rows);
    auto rank = roundTrip<std::vector<std::shared_ptr<KelvaroRank>>>(*rows);
    ASSERT_TRUE(rank);
    ASSERT_EQ(rank->size(), 1u);
    EXPECT_EQ((*rank)[0]->name(), "甲");
    EXPECT_EQ((*rank)[0]->mediaid(), "r1");
    // The response gives the number 120, but the record holds it as text, and the text is what
    // returns from the archive.
    EXPECT_EQ((*rank)[0]->watch_num(), "120");
    EXPECT_EQ((*rank)[0]->trend(), "-1");

    // Here num and pagenum are plain JSON numbers, while the channel page above gets the same
    // fields as texts. Both kinds of page hold them as integers.
    auto page = KelvaroJSONParser::parseKelvaroCommentsItems(R"({"return":"succ","data":{"num":9,"pagenum":3,
        "content":[{"uhpic":"http://a/1","uname":"小李","score":"7","ctime":"2012-06-01 08:00:00","content":"不错","stars":"3"}]}})");
    ASSERT_TRUE(page);
    auto back = recordRoundTrip(page);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->num(), 9);
    EXPECT_EQ(back->pagenum(), 3);
    ASSERT_EQ(back->content().size(), 1u);
    const auto& c = back->content()[0];
    EXPECT_EQ(c->uhpic(), "http://a/1");
    EXPECT_EQ(c->uname(), "小李");
    EXPECT_EQ(c->score(), "7");
    EXPECT_EQ(c->ctime(), "2012-06-01 08:00:00");
    EXPECT_EQ(c->content(), "不错");
    EXPECT_EQ(c->stars(), "3");
}

// Compares the restored record with the one that was archived, not with fixed values, so a field
// the parser left empty must be empty on both sides. A new common field needs a line here to be
// covered by the media tests.
void expectSameCommonFields(const KelvaroMediaCommon& a, const KelvaroMediaCommon& b) {
    EXPECT_EQ(a.mid(), b.mid());
    EXPECT_EQ(a.mtype(), b.mtype());
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.picture(), b.picture());
    EXPECT_EQ(a.karma(), b.karma());
    EXPECT_EQ(a.votenum(), b.votenum());
    EXPECT_EQ(a.lactor(), b.lactor());
    EXPECT_EQ(a.compere(), b.compere());
    EXPECT_EQ(a.director(), b.director());
    EXPECT_EQ(a.cates(), b.cates());
    EXPECT_EQ(a.rinfo(), b.rinfo());
    EXPECT_EQ(a.plots(), b.plots());
    EXPECT_EQ(a.stars(), b.stars());
    EXPECT_EQ(a.behind(), b.behind());
}

// The variable is declared as the base type on purpose: recordRoundTrip then deduces the base
// record, and the cast below succeeds if the archive brought back the derived class.
TEST(RecordArchiveTest, MovieIsRestoredAsAMovieThroughTheBaseRecord) {
    std::shared_ptr<KelvaroMediaCommon> detail = KelvaroJSONParser::parseKelvaroMediaFromResponse(R"({"return":"succ",
        "data":{"mtype":"movie","mediaid":"x","name":"片","picture":"http://p/m","karma":"8.0","votenum":"55",
        "lactor":["甲","乙"],"compere":["主持"],"director":["导"],"cates":["动作","科幻"],"rinfo":"r","plots":"p",
        "stars":"4","behind":"b","pinfos":{"mid":"m1","hashid":"h1","medianame":"片名","plk":"http://k/1",
        "purl":"","durl":"http://d/1"}}})");
    ASSERT_TRUE(detail);
    auto back = recordRoundTrip(detail);
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(back);
    ASSERT_TRUE(movie);
    expectSameCommonFields(*detail, *movie);
    // The id comes from the play information, "m1", and not from the mediaid "x" of the response;
    // movieid gives the same value.
    EXPECT_EQ(movie->mid(), "m1");
    EXPECT_EQ(movie->movieid(), "m1");
    EXPECT_EQ(movie->medianame(), "片名");
    EXPECT_EQ(movie->hashid(), "h1");
    EXPECT_EQ(movie->plk(), "http://k/1");
    EXPECT_EQ(movie->purl(), "");
    EXPECT_EQ(movie->durl(), "http://d/1");

    // A base record filled by hand (a downloaded item's play) stays a base record.
    auto plain = std::make_shared<KelvaroMediaCommon>();
    // Setting the type text to movie does not make the record a movie. The class written in the
    // archive decides what is built, so the cast below must fail although mtype says "movie".
    plain->setMtype("movie");
    plain->setMid("local");
    auto plainBack = recordRoundTrip(plain);
    ASSERT_TRUE(plainBack);
    EXPECT_FALSE(std::dynamic_pointer_cast<KelvaroMediaMovie>(plainBack));
    EXPECT_EQ(plainBack->mid(), "local");
}

TEST(RecordArchiveTest, SeriesAndVarietyKeepTheirEpisodesAndTaskNames) {
    // The sort names two languages, but the content has episodes for the first alone. The second
    // episode lacks several fields, so its missing values go through the archive as well.
    std::shared_ptr<KelvaroMediaCommon> series = KelvaroJSONParser::parseKelvaroMediaFromResponse(R"({"return":"succ",
        "data":{"mtype":"tv","mediaid":"s1","name":"剧","pinfos":{"sort":["国语","粤语"],"content":{"uinfo":"u",
        "国语":{"plks":[{"mid":"e1","taskname":"[第1集]","medianame":"剧","plk":"http://k/1","hashid":"h1","purl":"p1","durl":"d1"},
                        {"mid":"e2","taskname":"[第2集]","hashid":"h2"}]}}}}})");
    ASSERT_TRUE(series);
    auto tv = std::dynamic_pointer_cast<KelvaroMediaTV>(recordRoundTrip(series));
    ASSERT_TRUE(tv);
    expectSameCommonFields(*series, *tv);
    ASSERT_EQ(tv->mediaLangsArr().size(), 2u);
    EXPECT_EQ(tv->mediaLangsArr()[0]->langname(), "国语");
    // The uinfo stands once beside the languages in the response and is found even on the second
    // language, which has no entry of its own there.
    EXPECT_EQ(tv->mediaLangsArr()[1]->uinfo(), "u");
    // A language without episodes is kept with an empty list, so the positions still match the
    // sort.
    EXPECT_TRUE(tv->mediaLangsArr()[1]->plksArr().empty());
    // at() throws on an empty list, so lost episodes fail the test instead of reading past the
    // end.
    const auto& e1 = tv->mediaLangsArr()[0]->plksArr().at(0);
    EXPECT_EQ(e1->mid(), "e1");
    EXPECT_EQ(e1->medianame(), "剧");
    EXPECT_EQ(e1->plk(), "http://k/1");
    EXPECT_EQ(e1->purl(), "p1");
    EXPECT_EQ(e1->durl(), "d1");
    // Looks for the episode by its hashid within the language at the given index, here 0, and
    // gives its task name. It works on the restored record, so both hashid and task name must have
    // survived.
    EXPECT_EQ(tv->taskNameIndexOfLang("h1", 0), "[第1集]");
    EXPECT_EQ(tv->taskNameIndexOfLang("h2", 0), "[第2集]");

    std::shared_ptr<KelvaroMediaCommon> show = KelvaroJSONParser::parseKelvaroMediaFromResponse(R"({"return":"succ",
        "data":{"mtype":"variety","mediaid":"v1","compere":["甲","乙"],"pinfos":{"uinfo":"每周六",
        "plks":[{"taskname":"[0505]","hashid":"v1a"},{"taskname":"[0512]","hashid":"v1b"}]}}})");
    ASSERT_TRUE(show);
    auto variety = std::dynamic_pointer_cast<KelvaroMediaVariety>(recordRoundTrip(show));
    ASSERT_TRUE(variety);
    // The array of two hosts becomes one text joined by a space, and that joined text is what the
    // archive holds.
    EXPECT_EQ(variety->compere(), "甲 乙");
    EXPECT_EQ(variety->userInfo(), "每周六");
    ASSERT_EQ(variety->plksArr().size(), 2u);
    // The same lookup by hashid as for a series, but without a language index, since a variety
    // show has one flat list.
    EXPECT_EQ(variety->taskName("v1b"), "[0512]");
}

TEST(RecordArchiveTest, MissingKeysLeaveFieldsEmptyOrZero) {
    // The archive holds a single key, as if the others had not been written. Decoding must still
    // succeed, with a count of 0 and an empty list for what is missing.
    auto bytes = scriptedArchive("KelvaroChannelItems", [](KeyedArchiver& c) { c.encode("pagenum", 4); });
    auto page = KeyedUnarchiver::unarchiveObjectWithData<KelvaroChannelItems>(bytes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pagenum(), 4);
    EXPECT_EQ(page->num(), 0);
    EXPECT_TRUE(page->lists().empty());

    auto group = KeyedUnarchiver::unarchiveObjectWithData<KelvaroChannelMenuGroup>(
        scriptedArchive("KelvaroChannelMenuGroup", [](KeyedArchiver& c) { c.encode("type_key", std::string("cate")); }));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->type_key(), "cate");
    EXPECT_EQ(group->type_title(), std::nullopt);
    // A missing mapping key must give no mapping rather than an empty one, the same distinction
    // the menu test makes.
    EXPECT_FALSE(group->region_cate_mapping());
}

TEST(RecordArchiveTest, CorruptOrForeignArchivesGiveNothing) {
    auto focus = std::make_shared<KelvaroFocus>();
    focus->setMid("f1");
    const std::string good = KeyedArchiver::archivedData(focus).value();
    // A control: the whole archive can be read, so the truncated case below fails because of the
    // cut and not because of the record.
    ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData<KelvaroFocus>(good));

    auto pageWithAHole = std::make_shared<KelvaroChannelItems>();
    // A null between real records can be written, but the reader must refuse the page instead of
    // passing on a list with a hole in it.
    pageWithAHole->setLists({std::make_shared<KelvaroRecommendationItem>(), nullptr});

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different depths: bytes that are no archive, a well-formed one whose class
    // is unknown or belongs to another record, and one of the right class with a number, 12, where
    // mid needs a text.
    const Case cases[] = {
        {"empty", ""},
        {"not a property list", "garbage that is no archive"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"a class nobody registered", scriptedArchive("NSTask", [](KeyedArchiver& c) { c.encode("mid", std::string("x")); })},
        {"another record's class", KeyedArchiver::archivedData(std::make_shared<KelvaroRank>()).value()},
        {"a text where a record's text is a number",
         scriptedArchive("KelvaroFocus", [](KeyedArchiver& c) { c.encode("mid", 12); })},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData<KelvaroFocus>(c.bytes)) << c.name;
    }
    // The reverse mismatch: a text where the record needs an integer. The parser turns such a text
    // into a number when it reads a response, but the archive reader does not convert "12" and
    // gives nothing.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData<KelvaroChannelItems>(
        scriptedArchive("KelvaroChannelItems", [](KeyedArchiver& c) { c.encode("num", std::string("12")); })));
    // Writing this page must succeed, because value() needs a result; the refusal is expected from
    // the reading side.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData<KelvaroChannelItems>(
        KeyedArchiver::archivedData(pageWithAHole).value()));
}

}  // namespace
