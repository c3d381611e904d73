// UTF-8 counting and cutting by code point, and percent escaping.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Text.h"

using namespace platform;

// Checks text functions that count in code points instead of bytes, and the escaping of text for
// addresses, query values and form values. Positions and lengths past the end are clipped and give
// shorter or empty results. Bytes that are not valid UTF-8 count as one character each, so cutting
// never loses or changes a byte. The tables pair an input with its expected results, and the loops
// below them also check that cut parts join up and that escaped values unescape to the original.
TEST(TextTest, ChineseTextIsCountedAndCutByCharacter) {
    const std::string title = "快乐大本营2013";  // 5 Chinese characters (3 bytes each) + 4 digits
    EXPECT_EQ(Text::length(title), 9u);
    EXPECT_EQ(Text::prefix(title, 2), "快乐");
    EXPECT_EQ(Text::prefix(title, 50), title);
    // Characters 3 to 6 counted from 0: two Chinese ones and the digits 2 and 0.
    EXPECT_EQ(Text::substring(title, 3, 4), "本营20");
    // Only one character is left at position 8, so a request for five gives one.
    EXPECT_EQ(Text::substring(title, 8, 5), "3");
    EXPECT_EQ(Text::substring(title, 20, 1), "");
    // The limit counts the kept characters only: four of them plus the suffix. The next line has
    // exactly nine, so no suffix is added.
    EXPECT_EQ(Text::truncate(title, 4, "..."), "快乐大本...");
    EXPECT_EQ(Text::truncate(title, 9, "..."), title);
    EXPECT_EQ(Text::length("😀a"), 2u);  // four-byte sequence
}

TEST(TextTest, InvalidBytesCountAsOneCharacterAndValidSequencesStayWhole) {
    struct Case {
        std::string text;
        size_t length;
        std::string firstTwo;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\xE5"
    // directly followed by `a` would be read as one longer escape.
    const Case cases[] = {
        {"\xE5\xBF", 2, "\xE5\xBF"},                  // sequence cut short at the end
        {"\xE5" "a\xE4\xB9\x90", 3, "\xE5" "a"},      // lead byte followed by ASCII
        {"\x80\x80\xE4\xB9\x90", 3, "\x80\x80"},      // stray continuation bytes
        {"\xC0\xAF" "b", 3, "\xC0\xAF"},              // overlong form of '/'
        {"\xED\xA0\x80", 3, "\xED\xA0"},              // UTF-16 surrogate
        {"\xF4\x90\x80\x80", 4, "\xF4\x90"},          // above U+10FFFF
        {"\xFF" "乐", 2, "\xFF" "乐"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::length(c.text), c.length) << testing::PrintToString(c.text);
        EXPECT_EQ(Text::prefix(c.text, 2), c.firstTwo) << testing::PrintToString(c.text);
        // Cutting a text anywhere and gluing the parts gives it back.
        for (size_t i = 0; i <= c.length; ++i)
            EXPECT_EQ(Text::prefix(c.text, i) + Text::substring(c.text, i, 100), c.text);
    }
}

TEST(TextTest, EscapingOfWholeAddressesAndOfQueryValues) {
    struct Case {
        // The three escapes grow stricter. `address` keeps delimiters and existing percent signs,
        // `queryValue` also escapes characters such as & = # + and %, and `formValue` escapes : /
        // ? and the like as well. For "k=v" that gives "k=v", "k%3Dv" and "k%3Dv".
        std::string text, address, queryValue, formValue;
    };
    const Case cases[] = {
        {"plain-Text_1.0~", "plain-Text_1.0~", "plain-Text_1.0~", "plain-Text_1.0~"},
        {"爱情", "%E7%88%B1%E6%83%85", "%E7%88%B1%E6%83%85", "%E7%88%B1%E6%83%85"},
        {"a b", "a%20b", "a%20b", "a%20b"},
        {"tom&jerry", "tom&jerry", "tom%26jerry", "tom%26jerry"},
        {"k=v", "k=v", "k%3Dv", "k%3Dv"},
        {"c#", "c#", "c%23", "c%23"},
        {"1+1", "1+1", "1%2B1", "1%2B1"},
        {"a\"<>\\^`{|}\n", "a%22%3C%3E%5C%5E%60%7B%7C%7D%0A", "a%22%3C%3E%5C%5E%60%7B%7C%7D%0A",
         "a%22%3C%3E%5C%5E%60%7B%7C%7D%0A"},
        {"http://h:80/search/?cli=iphone&q=新 闻#top", "http://h:80/search/?cli=iphone&q=%E6%96%B0%20%E9%97%BB#top",
         "http://h:80/search/?cli%3Diphone%26q%3D%E6%96%B0%20%E9%97%BB%23top",
         "http%3A%2F%2Fh%3A80%2Fsearch%2F%3Fcli%3Diphone%26q%3D%E6%96%B0%20%E9%97%BB%23top"},
        {"!*'();:@$,/?[]", "!*'();:@$,/?[]", "!*'();:@$,/?%5B%5D", "%21%2A%27%28%29%3B%3A%40%24%2C%2F%3F%5B%5D"},
        {"100%", "100%", "100%25", "100%25"},
        {"[a]", "[a]", "%5Ba%5D", "%5Ba%5D"},
        {"%26", "%26", "%2526", "%2526"},
        {"0A:1B:2C", "0A:1B:2C", "0A:1B:2C", "0A%3A1B%3A2C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::escapeAddress(c.text), c.address) << c.text;
        EXPECT_EQ(Text::escapeQueryValue(c.text), c.queryValue) << c.text;
        EXPECT_EQ(Text::escapeFormValue(c.text), c.formValue) << c.text;
        // Only the two value forms can be reversed. `escapeAddress` leaves "%26" as it is, and
        // unescaping that would give "&".
        EXPECT_EQ(Text::unescape(c.queryValue), c.text) << c.text;
        EXPECT_EQ(Text::unescape(c.formValue), c.text) << c.text;
    }
}

TEST(TextTest, UnescapeKeepsMalformedEscapes) {
    // Lower-case hex digits are accepted. A percent sign without two hex digits after it stays as
    // written, whether a space, a G or the end of the text gets in the way.
    EXPECT_EQ(Text::unescape("%e7%88%b1 100% %G1 %4"), "爱 100% %G1 %4");
    // A plus sign is not turned into a space.
    EXPECT_EQ(Text::unescape("a+b%"), "a+b%");
    EXPECT_EQ(Text::unescape("%2541"), "%41");  // decoded once only
}
