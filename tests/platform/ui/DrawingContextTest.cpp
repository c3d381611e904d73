// The drawing context as the recording back-end sees it: the rounded outline
// of self-drawn views, texts truncated in their rectangles, clip and restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RecordingDrawingContext.h"
#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {

// Draws into a context that records operations instead of painting, and compares the record with
// the expected text. Paths appear as lists of operations, texts as the lines that would be drawn,
// and clips and colours as the current state. No window or fixture is involved, and each check
// starts from a fresh context.
TEST(DrawingContextTest, RoundedRectArcsEachCornerAndSmallRadiiGivePlainRectangles) {
    RecordingDrawingContext rounded;
    rounded.addRoundedRectToPath(Rect(0, 0, 148, 133), 4);
    // The path starts one radius below the top left corner and goes round by way of the top right.
    // The straight parts stop one radius short: 148 - 4 = 144 across and 133 - 4 = 129 down.
    EXPECT_EQ(rounded.operations(), (std::vector<std::string>{
                                        "beginPath", "moveTo (0,4)", "arcTo (0,0) (4,0) r=4", "lineTo (144,0)",
                                        "arcTo (148,0) (148,4) r=4", "lineTo (148,129)",
                                        "arcTo (148,133) (144,133) r=4", "lineTo (4,133)",
                                        "arcTo (0,133) (0,129) r=4", "lineTo (0,4)", "closePath"}));

    // A radius of 2 already gives a plain rectangle while 4 gives arcs, so the change lies above 2
    // and no higher than 4. The origin differs from zero here to show that it is kept.
    for (double radius : {2.0, 0.0}) {
        RecordingDrawingContext plain;
        plain.addRoundedRectToPath(Rect(1, 2, 148, 133), radius);
        EXPECT_EQ(plain.operations(), std::vector<std::string>{"addRect (1,2,148,133)"}) << radius;
    }
}

// The height decides how many lines fit and the mode matters only if the text is still too long
// for them. The same name with tail truncation is cut in 118 by 12 but fits whole in two lines of
// 118 by 30, and in 260 by 12 it needs no cut at all.
TEST(DrawingContextTest, TextInRectIsWrappedCutAndTruncatedByMode) {
    const Font font = Font::systemFontOfSize(12);
    const std::string name = "The Grand Budapest Hotel Director's Cut";
    struct Case {
        LineBreakMode mode;
        Rect rect;
        std::vector<std::string> lines;
    };
    // 118 x 12 holds one line of 12-point text; 135 x 30 holds two.
    const Case cases[] = {
        {LineBreakMode::TailTruncation, Rect(7, 95, 118, 12), {"The Grand Budape..."}},
        {LineBreakMode::HeadTruncation, Rect(7, 95, 118, 12), {"...Hotel Director's Cut"}},
        {LineBreakMode::MiddleTruncation, Rect(7, 95, 118, 12), {"The Grand...ctor's Cut"}},
        {LineBreakMode::Clip, Rect(7, 95, 118, 12), {"The Grand Budapest"}},
        {LineBreakMode::WordWrap, Rect(7, 112, 135, 30), {"The Grand Budapest", "Hotel Director's Cut"}},
        {LineBreakMode::TailTruncation, Rect(0, 0, 118, 30), {"The Grand Budapest", "Hotel Director's Cut"}},
        {LineBreakMode::TailTruncation, Rect(0, 0, 200, 12), {"The Grand Budapest Hotel Director..."}},
        {LineBreakMode::MiddleTruncation, Rect(0, 0, 200, 12), {"The Grand Budapes...l Director's Cut"}},
        {LineBreakMode::MiddleTruncation, Rect(0, 0, 260, 12), {name}},
    };
    for (const auto& c : cases) {
        RecordingDrawingContext ctx;
        ctx.drawTextInRect(name, c.rect, font, c.mode, TextAlignment::Left);
        ASSERT_EQ(ctx.texts().size(), 1u);
        const auto& drawn = ctx.texts()[0];
        EXPECT_EQ(drawn.lines, c.lines) << static_cast<int>(c.mode) << " " << c.rect.width();
        // The dots count towards the width, so a shortened line must fit with them included.
        for (const auto& line : drawn.lines) EXPECT_LE(TextMetrics::lineWidth(line, font), c.rect.width()) << line;
        EXPECT_EQ(drawn.text, name);  // the dump shows what the view asked to draw
    }

    // Chinese names are cut by character, never inside one.
    RecordingDrawingContext ctx;
    // Two characters stay on each side of the dots. Each of these characters takes three bytes in
    // UTF-8, so counting bytes instead could leave half a character at the cut.
    ctx.drawTextInRect("布达佩斯大饭店导演剪辑版", Rect(0, 0, 60, 12), font, LineBreakMode::MiddleTruncation,
                       TextAlignment::Left);
    EXPECT_EQ(ctx.texts()[0].lines, std::vector<std::string>{"布达...辑版"});
}

TEST(DrawingContextTest, ClipsNarrowAndRestoreBringsBackTheSavedState) {
    RecordingDrawingContext ctx;
    // Set before the save, so this is the colour that must come back; everything changed after the
    // save must be undone.
    ctx.setFillColor(Color::redColor());
    ctx.saveGState();
    ctx.setFillColor(Color::blueColor());
    ctx.setLineWidth(3);
    ctx.clipToRect(Rect(0, 0, 100, 100));
    ctx.clipToRect(Rect(50, 60, 100, 100));
    // Checked first because the next line reads through the optional.
    ASSERT_TRUE(ctx.state().clip);
    // The two clips overlap from x 50 to 100 and from y 60 to 100, which leaves 50 by 40. A new
    // clip narrows the old one and does not replace it.
    EXPECT_EQ(*ctx.state().clip, Rect(50, 60, 50, 40));
    ctx.clipToRect(Rect(200, 200, 10, 10));  // outside: nothing is left to draw into
    // The clip is still set, with size zero. That differs from having no clip, which would allow
    // drawing everywhere.
    EXPECT_EQ(ctx.state().clip->size, (Size{0, 0}));

    ctx.restoreGState();
    // There was no clip at the time of the save, so restoring removes it altogether.
    EXPECT_FALSE(ctx.state().clip);
    EXPECT_EQ(ctx.state().fill, Color::redColor());
    EXPECT_EQ(ctx.state().lineWidth, 1);
    // The count is taken after the balanced restore, so the extra one must add no operation
    // either.
    size_t before = ctx.operations().size();
    ctx.restoreGState();  // unbalanced: nothing happens
    EXPECT_EQ(ctx.operations().size(), before);
    EXPECT_EQ(ctx.state().fill, Color::redColor());
}

}  // namespace
}  // namespace platform
