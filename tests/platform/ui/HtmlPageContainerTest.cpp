// The page engine's container drawing into the recording context: words of a
// line drawn as one text, form controls showing the form model's values,
// pictures only from the bundle, borders and backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/HtmlPageContainer.h"
#include "platform/ui/RecordingDrawingContext.h"
#include "platform/ui/URLRequest.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

class HtmlPageContainerTest : public test::UiFixture {
protected:
    // Lays the page out at the size and draws it with the form model read from it.
    RecordingDrawingContext draw(const std::string& html, Size viewport = {320, 416},
                                 const HtmlDocument* forms = nullptr) {
        HtmlDocument own = HtmlDocument::parse(html);
        const HtmlDocument& model = forms ? *forms : own;
        HtmlPageContainer page(html, URLRequest::fileURLWithPath(root / "page.html"));
        page.layout(viewport, model);
        RecordingDrawingContext context;
        page.draw(context, Rect(0, 0, viewport.width, viewport.height), model);
        return context;
    }
    static std::vector<std::string> texts(const RecordingDrawingContext& context) {
        std::vector<std::string> out;
        for (const auto& t : context.texts()) out.push_back(t.text);
        return out;
    }
    static const RecordingDrawingContext::DrawnText* find(const RecordingDrawingContext& context, const std::string& text) {
        for (const auto& t : context.texts()) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }
};

TEST_F(HtmlPageContainerTest, TheWordsOfALineAreDrawnAsOneTextInTheirFontAndColour) {
    const std::string html = R"(<body style="font-size:16px">
<p style="color:#C00000">Hello big <b>bold</b> world</p>
<p>一二三四五六七八九十</p></body>)";
    auto wide = draw(html);
    EXPECT_EQ(texts(wide), (std::vector<std::string>{"Hello big", "bold", "world", "一二三四五六七八九十"}));
    const auto* hello = find(wide, "Hello big");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->color, Color(192 / 255.0, 0, 0, 1));
    EXPECT_EQ(hello->font, Font::systemFontOfSize(16));
    EXPECT_EQ(hello->lines, std::vector<std::string>{"Hello big"});  // its rectangle holds it on one line
    EXPECT_EQ(find(wide, "bold")->font, Font::boldSystemFontOfSize(16));
    EXPECT_GT(find(wide, "bold")->rect.x(), hello->rect.maxX());
    EXPECT_EQ(find(wide, "一二三四五六七八九十")->color, Color::blackColor());

    // 60 points leave 44 inside the body's margins: two ideographs a line.
    auto narrow = draw(html, {60, 416});
    std::vector<std::string> lines = texts(narrow);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"一二", "三四", "五六", "七八", "九十"}));
    for (size_t i = narrow.texts().size() - 4; i < narrow.texts().size(); ++i) {
        EXPECT_GT(narrow.texts()[i].rect.y(), narrow.texts()[i - 1].rect.y());
        EXPECT_LE(narrow.texts()[i].rect.maxX(), 52);
    }
}

const char* kForm = R"(<form action="x" method="post">
<input name="who" placeholder="名字"><input type="password" name="pin" value="1234">
<textarea name="note">first line</textarea>
<select name="kind"><option value="a">Apple</option><option value="b" selected>Banana</option></select>
<input type="checkbox" name="copy"><input type="submit" value="Send">
</form>
<input name="outside" value="markup">)";

TEST_F(HtmlPageContainerTest, FormControlsShowTheFormModelsValuesInTheirBoxes) {
    auto page = draw(kForm);
    EXPECT_EQ(texts(page), (std::vector<std::string>{"名字", "••••", "first line", "Banana", "▾", "Send", "markup"}));
    // The placeholder is grey and sits inside the field: the body's margin,
    // the field's border and padding.
    const auto* placeholder = find(page, "名字");
    EXPECT_EQ(placeholder->color, Color(169 / 255.0, 169 / 255.0, 169 / 255.0, 1));
    EXPECT_EQ(placeholder->rect.x(), 8 + 1 + 2);
    EXPECT_EQ(placeholder->font, Font::systemFontOfSize(13));
    EXPECT_EQ(find(page, "Send")->color, Color::blackColor());
    auto marks = [](const RecordingDrawingContext& c) {
        // The checkbox's 11-point content less 2 on each side.
        return std::count_if(c.operations().begin(), c.operations().end(),
                             [](const std::string& op) { return op.rfind("addRect", 0) == 0 && op.ends_with(",7,7)"); });
    };
    EXPECT_EQ(marks(page), 0);

    HtmlDocument filled = HtmlDocument::parse(kForm);
    auto& fields = filled.forms()[0].fields;
    fields[0].value = "Ann";
    fields[2].value = "second";
    fields[3].value = "a";
    fields[4].checked = true;
    auto after = draw(kForm, {320, 416}, &filled);
    EXPECT_EQ(texts(after), (std::vector<std::string>{"Ann", "••••", "second", "Apple", "▾", "Send", "markup"}));
    EXPECT_EQ(find(after, "Ann")->color, Color::blackColor());
    EXPECT_EQ(find(after, "Ann")->rect.origin, placeholder->rect.origin);
    EXPECT_EQ(marks(after), 1);

    // A model that does not match the page (another field at that place)
    // leaves each control with what its markup says.
    HtmlDocument other = HtmlDocument::parse(R"(<form><input name="someone" value="zzz"></form>)");
    auto unmatched = draw(kForm, {320, 416}, &other);
    EXPECT_EQ(texts(unmatched), (std::vector<std::string>{"名字", "••••", "▾", "Send", "markup"}));
}

