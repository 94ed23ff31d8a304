#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/numbers.h"

using namespace vortel;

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

TEST(Numbers, FormatFixedToAgreesWithCorrectRoundingEverywhere) {
    // The buffer form takes a fast path for most values; it must give exactly the correctly rounded text (ties to
    // even) that to_chars gives, without a negative zero.
    auto reference = [](double v, int decimals) {
        char buf[kFixedTextMax];
        std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
        if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
        return s;
    };
    std::mt19937_64 random(12);
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.125, -0.375, 2.5e-6, -2.5e-6, 0.000005, 1e-300, 42949.67295,
                                  -42949.67296, 1e20, -1e20, 0.50196078431372548, 32.125490196078431};
    for (int k = 0; k < 20000; ++k) {
        const double magnitude = std::pow(10.0, static_cast<int>(random() % 12) - 6);
        values.push_back((static_cast<double>(random() % 2000001) / 1000000.0 - 1.0) * magnitude);
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 200001) - 100000) / 200000.0);  // ties
    }
    for (double v : values)
        for (int decimals : {0, 1, 5, 8}) {
            char buf[kFixedTextMax];
            ASSERT_EQ(std::string(buf, FormatFixedTo(buf, v, decimals)), reference(v, decimals))
                << v << " " << decimals;
        }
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
    for (const char* bad : {"-", ".", "-.", "1.2.3", "--1", "0x1"}) EXPECT_FALSE(ParseDouble(bad, d)) << bad;
    int32_t i = 0;
    EXPECT_TRUE(ParseInt("+12", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(ParseInt("12.0", i));
    EXPECT_FALSE(ParseInt("4294967296", i));
    EXPECT_EQ(i, 12);
}

// from_chars finds numbers too small for a double out of range as it does those too large: the first read as the
// zero they round to, the second stay refused (the power of ten of the first significant digit tells them apart).
TEST(Numbers, NumbersTooSmallForADoubleReadAsZero) {
    const std::string tinyDecimal = "0." + std::string(400, '0') + "1";
    for (const std::string& tiny :
         {std::string("1e-400"), std::string("+1e-400"), std::string("2e-324"), std::string("123456e-330"),
          std::string("1000E-999"), std::string(".5e-400"), std::string("1e-99999999999999999999999"), tinyDecimal}) {
        double d = 7;
        EXPECT_TRUE(ParseDouble(tiny, d)) << tiny;
        EXPECT_EQ(d, 0) << tiny;
        EXPECT_FALSE(std::signbit(d)) << tiny;
    }
    double d = 7;
    EXPECT_TRUE(ParseDouble("-1e-400", d));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(std::signbit(d));  // the zero it rounds to keeps the sign
    EXPECT_TRUE(ParseDouble("3e-324", d));  // the smallest double, as before
    EXPECT_EQ(d, std::numeric_limits<double>::denorm_min());
    for (const char* huge : {"1e400", "-1e400", "0.0000001e400", "1e+99999999999999999999999", "1.8e308"}) {
        d = 7;
        EXPECT_FALSE(ParseDouble(huge, d)) << huge;
        EXPECT_EQ(d, 7) << huge;
    }
    const std::string hugeDecimal = "1" + std::string(400, '0');
    EXPECT_FALSE(ParseDouble(hugeDecimal, d));
}

// Short plain decimals take a quicker way than other numbers; both must give the same, correctly rounded value.
TEST(Numbers, PlainDecimalsParseAsTheLibraryParsesThem) {
    std::mt19937_64 rng(11);
    for (int n = 0; n < 200000; ++n) {
        std::string text = n % 3 == 0 ? "-" : "";
        const int digits = 1 + int(rng() % 17);
        const int point = int(rng() % (digits + 2));  // digits + 1: no point
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += char('0' + rng() % 10);
        }
        if (point == digits) text += '.';
        double want = 0, got = 0;
        std::from_chars(text.data(), text.data() + text.size(), want);
        ASSERT_TRUE(ParseDouble(text, got)) << text;
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << text;
        ASSERT_EQ(got, want) << text;
    }
    int64_t v = 0;
    EXPECT_TRUE(ParseInt64("000000000000000007", v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(ParseInt64("9223372036854775807", v));
    EXPECT_EQ(v, INT64_MAX);
    EXPECT_FALSE(ParseInt64("9223372036854775808", v));
}
