// The response parser against small answers of every kind: what each answer
// gives, and that broken, foreign or hostile answers give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"

namespace {

using Body = KelvaroJSONParser::Body;

// Whether an operation answered something for a body.
using Answers = std::function<bool(const Body&)>;

// Turns one parse function into a yes-or-no check, so operations with different result types fit
// in one table. F is deduced from the bare function name, so a parser that gained an overload
// would no longer compile here without a cast.
template <class F>
Answers answers(F parse) {
    // The explicit cast is needed because types such as std::optional and std::shared_ptr do not
    // convert to bool on their own in a return statement. It asks only whether a result is
    // present: a result holding an empty list, as from "data":[], still counts as answered.
    return [parse](const Body& body) { return static_cast<bool>(parse(body)); };
}

// One row of the envelope test. The validBody is edited as plain text, so it must spell
// "return":"succ", exactly so, without spaces and with another member after it. A row written
// differently would break the edits, not the parser.
struct Operation {
    const char* name;
    Answers parse;
    std::string validBody;  // a well-formed answer; "succ" is its only "return"
};

// Holds the operations whose answers depend on "return" being "succ". parseUpdateSoftWareUrl is
// left out because its answer has no envelope. parsePlayOrDownloadUrls also accepts a bare
// "playlist", so its row must not contain one: the fallback would then answer even after the
// envelope is spoiled, and the refusals would fail.
std::vector<Operation> operations() {
    return {
        {"focus", answers(KelvaroJSONParser::parseKelvaroFocusFromResponse),
         R"({"return":"succ","data":[{"mid":"1","image":"http://p/1.jpg"}]})"},
        {"comments", answers(KelvaroJSONParser::parseKelvaroCommentsItems),
         R"({"return":"succ","data":{"num":"1","pagenum":"1","content":[{"uname":"u"}]}})"},
        {"recommendation", answers(KelvaroJSONParser::parseKelvaroRecommendationFromResponse),
         R"({"return":"succ","data":[{"type_title":"t","media_list":[{"mid":"1"}]}]})"},
        {"media", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"movie","mediaid":"9","pinfos":{"mid":"9"}}})"},
        {"channel", answers(KelvaroJSONParser::parseKelvaroChannelItems),
         R"({"return":"succ","data":{"num":1,"pagenum":1,"lists":[{"mid":"1"}]}})"},
        {"menu", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":["cate"],"content":{"cate":{"type_title":"c","list":[{"key":"k","title":"t"}]}}}})"},
        {"tips", answers(KelvaroJSONParser::parseSearchTips), R"({"return":"succ","data":["a","b"]})"},
        {"search", answers(KelvaroJSONParser::parseSearchResults),
         R"({"return":"succ","data":{"num":1,"pagenum":1,"lists":[{"mid":"1","lactor":["a"]}]}})"},
        {"rank", answers(KelvaroJSONParser::parseRank),
         R"({"return":"succ","data":[{"name":"n","mediaid":"1","watch_num":"5","trend":"1"}]})"},
        {"download", answers(KelvaroJSONParser::parseKelvaroDownloadItem),
         R"({"return":"succ","urls":["http://d/a.m3u8"],"attr":{"size":10,"name":"n"}})"},
        {"feedback", answers(KelvaroJSONParser::parseFeedBackUrl), R"({"return":"succ","data":"http://f/"})"},
        {"stills", answers(KelvaroJSONParser::parseMovieStillsFromResponse),
         R"({"return":"succ","data":{"num":1,"content":[{"middle_pic":"m","large_pic":"l"}]}})"},
        {"play", answers(KelvaroJSONParser::parsePlayOrDownloadUrls),
         R"({"return":"succ","data":[{"url":"http://s/1","size":"5"}]})"},
    };
}

// Swaps the first occurrence of a piece of text. The body is taken by value, so the row's
// validBody stays intact for the next edit.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The searched text must be present: find would otherwise return npos, and replace throws
    // std::out_of_range for a position past the end. A mistyped body therefore fails the test
    // instead of passing through unedited.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Runs each operation on its well-formed body and then on bodies that differ from it in the
// envelope, or are no envelope at all. SCOPED_TRACE adds the operation's name to a failure, since
// the same lines run for every row.
TEST(KelvaroJSONParserTest, EveryEnvelopedAnswerCountsOnlyWithReturnSucc) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // This check gives the later ones their meaning: as the untouched body is accepted, a
        // refusal of an edited copy can only come from the edit.
        EXPECT_TRUE(op.parse(op.validBody));
        EXPECT_FALSE(op.parse(std::nullopt));
        EXPECT_FALSE(op.parse(std::string()));
        EXPECT_FALSE(op.parse("<html>502 Bad Gateway</html>"));
        // The envelope itself is correct here but sits inside a list, so the top level has to be
        // an object.
        EXPECT_FALSE(op.parse(R"([{"return":"succ"}])"));
        EXPECT_FALSE(op.parse(replaced(op.validBody, R"("succ")", R"("fail")")));
        // A number does not stand in for the text: "return":1 is refused even though many services
        // use 1 for success.
        EXPECT_FALSE(op.parse(replaced(op.validBody, R"("return":"succ")", R"("return":1)")));
        // The comma goes together with the member, so {"return":"succ","data":[]} would become
        // {"data":[]}. The body stays valid JSON and the refusal comes from the missing "return",
        // not from a syntax error.
        EXPECT_FALSE(op.parse(replaced(op.validBody, R"("return":"succ",)", "")));
        // Hostile nesting is refused before it is read.
        EXPECT_FALSE(op.parse(std::string(100000, '[') + std::string(100000, ']')));
    }
}

// Separates a wrong type from a missing value. Other tests here show that absent fields are
// tolerated; in this one a field or element that is present with the wrong JSON type makes the
// whole answer empty.
TEST(KelvaroJSONParserTest, AWrongTypeAnywhereGivesNothingNotAPartialRecord) {
    // The body is written out in full for each row, because the fault sits at a different depth
    // each time. It is a plain C string that converts to Body at the call.
    struct Case {
        const char* name;
        Answers parse;
        const char* body;
    };
    // Several rows place a good element before the bad one, such as [{"mid":"1"},"x"], so a parser
    // that returned what it had read so far would be caught. The "play data an object" row also
    // carries a usable playlist: wrongly typed data under a "succ" envelope is refused and does
    // not fall back to it. In "menu region entry without key" the region group is not named in
    // "sort", yet it still matters, because the mapping of "cate" is built from the region keys.
    const Case cases[] = {
        {"focus data an object", answers(KelvaroJSONParser::parseKelvaroFocusFromResponse),
         R"({"return":"succ","data":{"mid":"1"}})"},
        {"focus element a text", answers(KelvaroJSONParser::parseKelvaroFocusFromResponse),
         R"({"return":"succ","data":[{"mid":"1"},"x"]})"},
        {"comment content an object", answers(KelvaroJSONParser::parseKelvaroCommentsItems),
         R"({"return":"succ","data":{"num":1,"content":{"uname":"u"}}})"},
        {"comment score a list", answers(KelvaroJSONParser::parseKelvaroCommentsItems),
         R"({"return":"succ","data":{"content":[{"uname":"u","score":[5]}]}})"},
        {"recommendation media_list an object", answers(KelvaroJSONParser::parseKelvaroRecommendationFromResponse),
         R"({"return":"succ","data":[{"type_title":"t","media_list":{"mid":"1"}}]})"},
        {"channel data a list", answers(KelvaroJSONParser::parseKelvaroChannelItems),
         R"({"return":"succ","data":[{"mid":"1"}]})"},
        {"channel lists an object", answers(KelvaroJSONParser::parseKelvaroChannelItems),
         R"({"return":"succ","data":{"num":1,"lists":{"mid":"1"}}})"},
        {"channel num a list", answers(KelvaroJSONParser::parseKelvaroChannelItems),
         R"({"return":"succ","data":{"num":[1],"lists":[]}})"},
        {"channel tile name an object", answers(KelvaroJSONParser::parseKelvaroChannelItems),
         R"({"return":"succ","data":{"lists":[{"mid":"1"},{"mid":"2","name":{"zh":"x"}}]}})"},
        {"menu sort an object", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":{"cate":1},"content":{}}})"},
        {"menu group a text", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":["cate"],"content":{"cate":"x"}}})"},
        {"menu option list a text", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":["cate"],"content":{"cate":{"list":"x"}}}})"},
        {"menu mapping a list", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":["cate"],"content":{"cate":{"list":[{"key":"a"}],"mapping":[]}}}})"},
        {"menu region entry without key", answers(KelvaroJSONParser::parseKelvaroChannelMenu),
         R"({"return":"succ","data":{"sort":["cate"],"content":{"region":{"list":[{"title":"x"}]},
             "cate":{"list":[{"key":"a"}],"mapping":{}}}}})"},
        {"tips data an object", answers(KelvaroJSONParser::parseSearchTips), R"({"return":"succ","data":{"a":1}})"},
        {"tips element an object", answers(KelvaroJSONParser::parseSearchTips),
         R"({"return":"succ","data":["a",{"b":1}]})"},
        {"search lactor a text", answers(KelvaroJSONParser::parseSearchResults),
         R"({"return":"succ","data":{"lists":[{"mid":"1","lactor":"Tom"}]}})"},
        {"search oname element a list", answers(KelvaroJSONParser::parseSearchResults),
         R"({"return":"succ","data":{"lists":[{"mid":"1","oname":[["x"]]}]}})"},
        {"play data an object", answers(KelvaroJSONParser::parsePlayOrDownloadUrls),
         R"({"return":"succ","data":{"url":"http://s/1"},"playlist":[{"urls":["http://s/2"]}]})"},
        {"play data element a text", answers(KelvaroJSONParser::parsePlayOrDownloadUrls),
         R"({"return":"succ","data":["http://s/1"]})"},
        {"playlist an object", answers(KelvaroJSONParser::parsePlayOrDownloadUrls), R"({"playlist":{"urls":[]}})"},
        {"playlist entry a text", answers(KelvaroJSONParser::parsePlayOrDownloadUrls), R"({"playlist":["x"]})"},
        {"playlist urls an object", answers(KelvaroJSONParser::parsePlayOrDownloadUrls),
         R"({"playlist":[{"urls":{"a":"http://s/1"}}]})"},
        {"play top level a list", answers(KelvaroJSONParser::parsePlayOrDownloadUrls), R"([{"playlist":[]}])"},
        {"version flag an object", answers(KelvaroJSONParser::parseUpdateSoftWareUrl),
         R"({"flag":{"x":1},"version":"2"})"},
        {"version top level a list", answers(KelvaroJSONParser::parseUpdateSoftWareUrl), R"(["prompt"])"},
        {"rank element a list", answers(KelvaroJSONParser::parseRank), R"({"return":"succ","data":[["n"]]})"},
        {"rank watch_num an object", answers(KelvaroJSONParser::parseRank),
         R"({"return":"succ","data":[{"name":"n","watch_num":{"n":1}}]})"},
        {"download attr a text", answers(KelvaroJSONParser::parseKelvaroDownloadItem),
         R"({"return":"succ","urls":["http://d/a"],"attr":"big"})"},
        {"download urls an object", answers(KelvaroJSONParser::parseKelvaroDownloadItem),
         R"({"return":"succ","urls":{"a":"http://d/a"}})"},
        {"download size a list", answers(KelvaroJSONParser::parseKelvaroDownloadItem),
         R"({"return":"succ","urls":[],"attr":{"size":[1]}})"},
        {"media data a list", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":[{"mtype":"movie"}]})"},
        {"media lactor a text", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"movie","lactor":"Tom","pinfos":{"mid":"1"}}})"},
        {"movie pinfos a list", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"movie","pinfos":[{"mid":"1"}]}})"},
        {"series episode a text", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"tv","pinfos":{"sort":["国语"],"content":{"国语":{"plks":["e1"]}}}}})"},
        {"series version an array", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"tv","pinfos":{"sort":["国语"],"content":{"国语":[]}}}})"},
        {"variety plks an object", answers(KelvaroJSONParser::parseKelvaroMediaFromResponse),
         R"({"return":"succ","data":{"mtype":"variety","pinfos":{"plks":{"mid":"1"}}}})"},
        {"stills data a list", answers(KelvaroJSONParser::parseMovieStillsFromResponse),
         R"({"return":"succ","data":[1]})"},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a failure, and the streamed name
    // tells which row it was.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.parse(c.body)) << c.name;
    }
}

