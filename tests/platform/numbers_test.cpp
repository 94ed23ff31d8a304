#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/numbers.h"

TEST(Numbers, RoundTakesHalvesToEven) {
    const struct { double v; int32_t want; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {0.49999999999999994, 0},
        {128.0 / 256.0, 0}, {2.4, 2}, {-2.6, -3}, {1e300, INT32_MAX}, {-1e300, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.want) << c.v;
    EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Numbers, TruncCutsTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(1e20), INT32_MAX);
}

TEST(Numbers, FormatFixedIsLocaleFreeAndDropsNegativeZero) {
    EXPECT_EQ(FormatFixed(0.5, 8), "0.50000000");
    EXPECT_EQ(FormatFixed(-0.9921875, 8), "-0.99218750");
    EXPECT_EQ(FormatFixed(-0.000001, 5), "0.00000");
    EXPECT_EQ(FormatFixed(-0.0, 1), "0.0");
    EXPECT_EQ(FormatFixed(0.125, 2), "0.12");  // exact binary tie goes to the even digit
    EXPECT_EQ(FormatFixed(0.375, 2), "0.38");
    EXPECT_EQ(FormatFixed(12.345678, 5), "12.34568");
}

TEST(Numbers, IntegerText) {
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatIntPadded(5, 3), "005");
    EXPECT_EQ(FormatIntPadded(-5, 3), "-005");
    EXPECT_EQ(FormatIntPadded(1234, 3), "1234");
    EXPECT_EQ(FormatGeneral(1.02), "1.02");
    EXPECT_EQ(FormatGeneral(30.0), "30");
    EXPECT_EQ(FormatGeneral(-0.0), "0");
}

TEST(Numbers, StrictParsing) {
    double d = 7;
    EXPECT_TRUE(ParseDouble("+1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(ParseDouble("-2e-3", d));
    EXPECT_EQ(d, -0.002);
    for (const char* bad : {"", "1.5x", " 1.5", "1,5", "nan", "inf", "-inf", "+", "+-1", "1e999"}) {
        d = 7;
        EXPECT_FALSE(ParseDouble(bad, d)) << bad;
        EXPECT_EQ(d, 7) << bad;
    }
    int32_t i = 0;
    EXPECT_TRUE(ParseInt("+12", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(ParseInt("12.0", i));
    EXPECT_FALSE(ParseInt("4294967296", i));
    EXPECT_EQ(i, 12);
}
