// Pixels of the cairo back-end on small fixtures: colours where views are and
// are not, pictures scaled, texts kept in their frames, self-drawn views in
// their own layer, alerts over the dimmed screen, Chinese glyphs, and the
// drawn texts in the screen dump.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/CairoDrawingContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/ScreenRenderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using Pixel = Bitmap::Pixel;
using ScreenRendererTest = test::UiFixture;

// Draws small view trees, or the whole screen, into a bitmap and judges the result by its pixels.
// Positions are laid out in points and sampled in pixels, so each coordinate is multiplied by the
// scale passed to the renderer. Single samples are compared channel by channel within a tolerance,
// which leaves room for rounding and smoothed edges. Where a shape is not known exactly, the tests
// count differing pixels inside and outside the frame instead.
bool near(Pixel a, Pixel b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// Gives the channels as numbers for failure messages: kRed becomes "255,0,0,255".
std::string show(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," + std::to_string(p.a);
}

const Pixel kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

// The opaque white matters: cleared or half transparent parts drawn over it come out as white or
// as a blend that can be computed.
std::shared_ptr<View> whiteBox(Rect frame) {
    auto box = std::make_shared<View>(frame);
    box->setBackgroundColor(Color::whiteColor());
    return box;
}

// A tile-like view that draws itself: a red face, a cleared corner, a text.
class PaintedView : public View {
public:
    using View::View;
    // The order counts: the face is filled first, then the corner is cut out of it, then the text
    // goes on top. Clearing leaves the corner transparent instead of painting it, which is why the
    // view needs a layer of its own: drawn straight onto the shared bitmap, it would also wipe out
    // what lies beneath.
    void drawRect(DrawingContext& ctx, const Rect& rect) override {
        ctx.setFillColor(Color::redColor());
        ctx.fillRect(rect);
        ctx.clearRect(Rect(0, 0, 10, 10));
        ctx.setFillColor(Color::blackColor());
        // Flips the glyphs vertically, because y runs downwards here; without it the "8" would
        // hang below its baseline.
        ctx.setTextMatrix(AffineTransform{1, 0, 0, -1, 0, 0});
        ctx.showTextAtPoint("8", {25, 27}, Font::fontWithNameSize("Arial", 13));
    }
};

TEST_F(ScreenRendererTest, FillsViewsWithTheirColoursAndDrawsSelfDrawnViewsInTheirOwnLayer) {
    auto root = whiteBox(Rect(0, 0, 60, 40));
    // Covers points 10 to 30, which are pixels 20 to 60 at scale 2; the samples at x 19 and 21 lie
    // on either side of its left edge.
    auto red = std::make_shared<View>(Rect(10, 10, 20, 20));
    red->setBackgroundColor(Color::redColor());
    root->addSubview(red);
    auto painted = std::make_shared<PaintedView>(Rect(30, 0, 30, 30));
    // With no background of its own, whatever shows in this view comes from drawRect or from the
    // white root.
    painted->setBackgroundColor(Color::clearColor());
    root->addSubview(painted);

    Bitmap b = ScreenRenderer::renderView(*root, 2);
    ASSERT_EQ(b.width(), 120);
    ASSERT_EQ(b.height(), 80);
    EXPECT_TRUE(near(b.pixel(40, 40), kRed)) << show(b.pixel(40, 40));   // the red view's centre
    EXPECT_TRUE(near(b.pixel(10, 10), kWhite)) << show(b.pixel(10, 10));  // outside it
    EXPECT_TRUE(near(b.pixel(19, 40), kWhite)) << show(b.pixel(19, 40));
    EXPECT_TRUE(near(b.pixel(21, 40), kRed)) << show(b.pixel(21, 40));
    // The self-drawn view: its face, and its cleared corner shows the white beneath.
    EXPECT_TRUE(near(b.pixel(110, 50), kRed)) << show(b.pixel(110, 50));
    // Pixel (65,5) is point (32.5,2.5), or (2.5,2.5) within the view, inside the cleared 10 by 10.
    EXPECT_TRUE(near(b.pixel(65, 5), kWhite)) << show(b.pixel(65, 5));
    // Its "8" is dark and upright: ink above the baseline (y 27), none below it.
    int inkAbove = 0, inkBelow = 0;
    // The glyph starts at x 25 in a view placed at x 30, so at pixel 110; the view ends at pixel
    // 120. The baseline at y 27 is pixel row 54.
    for (int y = 30; y < 70; ++y) {
        for (int x = 110; x < 120; ++x) {
            // Both red and green must be low, so neither the red face nor the white root counts as
            // ink. The conditional picks which counter is incremented.
            if (b.pixel(x, y).g < 100 && b.pixel(x, y).r < 100) ++(y < 54 ? inkAbove : inkBelow);
        }
    }
    EXPECT_GT(inkAbove, 10);
    EXPECT_EQ(inkBelow, 0);
    // Rendering has also cleared the view's request to be redrawn.
    EXPECT_FALSE(painted->needsDisplay());
}

// A view filling the rounded outline of its bounds.
class OutlinedView : public View {
public:
    // The radius is in points, like the frame.
    OutlinedView(Rect frame, double radius) : View(frame), radius_(radius) {}
    // Paints nothing but the path, so pixels beyond the corners keep alpha 0, which is what the
    // test looks for.
    void drawRect(DrawingContext& ctx, const Rect& rect) override {
        ctx.setFillColor(Color::redColor());
        ctx.addRoundedRectToPath(rect, radius_);
        ctx.fillPath();
    }

private:
    double radius_;
};

TEST_F(ScreenRendererTest, ADisabledControlDrawsDimmed) {
    auto root = whiteBox(Rect(0, 0, 100, 30));
    auto enabled = std::make_shared<Button>(Rect(0, 0, 50, 30), ButtonType::Custom);
    auto disabled = std::make_shared<Button>(Rect(50, 0, 50, 30), ButtonType::Custom);
    // Both buttons are set up alike, so a difference between their centres can only come from the
    // enabled state.
    for (const auto& button : {enabled, disabled}) {
        button->setBackgroundColor(Color::redColor());
        root->addSubview(button);
    }
    disabled->setEnabled(false);
    Bitmap b = ScreenRenderer::renderView(*root, 1);
    EXPECT_TRUE(near(b.pixel(25, 15), kRed)) << show(b.pixel(25, 15));
    Pixel dimmed = b.pixel(75, 15);
    // Red stays at 255 because both the button and the white beneath have it in full. Green comes
    // from the white alone: the range 110 to 200 corresponds to a button drawn at roughly 0.22 to
    // 0.57 opacity.
    EXPECT_EQ(dimmed.r, 255);
    EXPECT_GT(dimmed.g, 110) << "the white beneath shows through: " << show(dimmed);
    EXPECT_LT(dimmed.g, 200) << show(dimmed);
}

TEST_F(ScreenRendererTest, RoundedOutlineArcsItsCorners) {
    // At scale 4 a pixel is a quarter point; (x, y) below are in points.
    auto at = [](const Bitmap& b, double x, double y) { return b.pixel(static_cast<int>(x * 4), static_cast<int>(y * 4)); };
    Bitmap round = ScreenRenderer::renderView(*std::make_shared<OutlinedView>(Rect(0, 0, 40, 30), 4), 4);
    // The closest case is (0.8,0.8): it is about 4.5 points from the arc's centre at (4,4), beyond
    // the radius of 4. Alpha has to be exactly 0, so no smoothed edge may reach these pixels.
    for (auto [x, y] : {std::pair{0.3, 0.3}, {39.7, 0.3}, {39.7, 29.7}, {0.3, 29.7}, {0.8, 0.8}}) {
        EXPECT_EQ(at(round, x, y).a, 0) << x << "," << y;  // outside each corner's arc
    }
    // The point (1.5,1.5) is about 3.5 from the arc's centre, so within the radius. (4.2,0.3) and
    // (0.3,4.2) lie just past the arc, where the straight edges have begun.
    for (auto [x, y] : {std::pair{1.5, 1.5}, {38.5, 28.5}, {4.2, 0.3}, {0.3, 4.2}, {20.0, 15.0}}) {
        EXPECT_TRUE(near(at(round, x, y), kRed)) << x << "," << y << " " << show(at(round, x, y));
    }
    // With radius 2 the very corner is expected to be filled, so the outline has square corners
    // here; an arc of 2 points would have left this pixel empty.
    Bitmap square = ScreenRenderer::renderView(*std::make_shared<OutlinedView>(Rect(0, 0, 40, 30), 2), 4);
    EXPECT_TRUE(near(at(square, 0.1, 0.1), kRed)) << show(at(square, 0.1, 0.1));
}

TEST_F(ScreenRendererTest, ScalesImagesIntoTheirRectangleAndMovesScrolledContent) {
    // A 2 x 2 picture: red, green / blue, white.
    Bitmap quad(2, 2);
    quad.setPixel(0, 0, kRed);
    quad.setPixel(1, 0, {0, 255, 0, 255});
    quad.setPixel(0, 1, {0, 0, 255, 255});
    quad.setPixel(1, 1, kWhite);
    auto root = std::make_shared<View>(Rect(0, 0, 40, 40));
    // Each source pixel covers 20 by 20 points. The samples lie 5 points from the outer edges,
    // away from the middle where neighbouring colours may blend.
    auto image = std::make_shared<ImageView>(Rect(0, 0, 40, 40));
    image->setImage(Image::fromBitmap(quad));
    root->addSubview(image);
    Bitmap b = ScreenRenderer::renderView(*root, 1);
    EXPECT_TRUE(near(b.pixel(5, 5), kRed, 8)) << show(b.pixel(5, 5));
    EXPECT_TRUE(near(b.pixel(35, 5), {0, 255, 0, 255}, 8)) << show(b.pixel(35, 5));
    EXPECT_TRUE(near(b.pixel(5, 35), {0, 0, 255, 255}, 8)) << show(b.pixel(5, 35));
    EXPECT_TRUE(near(b.pixel(35, 35), kWhite, 8)) << show(b.pixel(35, 35));

    // A stretchable picture keeps its caps and stretches the column after the left one.
    Bitmap strip(3, 1);
    strip.setPixel(0, 0, kRed);
    strip.setPixel(1, 0, {0, 255, 0, 255});
    strip.setPixel(2, 0, {0, 0, 255, 255});
    auto stretched = std::make_shared<ImageView>(Rect(0, 0, 30, 4));
    // The left cap is 1 column, the next column stretches and the last one stays as the right cap.
    // At 30 points wide, red takes column 0, green columns 1 to 28 and blue column 29.
    stretched->setImage(Image::fromBitmap(strip)->stretchable(1, 0));
    b = ScreenRenderer::renderView(*stretched, 1);
    EXPECT_EQ(b.pixel(0, 2).r, 255) << show(b.pixel(0, 2));
    EXPECT_TRUE(near(b.pixel(2, 2), {0, 255, 0, 255}, 8)) << show(b.pixel(2, 2));
    EXPECT_TRUE(near(b.pixel(27, 2), {0, 255, 0, 255}, 8)) << show(b.pixel(27, 2));
    EXPECT_TRUE(near(b.pixel(29, 2), {0, 0, 255, 255}, 8)) << show(b.pixel(29, 2));

    // A scroll view at offset (0, 30) shows its content 30 points higher;
    // hidden views are left out and alpha blends.
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 40, 40));
    scroll->setContentSize(Size{40, 100});
    auto block = std::make_shared<View>(Rect(0, 40, 40, 10));
    block->setBackgroundColor(Color::redColor());
    scroll->addSubview(block);
    auto ghost = std::make_shared<View>(Rect(0, 0, 40, 5));
    ghost->setBackgroundColor(Color::blueColor());
    ghost->setHidden(true);
    scroll->addSubview(ghost);
    auto half = std::make_shared<View>(Rect(0, 60, 40, 10));
    half->setBackgroundColor(Color::redColor());
    half->setAlpha(0.5);
    scroll->addSubview(half);
    // Content y becomes y - 30 on screen: the block at 40 shows from 10 to 20, the half
    // transparent one at 60 from 30 to 40.
    scroll->setContentOffset(Point{0, 30});
    // The scroll view has no background set, so this white is what the half transparent view
    // blends with.
    auto canvas = whiteBox(Rect(0, 0, 40, 40));
    canvas->addSubview(scroll);
    b = ScreenRenderer::renderView(*canvas, 1);
    EXPECT_TRUE(near(b.pixel(20, 15), kRed)) << show(b.pixel(20, 15));
    EXPECT_TRUE(near(b.pixel(20, 2), kWhite)) << show(b.pixel(20, 2));
    // Half red over white: red stays 255, while green and blue are 255 * 0.5, about 128.
    EXPECT_TRUE(near(b.pixel(20, 35), {255, 128, 128, 255}, 4)) << show(b.pixel(20, 35));
}

