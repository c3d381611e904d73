// The console's drawing commands on a small screen: tapping a text a view drew
// itself (the finger goes where the text is), tapping a point, dragging and
// swiping the scroll view at a point, screenshots and
// the shots folder, and the one-line answers when a file cannot be written.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/app/ConsoleFixture.h"

using namespace platform;

namespace {

// A tile that draws its name and remembers where it was touched.
class NameTile : public View {
public:
    using View::View;
    void drawRect(DrawingContext& ctx, const Rect&) override {
        ctx.drawTextInRect("长风传奇", Rect(7, 95, 118, 12), Font::systemFontOfSize(12), LineBreakMode::MiddleTruncation);
        ctx.setTextMatrix(AffineTransform{1, 0, 0, -1, 0, 0});
        ctx.showTextAtPoint("8", {125, 107}, Font::fontWithNameSize("Arial", 13));
    }
    void touchesEnded(const std::vector<Touch>& touches) override {
        if (!touches.empty()) touchedAt = touches[0].locationInView(this);
    }
    std::optional<Point> touchedAt;
};

class ConsoleTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        tile = std::make_shared<NameTile>(Rect(10, 10, 148, 133));
        controller->view()->addSubview(tile);
    }

    std::shared_ptr<NameTile> tile;
};

TEST_F(ConsoleTest, TapFindsATextTheViewDrewAndTapsWhereItIs) {
    Point origin = tile->convertPointToView({0, 0}, nullptr);
    EXPECT_EQ(run("tap 长风传奇"), "tapped View drawing \"长风传奇\" at (" + std::to_string(int(origin.x + 66)) + "," +
                                      std::to_string(int(origin.y + 101)) + ")");
    ASSERT_TRUE(tile->touchedAt);
    EXPECT_EQ(*tile->touchedAt, (Point{66, 101}));  // the middle of the name's rectangle

    tile->touchedAt.reset();
    EXPECT_EQ(run("tap 8").rfind("tapped View drawing \"8\" at (", 0), 0u);
    ASSERT_TRUE(tile->touchedAt);
    EXPECT_TRUE(Rect(125, 97, 8, 10).contains(*tile->touchedAt));  // on the glyph, above its baseline

    EXPECT_EQ(run("tap 长风"), "\"长风\" is not on the screen");
    // The dump shows what the tile drew, beneath its line.
    out.str("");
    console.execute("dump");
    EXPECT_NE(out.str().find("drew \"长风传奇\" in (7,95,118,12) system 12\n"), std::string::npos) << out.str();
}

TEST_F(ConsoleTest, TapAtAPointTapsWhateverIsThere) {
    Point inside = tile->convertPointToView({20, 30}, nullptr);
    std::string x = std::to_string(int(inside.x)), y = std::to_string(int(inside.y));
    EXPECT_EQ(run("tap " + x + "," + y), "tapped (" + x + "," + y + ")");
    ASSERT_TRUE(tile->touchedAt);
    EXPECT_EQ(*tile->touchedAt, (Point{20, 30}));
    EXPECT_EQ(run("tap 500,900"), "nothing takes a tap at (500,900)");
}

TEST_F(ConsoleTest, DragAndSwipeAtAPointMoveTheScrollViewThere) {
    // A scroll view holding nothing to find by text or tag.
    auto pager = std::make_shared<ScrollView>(Rect(0, 200, 320, 100));
    pager->setContentSize(Size(960, 100));
    pager->setPagingEnabled(true);
    controller->view()->addSubview(pager);
    Point inside = pager->convertPointToView({160, 50}, nullptr);
    std::string at = std::to_string(int(inside.x)) + "," + std::to_string(int(inside.y));
    EXPECT_EQ(run("swipe " + at + " -200 0"), "swiped ScrollView by (-200,0)");
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(run("drag " + at + " 40 0"), "dragged ScrollView by (40,0)");
    Point onTile = tile->convertPointToView({5, 5}, nullptr);
    EXPECT_EQ(run("swipe " + std::to_string(int(onTile.x)) + "," + std::to_string(int(onTile.y)) + " -200 0"),
              "\"" + std::to_string(int(onTile.x)) + "," + std::to_string(int(onTile.y)) + "\" is not in a scroll view");
    EXPECT_EQ(run("swipe 500,900 -200 0"), "nothing is at (500,900)");
}

TEST_F(ConsoleTest, ScreenshotsAreWrittenOrRefusedInOneLine) {
    std::filesystem::path shot = root / "home.png";
    EXPECT_EQ(run("screenshot " + shot.string()), "wrote " + shot.string());
    auto bytes = Files::read(shot);
    ASSERT_TRUE(bytes);
    auto size = ImageCodec::probe(*bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 960);

    EXPECT_EQ(run("screenshot " + (root / "none" / "x.png").string()), "screenshot: no folder " + (root / "none").string());
    std::filesystem::create_directories(root / "taken.png");  // a folder where the file should go
    EXPECT_EQ(run("screenshot " + (root / "taken.png").string()), "screenshot: cannot write " + (root / "taken.png").string());
    EXPECT_EQ(run("screenshot"), "screenshot needs a file name");
    EXPECT_EQ(run("screenshot " + (root / "x.txt").string()),
              "screenshot: \"" + (root / "x.txt").string() + "\" is not a .png name; nothing written");
    EXPECT_FALSE(std::filesystem::exists(root / "x.txt"));
    EXPECT_EQ(run("screenshot " + (root / "HOME.PNG").string()), "wrote " + (root / "HOME.PNG").string());

    // With a shots folder every command leaves a numbered picture.
    std::filesystem::create_directories(root / "shots");
    console.setShotsFolder(root / "shots");
    console.execute("dump");
    console.execute("tap 1,1");
    EXPECT_TRUE(std::filesystem::exists(root / "shots" / "001.png"));
    EXPECT_TRUE(std::filesystem::exists(root / "shots" / "002.png"));
    EXPECT_NE(out.str().find("wrote " + (root / "shots" / "002.png").string()), std::string::npos);
}

}  // namespace
