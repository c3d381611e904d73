// Text measurement: Latin advance widths, CJK full ems, wrapping by word and by
// character, line breaks and the height limit.
#include <gtest/gtest.h>

#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {

TEST(TextMetricsTest, SingleLineSizes) {
    struct Case {
        const char* text;
        Font font;
        Size expected;
    };
    const Case cases[] = {
        // H e l l o = 722 + 556 + 222 + 222 + 556 = 2278/1000 em; 36.448 at 16 pt.
        {"Hello", Font::systemFontOfSize(16), {37, 20}},
        // Bold widths differ: 722 + 556 + 278 + 278 + 611 = 2445; 31.785 at 13 pt.
        {"Hello", Font::boldSystemFontOfSize(13), {32, 16}},
        {"澜悦", Font::systemFontOfSize(16), {32, 20}},
        // Two ems and T(611) V(667) in bold 13: 26 + 16.614.
        {"澜悦TV", Font::boldSystemFontOfSize(13), {43, 16}},
        // Full-width punctuation is one em as well.
        {"网络似乎掉线了!", Font::systemFontOfSize(16), {117, 20}},
        {"", Font::systemFontOfSize(16), {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextMetrics::sizeWithFont(c.text, c.font), c.expected) << c.text;
    }
}

TEST(TextMetricsTest, WrapsByWordBetweenCjkCharactersAndByCharacter) {
    Font font = Font::systemFontOfSize(10);  // "aaaa " is 22.24 + 2.78 wide
    EXPECT_EQ(TextMetrics::wrap("aaaa aaaa aaaa", font, 50), (std::vector<std::string>{"aaaa aaaa", "aaaa"}));
    // A word wider than the line breaks by character.
    EXPECT_EQ(TextMetrics::wrap("aaaaaaaaaaaa", font, 30), (std::vector<std::string>{"aaaaa", "aaaaa", "aa"}));
    // CJK characters break anywhere, by word as by character.
    EXPECT_EQ(TextMetrics::wrap("一二三四五", font, 20), (std::vector<std::string>{"一二", "三四", "五"}));
    EXPECT_EQ(TextMetrics::wrap("ab cd", font, 12, LineBreakMode::CharacterWrap),
              (std::vector<std::string>{"ab", "cd"}));
    // Every line break starts a line, so five breaks make six lines.
    EXPECT_EQ(TextMetrics::wrap("\n\n\n\n\n", font, 260).size(), 6u);
}

TEST(TextMetricsTest, ConstrainedSizeCountsLinesUpToTheHeight) {
    Font font = Font::systemFontOfSize(16);  // 19.2-point lines
    EXPECT_EQ(TextMetrics::sizeWithFontConstrainedToSize("一二三四五", font, {40, 1000}), (Size{32, 58}));
    EXPECT_EQ(TextMetrics::sizeWithFontConstrainedToSize("一二三四五", font, {40, 40}), (Size{32, 39}));
    // A height below one line still measures one.
    EXPECT_EQ(TextMetrics::sizeWithFontConstrainedToSize("一二三四五", font, {40, 5}), (Size{32, 20}));
    EXPECT_EQ(TextMetrics::sizeWithFontConstrainedToSize("\n\n\n\n\n", font, {260, 1000}).height, 116);
}

}  // namespace
}  // namespace platform