TEST_F(ScreenRendererTest, LabelTextLeavesInkInsideItsFrameAndNoneOutside) {
    auto root = whiteBox(Rect(0, 0, 160, 60));
    auto label = std::make_shared<Label>(Rect(20, 20, 100, 20));
    // Wider than the frame: truncated, never spilling out.
    label->setText("Hello 你好 wide wide wide wide wide");
    label->setTextColor(Color::blackColor());
    // Nothing but the glyphs can then differ from the white root.
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::systemFontOfSize(15));
    root->addSubview(label);
    Bitmap b = ScreenRenderer::renderView(*root, 2);
    int inside = 0, outside = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            // Nearly white pixels are passed over, so the faintest smoothing does not count as
            // ink.
            if (near(b.pixel(x, y), kWhite, 10)) continue;
            // The label's frame, 20 to 120 by 20 to 40 points, at scale 2.
            bool in = x >= 40 && x < 240 && y >= 40 && y < 80;
            ++(in ? inside : outside);
        }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(ScreenRendererTest, AlertIsDrawnAboveTheDimmedScreen) {
    // At scale 1, points and pixels are the same numbers.
    Screen::setSize(Size{320, 480}, 1);
    auto controller = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->view()->setBackgroundColor(Color::whiteColor());
    // Taken without the alert, to show that the area sampled for dimming starts out white.
    Bitmap before = ScreenRenderer::renderScreen();
    ASSERT_EQ(before.width(), 320);
    EXPECT_TRUE(near(before.pixel(160, 100), kWhite)) << show(before.pixel(160, 100));
    EXPECT_TRUE(near(before.pixel(160, 5), {0, 0, 0, 255})) << "the status bar";

    auto alert = std::make_shared<AlertView>("检查更新", "检查到新版本2.0", std::weak_ptr<AlertViewDelegate>(), "以后再说",
                                             std::vector<std::string>{"立即更新"});
    alert->show();
    // Read after show(), so the samples follow the place where the alert ended up.
    Rect f = alert->frame();
    Bitmap b = ScreenRenderer::renderScreen();
    Pixel dimmed = b.pixel(160, 60);
    // Black at 0.4 over white leaves 255 * 0.6, which is 153.
    EXPECT_TRUE(near(dimmed, {153, 153, 153, 255}, 2)) << show(dimmed);
    // Inside the alert: its own dark blue face, not the dimmed white.
    Pixel face = b.pixel(static_cast<int>(f.x()) + 6, static_cast<int>(f.midY()));
    // The dimmed screen is a neutral grey with equal channels; blue well above red rules it out.
    EXPECT_GT(face.b, face.r + 40) << show(face);
    EXPECT_LT(face.r, 60) << show(face);
    // Its title is drawn in white near its top.
    int white = 0;
    // Searches rows 8 to 31 below the alert's top edge. The wide tolerance of 40 lets the smoothed
    // rims of the letters count as well.
    for (int y = static_cast<int>(f.y()) + 8; y < static_cast<int>(f.y()) + 32; ++y) {
        for (int x = static_cast<int>(f.x()); x < static_cast<int>(f.maxX()); ++x) white += near(b.pixel(x, y), kWhite, 40);
    }
    EXPECT_GT(white, 20);
}