// Checks that an element without "image" stays in the list with its picture unset, and that a list
// without elements is still an answer.
TEST(KelvaroJSONParserTest, FocusListReadsMidAndImage) {
    auto focus = KelvaroJSONParser::parseKelvaroFocusFromResponse(
        R"({"return":"succ","data":[{"mid":"11","image":"http://p/a.jpg"},{"mid":"12"}]})");
    // The ASSERT checks guard the lines below them: dereferencing an absent result or indexing a
    // list that is too short would be undefined behaviour, so the test has to stop here.
    ASSERT_TRUE(focus);
    ASSERT_EQ(focus->size(), 2u);
    EXPECT_EQ((*focus)[0]->mid(), "11");
    EXPECT_EQ((*focus)[0]->picture(), "http://p/a.jpg");
    EXPECT_EQ((*focus)[1]->picture(), std::nullopt);
    // An empty "data" list gives an engaged result with no entries. Callers can thus tell "nothing
    // to show" from "no valid answer", which gives no result.
    auto empty = KelvaroJSONParser::parseKelvaroFocusFromResponse(R"({"return":"succ","data":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// The counters come in both spellings, "num" as the text "37" and "pagenum" as the number 2, and
// both must be read as integers.
TEST(KelvaroJSONParserTest, CommentPageKeepsOrderAndAllSixFields) {
    auto page = KelvaroJSONParser::parseKelvaroCommentsItems(R"({"return":"succ","data":{"num":"37","pagenum":2,
        "content":[{"ctime":"2012-05-01 10:00:00","content":"好看","uhpic":"http://a/u.png","uname":"小王",
                    "score":8,"stars":"4"},{"uname":"second"}]}})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->num(), 37);
    EXPECT_EQ(page->pagenum(), 2);
    ASSERT_EQ(page->content().size(), 2u);
    const auto& c = page->content()[0];
    EXPECT_EQ(c->ctime(), "2012-05-01 10:00:00");
    EXPECT_EQ(c->content(), "好看");
    EXPECT_EQ(c->uhpic(), "http://a/u.png");
    EXPECT_EQ(c->uname(), "小王");
    EXPECT_EQ(c->score(), "8");  // a number is kept in its text form
    EXPECT_EQ(c->stars(), "4");
    EXPECT_EQ(page->content()[1]->uname(), "second");
    // A field the comment does not carry is nullopt, not an empty text.
    EXPECT_EQ(page->content()[1]->stars(), std::nullopt);
}

