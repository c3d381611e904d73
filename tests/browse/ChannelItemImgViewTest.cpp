// A list tile as it draws itself (through the recording back-end: the texts
// at their places and fonts, the placeholder, the shade and the outline) and
// as it takes touches: one tile highlighted at a time across the app, blank
// tiles report nothing, a tile that dies while touched frees the highlight;
// and the row that holds two of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/KelvaroRecommendationItem.h"
#include "browse/ChannelItemCell.h"
#include "browse/ChannelItemImgView.h"
#include "browse/ChannelItemImgViewProtocol.h"
#include "browse/TileTouch.h"
#include "platform/foundation/Paths.h"
#include "platform/image/Image.h"
#include "platform/ui/RecordingDrawingContext.h"

using namespace platform;

namespace {

std::shared_ptr<KelvaroRecommendationItem> item(std::optional<std::string> mid, std::optional<std::string> tinf,
                                                std::optional<std::string> purl = std::nullopt) {
    auto i = std::make_shared<KelvaroRecommendationItem>();
    i->setMid(std::move(mid));
    i->setName("长风往事");
    i->setTinf(std::move(tinf));
    i->setVinf("2008 / 内地");
    i->setPurl(std::move(purl));
    i->setMpurl("http://plk/1");
    return i;
}

struct Taps : ChannelItemImgViewProtocol {
    void didTapWithMediaIdMediaNamePurlMpurl(const std::optional<std::string>& mediaId,
                                             const std::optional<std::string>& name,
                                             const std::optional<std::string>& purl,
                                             const std::optional<std::string>& mpurl) override {
        taps.push_back(mediaId.value_or("-") + "|" + name.value_or("-") + "|" + purl.value_or("-") + "|" +
                       mpurl.value_or("-"));
    }
    std::vector<std::string> taps;
};

class ChannelItemImgViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::setResources(KELVARO_TEST_RESOURCE_DIR);
        TileTouch::reset();
    }
    void TearDown() override { TileTouch::reset(); }

    std::shared_ptr<ChannelItemImgView> tile(const std::shared_ptr<KelvaroRecommendationItem>& shown) {
        auto t = std::make_shared<ChannelItemImgView>(Rect(8, 8, 148, 133));
        t->setByChannelItem(shown.get());
        t->setTapDelegate(taps);
        return t;
    }
    static RecordingDrawingContext draw(ChannelItemImgView& t) {
        RecordingDrawingContext context;
        t.drawRect(context, t.bounds());
        return context;
    }
    static std::vector<std::string> texts(const RecordingDrawingContext& context) {
        std::vector<std::string> out;
        for (const auto& t : context.texts()) out.push_back(t.describe());
        return out;
    }
    static bool has(const RecordingDrawingContext& context, const std::string& op) {
        const auto& ops = context.operations();
        return std::find(ops.begin(), ops.end(), op) != ops.end();
    }
    static void touch(ChannelItemImgView& t) { t.touchesBegan({}); }
    static void lift(ChannelItemImgView& t) { t.touchesEnded({}); }

    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(ChannelItemImgViewTest, ScoreIsSplitAtItsPointAndDrawnAtFixedPoints) {
    struct Case {
        const char* tinf;
        std::vector<std::string> drawn;
    };
    const std::string name118 = R"(drew "长风往事" in (7,95,118,12) system 12)";
    const std::string name135 = R"(drew "长风往事" in (7,95,135,12) system 12)";
    const std::string line2 = R"(drew "2008 / 内地" in (7,112,135,12) system 12)";
    const std::vector<Case> cases = {
        {"8.5|高清", {name118, R"(drew "8" at (125,107) Arial 13)", R"(drew ".5" at (133,106) Arial 10)", line2}},
        {"10.0", {name118, R"(drew "10" at (125,107) Arial 13)", R"(drew ".0" at (133,106) Arial 10)", line2}},
        // No point, or more than one: no score, and the name takes the whole width.
        {"9|高清", {name135, line2}},
        {"8.5.1", {name135, line2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tinf);
        auto t = tile(item("10001", c.tinf));
        auto context = draw(*t);
        EXPECT_EQ(texts(context), c.drawn);
        if (c.drawn.size() == 4) {
            EXPECT_TRUE(has(context, "setCharacterSpacing 1"));
            EXPECT_TRUE(has(context, "setTextMatrix (1,0,0,-1,0,0)"));
            EXPECT_TRUE(has(context, "setFillColor rgba(223,104,30,1)"));
        }
        // The name is cut in the middle.
        EXPECT_NE(context.operations().end(),
                  std::find_if(context.operations().begin(), context.operations().end(),
                               [](const std::string& op) { return op.starts_with("drawText \"长风往事\"") && op.ends_with("middle"); }));
    }
}

TEST_F(ChannelItemImgViewTest, DrawingSteps) {
    // A blank tile is only cleared.
    auto blank = tile(nullptr);
    EXPECT_EQ(draw(*blank).operations(), std::vector<std::string>{"clearRect (0,0,148,133)"});
    // A tile with only a play link counts as blank too.
    auto linkOnly = tile(item(std::nullopt, "8.5"));
    EXPECT_EQ(draw(*linkOnly).operations().size(), 1u);

    // Without a poster: the placeholder, 140 wide; then the rounded outline.
    auto t = tile(item("10001", "8.5"));
    auto plain = draw(*t);
    const auto& ops = plain.operations();
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[0], "clearRect (0,0,148,133)");
    EXPECT_EQ(ops[1], "setFillColor rgba(242,242,247,1)");
    EXPECT_EQ(ops[2], "fillRect (0,0,148,133)");
    EXPECT_EQ(ops[3], "drawImage channel_placeholder.png (0,0,140,94)");
    const std::vector<std::string> outline = {
        "beginPath", "moveTo (0,4)", "arcTo (0,0) (4,0) r=4", "lineTo (144,0)", "arcTo (148,0) (148,4) r=4",
        "lineTo (148,129)", "arcTo (148,133) (144,133) r=4", "lineTo (4,133)", "arcTo (0,133) (0,129) r=4",
        "lineTo (0,4)", "closePath", "setLineWidth 1", "setStrokeColor rgba(199,194,184,1)", "strokePath"};
    ASSERT_GE(ops.size(), outline.size());
    EXPECT_EQ(std::vector<std::string>(ops.end() - static_cast<long>(outline.size()), ops.end()), outline);
    EXPECT_FALSE(has(plain, "setFillColor rgba(51,51,51,0.5)"));

    // A poster replaces the placeholder, with a light strip along its bottom.
    t->webImageManagerDidFinishWithImage(Image::named("noresult.png"));
    auto poster = draw(*t);
    EXPECT_TRUE(has(poster, "drawImage noresult.png (0,0,148,94)"));
    EXPECT_TRUE(has(poster, "fillRect (0,90,148,4)"));
    EXPECT_FALSE(has(poster, "drawImage channel_placeholder.png (0,0,140,94)"));

    // Touched: the dark shade over everything but the outline.
    touch(*t);
    auto touched = draw(*t);
    auto shade = std::find(touched.operations().begin(), touched.operations().end(), "setFillColor rgba(51,51,51,0.5)");
    ASSERT_NE(shade, touched.operations().end());
    EXPECT_EQ(*(shade + 1), "fillRect (0,0,148,133)");
    EXPECT_EQ(*(shade + 2), "beginPath");

    // Small radii give a plain rectangle.
    RecordingDrawingContext square;
    ChannelItemImgView::addRoundedRectToPath(square, Rect(1, 2, 3, 4), 2);
    EXPECT_EQ(square.operations(), std::vector<std::string>{"addRect (1,2,3,4)"});
}