// A screen that turns only to landscape, as the players do.
class SidewaysController : public ViewController {
public:
    // Turns down both portrait orientations, which is what makes the renderer picture the screen
    // sideways.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override {
        return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
    }
};

TEST_F(ScreenRendererTest, ALandscapeOnlyScreenOnTopIsPicturedSideways) {
    Screen::setSize(Size{320, 480}, 1);
    auto controller = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    // The same window under an ordinary controller gives the upright size, so the swap seen later
    // comes from the screen presented on top.
    Bitmap portrait = ScreenRenderer::renderScreen();
    EXPECT_EQ(portrait.width(), 320);
    EXPECT_EQ(portrait.height(), 480);

    auto player = std::make_shared<SidewaysController>();
    controller->presentModalViewControllerAnimated(player, false);
    // Set after presenting, to fill the landscape screen of 480 by 320.
    player->view()->setFrame(Rect(0, 0, 480, 320));
    player->view()->setBackgroundColor(Color::redColor());
    Bitmap sideways = ScreenRenderer::renderScreen();
    ASSERT_EQ(sideways.width(), 480);
    ASSERT_EQ(sideways.height(), 320);
    // x 470 exists only in the wide picture, and y 10 falls where the upright screen has its
    // status bar.
    EXPECT_TRUE(near(sideways.pixel(470, 10), {255, 0, 0, 255})) << show(sideways.pixel(470, 10));  // no status bar
}