TEST_F(HtmlPageContainerTest, PicturesComeOnlyFromTheBundle) {
    // The bundle is a folder of its own here, with a picture beside it.
    Paths::setResources(root / "bundle");
    std::filesystem::create_directories(root / "bundle" / "images");
    writeImage("dot.png", 4, 3);
    std::filesystem::rename(root / "images" / "dot.png", root / "bundle" / "images" / "dot.png");
    writeImage("outside.png", 4, 3);
    const std::string html = R"(<img src="images/dot.png"><img src="../images/outside.png">
<img src=")" + URLRequest::fileURLWithPath(root / "images" / "outside.png") + R"("><img src="images/none.png">
<div style="background: url(images/dot.png) repeat-x; width: 12px; height: 3px"></div>)";
    HtmlDocument model = HtmlDocument::parse(html);
    HtmlPageContainer page(html, URLRequest::fileURLWithPath(root / "bundle" / "page.html"));
    page.layout({320, 416}, model);
    RecordingDrawingContext context;
    page.draw(context, Rect(0, 0, 320, 416), model);
    std::vector<std::string> images;
    for (const auto& op : context.operations()) {
        if (op.rfind("drawImage", 0) == 0) images.push_back(op);
    }
    // The block's background first, three tiles along its 12 points under the
    // line of pictures; then the one picture of the bundle, on the baseline.
    EXPECT_EQ(images, (std::vector<std::string>{"drawImage (bitmap) (8,28,4,3)", "drawImage (bitmap) (12,28,4,3)",
                                                "drawImage (bitmap) (16,28,4,3)", "drawImage (bitmap) (8,20,4,3)"}));
}

TEST_F(HtmlPageContainerTest, BackgroundsFillTheCanvasAndBordersAreDrawnBySide) {
    const std::string html = R"(<body style="background:#123456">
<div style="border:2px solid #00FF00; border-radius:6px; width:50px; height:20px"></div>
<div style="border-top:3px solid #FF0000; border-left:1px dashed #0000FF; width:40px; height:10px"></div></body>)";
    auto page = draw(html);
    const auto& ops = page.operations();
    auto at = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
    // The body's colour is the canvas's, all of the viewport.
    ASSERT_LT(at("setFillColor rgba(18,52,86,1)"), static_cast<long>(ops.size()));
    EXPECT_EQ(at("addRect (0,0,320,416)"), at("setFillColor rgba(18,52,86,1)") + 2);
    // Four alike sides with a radius: one rounded outline through the middle of the line.
    long outline = at("setStrokeColor green");
    ASSERT_LT(outline, static_cast<long>(ops.size()));
    EXPECT_EQ(ops[outline + 1], "setLineWidth 2");
    EXPECT_EQ(ops[outline + 4], "moveTo (9,14)");  // (8,8) and the half line, below the corner's radius
    EXPECT_EQ(std::count(ops.begin() + outline, ops.end(), "strokePath"), 1);
    // Sides that differ: a strip each, in its own colour; the dashed one solid.
    long red = at("setFillColor red");
    ASSERT_LT(red, static_cast<long>(ops.size()));
    EXPECT_EQ(ops[red + 1], "fillRect (8,32,41,3)");
    EXPECT_EQ(ops[red + 2], "setFillColor blue");
    EXPECT_EQ(ops[red + 3], "fillRect (8,35,1,10)");
}

}  // namespace
}  // namespace platform