TEST_F(ChannelItemImgViewTest, OneTileIsTouchedAtATimeAndOnlyFilledTilesReportTaps) {
    auto a = tile(item("10001", "8.5", "http://v/1.m3u8"));
    auto b = tile(item("10002", "7.1"));
    auto blank = tile(nullptr);

    // While a is held, b takes no highlight and reports nothing.
    touch(*a);
    unsigned before = b->displayGeneration();
    touch(*b);
    EXPECT_TRUE(a->isTouching());
    EXPECT_FALSE(b->isTouching());
    EXPECT_EQ(b->displayGeneration(), before);
    lift(*b);
    lift(*a);
    EXPECT_EQ(taps->taps, std::vector<std::string>{"10001|长风往事|http://v/1.m3u8|http://plk/1"});
    EXPECT_FALSE(TileTouch::isAnyTileTouched());

    // A blank tile highlights and reports nothing; the others stay tappable.
    touch(*blank);
    lift(*blank);
    touch(*b);
    lift(*b);
    EXPECT_EQ(taps->taps.size(), 2u);
    EXPECT_EQ(taps->taps.back(), "10002|长风往事|-|http://plk/1");

    // A cancelled touch, and a highlight ended from outside, report nothing.
    touch(*a);
    a->touchesCancelled({});
    touch(*b);
    b->overTouche();
    lift(*b);
    EXPECT_EQ(taps->taps.size(), 2u);
    EXPECT_FALSE(TileTouch::isAnyTileTouched());

    // A tile that goes away while touched frees the highlight.
    touch(*a);
    a.reset();
    touch(*b);
    EXPECT_TRUE(b->isTouching());
}

TEST_F(ChannelItemImgViewTest, ACellShowsTheTwoItemsOfItsRow) {
    ChannelItemCell::Items items = {item("a", "8.5"), item("b", "8.5"), item("c", "8.5")};
    auto cell = std::make_shared<ChannelItemCell>(TableViewCellStyle::Default, "ChannelItemCell");
    EXPECT_EQ(cell->channelItemImgView0()->frame(), Rect(8, 8, 148, 133));
    EXPECT_EQ(cell->channelItemImgView1()->frame(), Rect(164, 8, 148, 133));
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);

    cell->setCellByChannelItemsInRowWithDelegate(items, 0, taps);
    EXPECT_EQ(cell->channelItemImgView0()->mediaId(), "a");
    EXPECT_EQ(cell->channelItemImgView1()->mediaId(), "b");
    // The last row of an odd count: the second tile is blank.
    cell->setCellByChannelItemsInRowWithDelegate(items, 1, taps);
    EXPECT_EQ(cell->channelItemImgView0()->mediaId(), "c");
    EXPECT_EQ(cell->channelItemImgView1()->mediaId(), std::nullopt);
    // An empty list leaves the tiles as they were, but ends their highlight.
    touch(*cell->channelItemImgView0());
    cell->setCellByChannelItemsInRowWithDelegate({}, 0, taps);
    EXPECT_EQ(cell->channelItemImgView0()->mediaId(), "c");
    EXPECT_FALSE(cell->channelItemImgView0()->isTouching());
    EXPECT_FALSE(TileTouch::isAnyTileTouched());
    // The tiles report to the delegate they were given.
    touch(*cell->channelItemImgView0());
    lift(*cell->channelItemImgView0());
    EXPECT_EQ(taps->taps, std::vector<std::string>{"c|长风往事|-|http://plk/1"});
}

}  // namespace