// Covers the page counters and the tile fields of a channel page, then the defaults for missing
// members, and last how unusual values of "num" are turned into an integer.
TEST(KelvaroJSONParserTest, ChannelPageReadsIntegersFromTextOrNumberAndToleratesMissingLists) {
    auto page = KelvaroJSONParser::parseKelvaroChannelItems(R"({"return":"succ","data":{"num":"120","pagenum":3,
        "lists":[{"mid":"m1","pic":"http://p/1","name":"甲","tinf":"8.5|HD","vinf":"v","purl":"","mpurl":"http://k/1"}]}})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->num(), 120);
    EXPECT_EQ(page->pagenum(), 3);
    ASSERT_EQ(page->lists().size(), 1u);
    const auto& tile = page->lists()[0];
    EXPECT_EQ(tile->mid(), "m1");
    EXPECT_EQ(tile->pic(), "http://p/1");
    EXPECT_EQ(tile->name(), "甲");
    EXPECT_EQ(tile->tinf(), "8.5|HD");
    EXPECT_EQ(tile->vinf(), "v");
    // An empty text in the answer is kept as an empty text. It is not folded into nullopt, so
    // "present but empty" and "absent" remain distinct.
    EXPECT_EQ(tile->purl(), "");
    EXPECT_EQ(tile->mpurl(), "http://k/1");

    // Only "num" is given. The missing "pagenum" reads as 0 and the missing "lists" as an empty
    // list, whereas a "lists" of the wrong type would refuse the page.
    auto asNumber = KelvaroJSONParser::parseKelvaroChannelItems(R"({"return":"succ","data":{"num":120}})");
    ASSERT_TRUE(asNumber);
    EXPECT_EQ(asNumber->num(), 120);
    EXPECT_EQ(asNumber->pagenum(), 0);
    EXPECT_TRUE(asNumber->lists().empty());

    // Integer reading: a leading number of a text, truncation, clamping.
    struct Case {
        // Raw JSON that is pasted into the body, so the quotes matter: R"("12abc")" becomes a JSON
        // text, while "20.7" becomes a JSON number.
        const char* num;
        int32_t expected;
    };
    // "12abc" gives its leading 12, and 20.7 loses its fraction and gives 20. 99999999999 is above
    // INT32_MAX, 2147483647, and is held at that limit instead of wrapping round. A text without a
    // leading number and null both give 0, and none of these refuses the page.
    for (const Case& c : {Case{R"("12abc")", 12}, Case{"20.7", 20}, Case{R"("99999999999")", INT32_MAX},
                          Case{R"("abc")", 0}, Case{"null", 0}}) {
        // The value is placed directly after "num": and the closing braces end first "data" and
        // then the envelope.
        auto p = KelvaroJSONParser::parseKelvaroChannelItems(std::string(R"({"return":"succ","data":{"num":)") +
                                                             c.num + "}}");
        ASSERT_TRUE(p) << c.num;
        EXPECT_EQ(p->num(), c.expected) << c.num;
    }
}

