// Local date texts both ways, and numeric version comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/VersionCompare.h"

using namespace platform;

// Checks the conversion between seconds since 1970 and local date texts, and two ways of reading a
// version text as numbers. The date tests need a known zone, so the fixture sets TZ to one eight
// hours ahead of UTC and afterwards restores the earlier value or its absence. Each change is
// followed by tzset, which makes the C library take up the new zone. The version tests use no
// fixture.
class DateFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) saved = tz;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
    void TearDown() override {
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // Stays disengaged when TZ was not set, so TearDown knows to unset it. It holds a copy because
    // setenv may invalidate the text getenv pointed to.
    std::optional<std::string> saved;
};

TEST_F(DateFormatTest, LocalTextRoundTrips) {
    // 1700000000 is 2023-11-14 22:13:20 UTC, 06:13:20 the next day in UTC+8.
    EXPECT_EQ(DateFormat::format(1700000000.0), "2023-11-15 06:13:20");
    // The fraction is cut off, not rounded up to 06:13:21.
    EXPECT_EQ(DateFormat::format(1700000000.9), "2023-11-15 06:13:20");
    EXPECT_EQ(DateFormat::parse("2023-11-15 06:13:20"), 1700000000.0);
    EXPECT_EQ(DateFormat::parse("1970-01-01 08:00:00"), 0.0);
    // 951782400 and 1330473600 fall on 29 February of 2000 and 2012. All values are whole seconds,
    // since the text carries no fraction.
    for (double t : {0.0, 951782400.0, 1330473600.0, 2000000000.0})
        EXPECT_EQ(DateFormat::parse(DateFormat::format(t)), t) << t;
}

TEST_F(DateFormatTest, TextsOfOtherShapesOrNoRealDateAreRefused) {
    // 2023-04-31 and 2023-02-29 have the right shape, but a lenient conversion would roll them
    // over to 1 May and 1 March, so parse has to check the calendar too.
    for (const char* text : {"", "2023-11-15", "2023-11-15 06:13", "2023/11/15 06:13:20", "2023-11-15T06:13:20",
                             "2023-13-01 00:00:00", "2023-04-31 00:00:00", "2023-02-29 12:00:00",
                             "2023-11-15 24:00:00", "2023-11-15 06:60:00", "2023-1a-15 06:13:20",
                             " 2023-11-15 06:13:20"})
        EXPECT_FALSE(DateFormat::parse(text)) << text;
    EXPECT_TRUE(DateFormat::parse("2024-02-29 12:00:00"));
    EXPECT_EQ(DateFormat::format(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(DateFormat::format(std::numeric_limits<double>::infinity()), "");
}

TEST(VersionCompareTest, ComponentsCompareAsNumbers) {
    struct Case {
        const char *a, *b;
        int result;
    };
    // Missing components count as zero, so "5" equals "5.0.0", and letters after the digits are
    // ignored, so "6.1b2" equals "6.1". The components of twenty digits do not fit in 64 bits and
    // must still compare exactly.
    const Case cases[] = {
        {"4.3", "5.0", -1},  {"5.0", "4.3", 1},     {"1.10", "1.9", 1},      {"5", "5.0.0", 0},
        {"5.0.1", "5.0", 1}, {"4.29", "5.0", -1},   {"6.0", "6.0", 0},       {"", "0", 0},
        {"05.1", "5.1", 0},  {"6.1b2", "6.1", 0},   {"1.1.3.2", "1.1.3.10", -1},
        {"99999999999999999999.1", "99999999999999999998.9", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionCompare::compare(c.a, c.b), c.result) << c.a << " vs " << c.b;
        // Swapping the two sides must flip the sign, so each case is checked both ways.
        EXPECT_EQ(VersionCompare::compare(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(VersionCompare::less("4.3", "5.0"));
}

TEST(VersionCompareTest, ANumberIsTheLeadingDecimal) {
    struct Case {
        const char* text;
        double number;
    };
    const Case cases[] = {{"4.3", 4.3},  {"4.29", 4.29}, {"5.0.1", 5.0}, {"5", 5.0},     {"6.1b2", 6.1},
                          {"10.2", 10.2}, {"", 0},        {"beta", 0},    {".5", 0},      {"7.", 7.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VersionCompare::number(c.text), c.number) << c.text;
    // Where the two readings part: the thresholds the player checks.
    EXPECT_GT(VersionCompare::number("4.3"), 4.29);
    // compare puts "5.0.1" after "5.0", but number stops at the second dot and reads both as 5.0.
    EXPECT_FALSE(VersionCompare::number("5.0.1") > 5.0);
}