TEST_F(ScreenRendererTest, EachKindDrawsItsLookWithinItsFrame) {
    auto toggle = std::make_shared<Switch>(Rect(10, 10, 0, 0));
    toggle->setOn(true);
    auto pages = std::make_shared<PageControl>(Rect(0, 0, 100, 20));
    pages->setNumberOfPages(4);
    pages->setCurrentPage(1);
    auto badge = BadgeView::customBadgeWithString("12", Color::whiteColor(), Color::redColor(), true, Color::whiteColor(), 1, false);
    badge->setFrame(Rect(0, 0, 30, 24));
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner->setFrame(Rect(0, 0, 20, 20));
    // A stopped indicator is hidden and would leave no pixels to count.
    spinner->startAnimating();
    auto button = std::make_shared<Button>(Rect(0, 0, 90, 37), ButtonType::RoundedRect);
    button->setTitleForState("OK", ControlStateNormal);
    // The cell gets no text, so the accessory has to supply the pixels found inside.
    auto cell = std::make_shared<TableViewCell>();
    cell->setFrame(Rect(0, 0, 120, 44));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    auto hudHost = std::make_shared<View>(Rect(0, 0, 160, 160));
    // The host goes into the table below in place of the HUD, so its 160 by 160 frame is the limit
    // the drawing is held to.
    auto hud = std::make_shared<ProgressHUD>(*hudHost);
    hud->setLabelText("加载中...");
    hudHost->addSubview(hud);
    hud->show(false);

    const std::pair<const char*, std::shared_ptr<View>> kinds[] = {
        {"switch", toggle}, {"page control", pages}, {"badge", badge}, {"activity indicator", spinner},
        {"rounded button", button}, {"cell accessory", cell}, {"progress HUD", hudHost},
    };
    for (const auto& [name, view] : kinds) {
        // Placed at (10,10) on a green canvas 20 points larger than the view.
        Rect f = view->frame();
        // The extra 20 points leave a margin of 10 on each side, where anything drawn outside the
        // frame shows up.
        auto canvas = std::make_shared<View>(Rect(0, 0, f.width() + 20, f.height() + 20));
        // As pixels this is (51,153,77), the colour the loop below treats as untouched: 0.2, 0.6
        // and 0.3 times 255, rounded.
        canvas->setBackgroundColor(Color(0.2, 0.6, 0.3));
        // Only the position changes; the size is kept, including one the view chose itself, as the
        // switch does.
        view->setFrame(Rect(10, 10, f.width(), f.height()));
        canvas->addSubview(view);
        Bitmap b = ScreenRenderer::renderView(*canvas, 2);
        int inside = 0, outside = 0;
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                if (near(b.pixel(x, y), {51, 153, 77, 255}, 6)) continue;
                // The margin of 10 points is 20 pixels at scale 2. For the switch, 79 points wide,
                // the inside runs from x 20 up to 178.
                bool in = x >= 20 && x < 20 + 2 * f.width() && y >= 20 && y < 20 + 2 * f.height();
                ++(in ? inside : outside);
            }
        }
        EXPECT_GT(inside, 40) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

