// The console's drawing commands on a small screen: tapping a text a view drew
// itself (the finger goes where the text is), tapping a point, screenshots and
// the shots folder, and the one-line answers when a file cannot be written.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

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

class ConsoleTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setSize(Size(320, 480), 2);
        controller = std::make_shared<ViewController>();
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        tile = std::make_shared<NameTile>(Rect(10, 10, 148, 133));
        controller->view()->addSubview(tile);
    }

    // The console's answer to one command (its first line).
    std::string run(const std::string& command) {
        out.str("");
        console.execute(command);
        std::string text = out.str();
        return text.substr(0, text.find('\n'));
    }

    std::ostringstream out;
    Console console{out};
    std::shared_ptr<ViewController> controller;
    std::shared_ptr<Window> window;
    std::shared_ptr<NameTile> tile;
};

TEST_F(ConsoleTest, TapFindsATextTheViewDrewAndTapsWhereItIs) {
    Point origin = tile->convertPointToView({0, 0}, nullptr);
    EXPECT_EQ(run("tap 长风传奇"), "tapped View drawing \"长风传奇\" at (" + std::to_string(int(origin.x + 66)) + "," +
                                      std::to_string(int(origin.y + 101)) + ")");
    ASSERT_TRUE(tile->touchedAt);
    EXPECT_EQ(*tile->touchedAt, Point(66, 101));  // the middle of the name's rectangle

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
    EXPECT_EQ(*tile->touchedAt, Point(20, 30));
    EXPECT_EQ(run("tap 500,900"), "nothing takes a tap at (500,900)");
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