// The body lists its groups in another order than "sort" does, and includes a group without
// options, a name without a group and a region without a mapping, so each of these rules shows in
// the result.
TEST(KelvaroJSONParserTest, ChannelMenuKeepsGroupsWithOptionsAndMapsEveryRegion) {
    auto menu = KelvaroJSONParser::parseKelvaroChannelMenu(R"({"return":"succ","data":{
        "sort":["cate","region","year","missing"],
        "content":{
          "region":{"type_title":"地区","list":[{"key":"cn","title":"内地"},{"key":"hk","title":"香港"},{"key":"us","title":"美国"}]},
          "cate":{"type_title":"类型","list":[{"key":"all","title":"全部"}],
                  "mapping":{"cn":[{"key":"c1","title":"古装"},{"key":"c2","title":"武侠"}],"us":[{"key":"c3","title":"科幻"}]}},
          "year":{"type_title":"年份","list":[]}}}})");
    ASSERT_TRUE(menu);
    // "sort" names four groups and two remain: "year" is dropped because its option list is empty,
    // and "missing" because "content" has no such entry. The order comes from "sort", so "cate" is
    // first although "content" starts with "region".
    ASSERT_EQ(menu->menuGroup().size(), 2u);
    const auto& cate = menu->menuGroup()[0];
    const auto& region = menu->menuGroup()[1];
    EXPECT_EQ(cate->type_key(), "cate");
    EXPECT_EQ(cate->type_title(), "类型");
    ASSERT_EQ(cate->list().size(), 1u);
    EXPECT_EQ(cate->list()[0]->key(), "all");
    EXPECT_EQ(cate->list()[0]->title(), "全部");
    ASSERT_TRUE(cate->region_cate_mapping());
    const auto& mapping = *cate->region_cate_mapping();
    // The JSON mapping names only "cn" and "us", but the result has an entry for each key of the
    // region list. "hk" therefore exists with an empty list, and a lookup by any listed region
    // finds something.
    ASSERT_EQ(mapping.size(), 3u);
    ASSERT_EQ(mapping.at("cn").size(), 2u);
    EXPECT_EQ(mapping.at("cn")[1]->title(), "武侠");
    EXPECT_TRUE(mapping.at("hk").empty());
    EXPECT_EQ(mapping.at("us")[0]->key(), "c3");

    EXPECT_EQ(region->type_key(), "region");
    EXPECT_EQ(region->list().size(), 3u);
    // Only the group that brought a "mapping" has one; for the region group the field stays unset,
    // which differs from an empty mapping.
    EXPECT_FALSE(region->region_cate_mapping());
}

