#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/decode_allowance.h"
#include "support/allowance_percent.h"

using namespace vortel;
using vortel::test::AllowancePercent;

namespace {

constexpr DecodeRates kRates = {1000, 1'000'000, {10, 3, 0}};

DecodeAllowance WithUnits(int64_t a, int64_t b, int64_t c) {
    DecodeAllowance allowance(kRates);
    allowance.Add(0, a);
    allowance.Add(1, b);
    allowance.Add(2, c);
    return allowance;
}

}  // namespace

// The time allowed is the base and each measure's units at its rate, never more than the cap, however many units a
// file makes the decoder count.
TEST(DecodeAllowance, GrowsWithTheWorkUpToTheCap) {
    const struct {
        int64_t a, b, c, allowedNs;
    } cases[] = {
        {0, 0, 0, 1000},
        {5, 0, 0, 1050},
        {5, 7, 0, 1071},
        {0, 0, 1'000'000, 1000},  // a measure of no rate
        {99'900, 0, 0, 1'000'000},
        {99'901, 0, 0, 1'000'000},
        {0, std::numeric_limits<int64_t>::max() / 2, 0, 1'000'000},
        {std::numeric_limits<int64_t>::max() / 2, std::numeric_limits<int64_t>::max() / 2, 0, 1'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(WithUnits(c.a, c.b, c.c).AllowedNs(), c.allowedNs) << c.a << " " << c.b;
    DecodeAllowance counted(kRates);
    counted.Add(1, 4);
    counted.Add(1, 6);
    EXPECT_EQ(counted.Units(1), 10);
    EXPECT_EQ(counted.AllowedNs(), 1030);
}

// The share in force when an allowance starts is its share to the end: a test that sets it changes no read already
// under way, and every share scales the cap too.
TEST(DecodeAllowance, TheShareIsTakenAtTheStart) {
    EXPECT_EQ(DecodeAllowancePercent(), 100);
    DecodeAllowance whole = WithUnits(100'000, 0, 0);
    {
        const AllowancePercent half(50);
        EXPECT_EQ(DecodeAllowancePercent(), 50);
        EXPECT_EQ(WithUnits(5, 0, 0).AllowedNs(), 525);
        EXPECT_EQ(WithUnits(100'000, 0, 0).AllowedNs(), 500'000);
        EXPECT_EQ(whole.AllowedNs(), 1'000'000);
    }
    EXPECT_EQ(DecodeAllowancePercent(), 100);
    SetDecodeAllowancePercent(-1);  // restores the whole allowance
    EXPECT_EQ(DecodeAllowancePercent(), 100);
}

// Spent compares the thread's processor time since the start with what the work counted so far allows.
TEST(DecodeAllowance, IsSpentPastWhatTheWorkAllows) {
    {
        const AllowancePercent none(0);
        const DecodeAllowance allowance = WithUnits(1'000'000, 0, 0);
        for (const int64_t start = ThreadTimeNs(); ThreadTimeNs() == start;) {
        }
        EXPECT_TRUE(allowance.Spent());
    }
    const DecodeAllowance ample(DecodeRates{int64_t(600) * 1'000'000'000, int64_t(600) * 1'000'000'000, {}});
    EXPECT_FALSE(ample.Spent());
}