// One line of text drawn at 4x onto white.
Bitmap renderLine(const std::string& text) {
    // The same frame, font and colours for any text, so two of the bitmaps differ only by their
    // glyphs. At scale 4 each is 160 by 96 pixels.
    auto view = std::make_shared<Label>(Rect(0, 0, 40, 24));
    view->setBackgroundColor(Color::whiteColor());
    view->setTextColor(Color::blackColor());
    view->setFont(Font::systemFontOfSize(20));
    view->setText(text);
    return ScreenRenderer::renderView(*view, 4);
}

// Counts the pixels darker than half. Red alone is enough, because the text is black on white and
// the channels fall together.
int ink(const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y).r < 128;
    }
    return n;
}

TEST_F(ScreenRendererTest, ChineseTextRendersWithGlyphsNotMissingGlyphBoxes) {
    Bitmap zhong = renderLine("中"), wen = renderLine("文");
    Bitmap missing = renderLine("\xF3\xB0\x80\x80");  // U+F0000: no font has it
    // Rules out a blank result, which would also differ from the missing glyph.
    EXPECT_GT(ink(zhong), 100);
    EXPECT_GT(ink(wen), 100);
    // A missing glyph draws a box; real glyphs differ from it and from each other.
    EXPECT_NE(zhong, missing);
    // Two characters replaced by one and the same substitute shape would be equal here.
    EXPECT_NE(zhong, wen);
    // Compares the amount of ink too, so the same box merely moved by a pixel would not pass for a
    // real glyph.
    EXPECT_NE(ink(zhong), ink(missing));
}

TEST_F(ScreenRendererTest, ScreenDumpListsTheTextsAViewDrew) {
    auto controller = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    auto painted = std::make_shared<PaintedView>(Rect(100, 80, 148, 133));
    controller->view()->addSubview(painted);
    // The test never calls the renderer, so the dump has to come up with the drawn text by itself.
    std::string dump = ScreenDump::render();
    // The text is listed one level below its view, and its point is in the view's own coordinates:
    // (25,27) as passed to the context, not shifted by the frame's (100,80).
    EXPECT_NE(dump.find("    View (100,80,148,133)\n      drew \"8\" at (25,27) Arial 13\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace platform