// The first hit fills every field and the second has empty name lists, to show both how lists are
// flattened into one text and what remains when there is nothing to flatten.
TEST(KelvaroJSONParserTest, SearchHitsCutNameListsToThreeAndTakeTheFirstOtherName) {
    auto page = KelvaroJSONParser::parseSearchResults(R"({"return":"succ","data":{"num":"41","pagenum":"1","lists":[
        {"mid":"s1","mtype":"电影","cname":"中文名","ename":"English","oname":["别名","another"],"picture":"http://p/s1",
         "year":"2011","karma":"7.9","director":"导演","lactor":["A","B","C","D","E"],"compere":["H1","H2"],
         "country":"中国","plots":"故事","vinf":"v","poster":"http://p/poster","votenum":"300"},
        {"mid":"s2","mtype":"综艺","oname":[],"lactor":[]}]}})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->num(), 41);
    EXPECT_EQ(page->pagenum(), 1);
    ASSERT_EQ(page->lists().size(), 2u);
    const auto& hit = page->lists()[0];
    EXPECT_EQ(hit->mid(), "s1");
    EXPECT_EQ(hit->mtype(), "电影");
    EXPECT_EQ(hit->cname(), "中文名");
    EXPECT_EQ(hit->ename(), "English");
    // Of the list ["别名","another"] only the first element is kept; unlike the actors, other names
    // are not joined.
    EXPECT_EQ(hit->oname(), "别名");
    EXPECT_EQ(hit->picture(), "http://p/s1");
    EXPECT_EQ(hit->year(), "2011");
    EXPECT_EQ(hit->karma(), "7.9");
    EXPECT_EQ(hit->director(), "导演");
    // Five names, A to E, are cut to the first three and joined with spaces. The two hosts below
    // stay under the limit and are both kept. The detail record joins its actors with a slash and
    // without this cut, so the two texts are not interchangeable.
    EXPECT_EQ(hit->lactor(), "A B C");
    EXPECT_EQ(hit->compere(), "H1 H2");
    EXPECT_EQ(hit->country(), "中国");
    EXPECT_EQ(hit->plots(), "故事");
    EXPECT_EQ(hit->vinf(), "v");
    EXPECT_EQ(hit->poster(), "http://p/poster");
    EXPECT_EQ(hit->votenum(), "300");
    const auto& bare = page->lists()[1];
    // Empty lists give nullopt here, the same as the "compere" that this hit lacks altogether. A
    // search hit therefore does not show whether a list was empty or absent.
    EXPECT_EQ(bare->oname(), std::nullopt);
    EXPECT_EQ(bare->lactor(), std::nullopt);
    EXPECT_EQ(bare->compere(), std::nullopt);
}

// The number 2012 among the tips is accepted and becomes the text "2012", in its original place.
// An object in the same position would refuse the whole list.
TEST(KelvaroJSONParserTest, SearchTipsKeepOrder) {
    auto tips = KelvaroJSONParser::parseSearchTips(R"({"return":"succ","data":["天下","龙门",2012]})");
    ASSERT_TRUE(tips);
    EXPECT_EQ(*tips, (std::vector<std::string>{"天下", "龙门", "2012"}));
}

// Play addresses arrive either as "data" in a "succ" envelope or as a bare "playlist". The rows
// fix which shape is used when the envelope failed or has no data, and which empty answers still
// count as answers.
TEST(KelvaroJSONParserTest, PlayAddressesFromEitherShape) {
    // The urls and sizes belong together by index and must have equal length in each row, since
    // the loop below reads both with the same index.
    struct Case {
        const char* name;
        const char* body;
        bool answers;
        std::vector<std::string> urls;
        std::vector<float> sizes;
    };
    const Case cases[] = {
        {"envelope", R"({"return":"succ","data":[{"url":"http://s/1.m3u8","size":"1024.5"},{"url":"http://s/2","size":7}]})",
         true, {"http://s/1.m3u8", "http://s/2"}, {1024.5f, 7.0f}},
        {"envelope with an empty list", R"({"return":"succ","data":[]})", true, {}, {}},
        {"bare playlist, first entry only",
         R"({"playlist":[{"urls":["http://a/1","http://a/2"]},{"urls":["http://b/1"]}]})", true,
         {"http://a/1", "http://a/2"}, {0.0f, 0.0f}},
        {"failed envelope falls back", R"({"return":"fail","playlist":[{"urls":["http://a/1"]}]})", true,
         {"http://a/1"}, {0.0f}},
        {"succ without data falls back", R"({"return":"succ","playlist":[{"urls":["http://a/1"]}]})", true,
         {"http://a/1"}, {0.0f}},
        {"playlist entry without urls", R"({"playlist":[{}]})", true, {}, {}},
        {"empty playlist", R"({"playlist":[]})", false, {}, {}},
        {"no playlist", R"({"return":"fail"})", false, {}, {}},
        {"not JSON", "playlist", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto urls = KelvaroJSONParser::parsePlayOrDownloadUrls(c.body);
        // Compared with the expected flag instead of simply required, because some rows expect no
        // result. A mismatch ends the test before anything is dereferenced.
        ASSERT_EQ(static_cast<bool>(urls), c.answers);
        // Rows that rightly gave nothing have no addresses to compare.
        if (!urls) continue;
        // Equal lengths are required before the loop, which would otherwise index past the end of
        // the expected values.
        ASSERT_EQ(urls->size(), c.urls.size());
        for (size_t i = 0; i < urls->size(); ++i) {
            EXPECT_EQ((*urls)[i]->url(), c.urls[i]);
            EXPECT_FLOAT_EQ((*urls)[i]->size(), c.sizes[i]);
        }
    }
}

// The update answer has no "return" member, so nothing in it marks success. A present record does
// not prove that the server answered properly; its fields have to be checked one by one.
TEST(KelvaroJSONParserTest, VersionCheckHasNoEnvelopeAndSurvivesABodyThatIsNotJSON) {
    auto update = KelvaroJSONParser::parseUpdateSoftWareUrl(
        R"({"flag":"prompt","version":"1.2.0","url":"http://u/app%20store","info":"修复"})");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->flag(), "prompt");
    EXPECT_EQ(update->version(), "1.2.0");
    // The address is passed on as received: %20 stays encoded.
    EXPECT_EQ(update->url(), "http://u/app%20store");
    EXPECT_EQ(update->info(), "修复");

    auto broken = KelvaroJSONParser::parseUpdateSoftWareUrl("<html>500</html>");
    // A body that is not JSON gives a record with all four fields unset, while an absent body
    // gives no record. A JSON body with a wrong type, such as a list at the top level, also gives
    // none.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->flag(), std::nullopt);
    EXPECT_EQ(broken->version(), std::nullopt);
    EXPECT_EQ(broken->url(), std::nullopt);
    EXPECT_EQ(broken->info(), std::nullopt);
    EXPECT_FALSE(KelvaroJSONParser::parseUpdateSoftWareUrl(std::nullopt));
}

// The watch count can be a ready-made text or a number. "1.2万" is kept as it is, 34567 becomes
// "34567", and a row without the field stays in the list with the count unset.
TEST(KelvaroJSONParserTest, RankRowsTurnANumericWatchCountIntoText) {
    auto rows = KelvaroJSONParser::parseRank(R"({"return":"succ","data":[
        {"name":"甲","mediaid":"r1","watch_num":"1.2万","trend":"1"},
        {"name":"乙","mediaid":"r2","watch_num":34567,"trend":"-1"},
        {"name":"丙","mediaid":"r3","trend":"0"}]})");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0]->name(), "甲");
    EXPECT_EQ((*rows)[0]->mediaid(), "r1");
    EXPECT_EQ((*rows)[0]->watch_num(), "1.2万");
    EXPECT_EQ((*rows)[0]->trend(), "1");
    EXPECT_EQ((*rows)[1]->watch_num(), "34567");
    EXPECT_EQ((*rows)[1]->trend(), "-1");
    EXPECT_EQ((*rows)[2]->watch_num(), std::nullopt);
    // A "succ" envelope without "data" gives no ranking, unlike an empty list, which the other
    // list operations accept as an answer.
    EXPECT_FALSE(KelvaroJSONParser::parseRank(R"({"return":"succ"})"));
}

// The addresses are the same in every row; only "attr" varies. This shows that the size and the
// name each have two different defaults, depending on whether "attr" is missing or merely
// incomplete.
TEST(KelvaroJSONParserTest, DownloadItemSizeAndNameFollowAttr) {
    struct Case {
        const char* name;
        const char* rest;  // what follows "return" and "urls"
        float size;
        std::optional<std::string> itemName;
    };
    // Without "attr" the size is -1 and the name an empty text. With "attr" present, a missing
    // size is 0 and a missing name is nullopt. A size that cannot be used also becomes -1: -20 is
    // negative, "nan" is not a number, and 1e300 is far above the largest float, about 3.4e38.
    const Case cases[] = {
        {"no attr", "", -1.0f, ""},
        {"attr with both", R"(,"attr":{"size":"1048576","name":"第1集"})", 1048576.0f, "第1集"},
        {"attr without size", R"(,"attr":{"name":"n"})", 0.0f, "n"},
        {"attr without name", R"(,"attr":{"size":5})", 5.0f, std::nullopt},
        {"negative size", R"(,"attr":{"size":-20})", -1.0f, std::nullopt},
        {"size read as not a number", R"(,"attr":{"size":"nan"})", -1.0f, std::nullopt},
        {"size past a float", R"(,"attr":{"size":1e300})", -1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's text goes inside the envelope after "urls", so it must be empty or start with
        // a comma; the final brace closes the object.
        auto item = KelvaroJSONParser::parseKelvaroDownloadItem(
            std::string(R"({"return":"succ","urls":["http://d/p.m3u8","http://d/q"])") + c.rest + "}");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->urls(), (std::vector<std::string>{"http://d/p.m3u8", "http://d/q"}));
        // This comparison fails for a NaN on either side, so a NaN that slipped through as the
        // size would be noticed.
        EXPECT_FLOAT_EQ(item->size(), c.size);
        EXPECT_EQ(item->name(), c.itemName);
    }
    // Missing "urls" still gives an item, only with an empty list. The last check shows the
    // opposite case: with "return":"fail" even a filled list is ignored.
    auto noUrls = KelvaroJSONParser::parseKelvaroDownloadItem(R"({"return":"succ"})");
    ASSERT_TRUE(noUrls);
    EXPECT_TRUE(noUrls->urls().empty());
    EXPECT_FALSE(KelvaroJSONParser::parseKelvaroDownloadItem(R"({"return":"fail","urls":["http://d/p"]})"));
}

// The record's class is chosen by "mtype" alone. The bodies here have no "pinfos", and a record is
// built all the same.
TEST(KelvaroJSONParserTest, MediaDetailKindFollowsMtype) {
    auto parse = [](const std::string& mtype) {
        return KelvaroJSONParser::parseKelvaroMediaFromResponse(
            R"({"return":"succ","data":{"mtype":")" + mtype + R"(","mediaid":"d1","name":"名"}})");
    };
    // The cast gives null both for a missing record and for one of another class, so each line
    // checks that parsing succeeded and that the kind is right. "cartoon" shares the class of
    // "tv".
    EXPECT_TRUE(std::dynamic_pointer_cast<KelvaroMediaMovie>(parse("movie")));
    EXPECT_TRUE(std::dynamic_pointer_cast<KelvaroMediaTV>(parse("tv")));
    EXPECT_TRUE(std::dynamic_pointer_cast<KelvaroMediaTV>(parse("cartoon")));
    auto variety = parse("variety");
    ASSERT_TRUE(std::dynamic_pointer_cast<KelvaroMediaVariety>(variety));
    EXPECT_EQ(variety->mid(), "d1");
    EXPECT_EQ(variety->name(), "名");
    // An unknown "mtype" gives nothing instead of a general record, and so does a missing one in
    // the next check. A new kind from the server stays invisible until the parser knows it.
    EXPECT_FALSE(parse("entertainments"));
    EXPECT_FALSE(KelvaroJSONParser::parseKelvaroMediaFromResponse(R"({"return":"succ","data":{"name":"x"}})"));
}

// These two operations pass on "data" as a generic value and build no record of their own.
TEST(KelvaroJSONParserTest, FeedbackAndStillsHandBackTheirData) {
    EXPECT_EQ(KelvaroJSONParser::parseFeedBackUrl(R"({"return":"succ","data":"http://f/x"})"),
              platform::Value("http://f/x"));
    auto stills = KelvaroJSONParser::parseMovieStillsFromResponse(
        R"({"return":"succ","data":{"num":2,"content":[{"middle_pic":"m1","large_pic":"l1"}]}})");
    ASSERT_TRUE(stills);
    // Comparing the serialised text checks the nested content in one step, and also that "num"
    // still comes before "content".
    EXPECT_EQ(platform::value::toJSON(*stills), R"({"num":2,"content":[{"middle_pic":"m1","large_pic":"l1"}]})");
}

// Tiles inside a recommendation list are full records: the mark "9" is derived from the tile's
// "tinf", "9|x". A list without "media_list" stays in place with its title and no tiles.
TEST(KelvaroJSONParserTest, RecommendationListsCarryTheirTiles) {
    auto lists = KelvaroJSONParser::parseKelvaroRecommendationFromResponse(R"({"return":"succ","data":[
        {"type_title":"热门","media_list":[{"mid":"1","name":"a","pic":"p","tinf":"9|x","vinf":"v"}]},
        {"type_title":"最新"}]})");
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 2u);
    EXPECT_EQ((*lists)[0]->type_title(), "热门");
    ASSERT_EQ((*lists)[0]->media_list().size(), 1u);
    EXPECT_EQ((*lists)[0]->media_list()[0]->markStr(), "9");
    EXPECT_EQ((*lists)[0]->media_list()[0]->pic(), "p");
    EXPECT_TRUE((*lists)[1]->media_list().empty());
}

}  // namespace
