/*
 * Checks the sculpt grid's basic records and numeric helpers: record sizes and the start state of
 * a new TCS, the rounding of F256I, the near-zero cutoff of DblZero, tolerant and exact 3-D
 * comparisons, and the vector routines, including a result argument that is also an input. The one
 * test that writes the global sculpt wraps the change in ScopedValue, so later tests in the
 * process see the old value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/sculpt_grid.h"
#include "scoped_value.h"

using namespace vortel;

TEST(SculptGrid, RecordLayoutAndStartState) {
    // TRengeD holds exactly thirteen 2-D points. TCS can be neither copied nor copy-assigned, so
    // each test makes one with make_unique.
    static_assert(sizeof(TScType) == 1 && sizeof(TCrI) == 1);
    static_assert(sizeof(TRengeD) == 13 * sizeof(TDbl2D));
    static_assert(!std::is_copy_constructible_v<TCS> && !std::is_copy_assignable_v<TCS>);
    auto cs = std::make_unique<TCS>();
    // A new sculpt starts with every group number at -1 and nothing selected, up to index 256 in
    // both axes.
    EXPECT_EQ(cs->GP[0][0], -1);
    EXPECT_EQ(cs->GP[256][256], -1);
    EXPECT_FALSE(cs->SP[256][256]);
    for (int i = 0; i < kGridCapacity; ++i) {
        ASSERT_EQ(CrI[i], crSelected);
        ASSERT_EQ(CrJ[i], crSelected);
    }
    // The global sculpt exists from the start.
    ScopedValue<TDbl3D> point(TheSculpt.CP[0][0], TDbl3D{0.5, 0, 0});
    EXPECT_EQ(TheSculpt.CP[0][0][0], 0.5);
}

TEST(SculptGrid, F256ITakesHalvesToEvenWithoutWrapping) {
    // The cases follow round-half-to-even of v·128, then +127. 3/256 gives 1.5, which rounds to 2,
    // so 129; 5/256 gives 2.5, also 2, so 129 again. 1e300 stops at INT32_MAX, but -1e300 gives
    // INT32_MIN + 127.
    const struct { double v; int32_t want; } cases[] = {
        {1.0 / 256, 127},  {3.0 / 256, 129},  {5.0 / 256, 129}, {-1.0 / 256, 127}, {-3.0 / 256, 125},
        {-0.9921875, 0},   {0.0, 127},        {1.0, 255},       {2.0, 383},        {-2.0, -129},
        {1e300, INT32_MAX}, {-1e300, INT32_MIN + 127},
    };
    for (const auto& c : cases) EXPECT_EQ(F256I(c.v), c.want) << c.v;
}

TEST(SculptGrid, DblZeroThresholdLiesJustBelow1E40) {
    EXPECT_EQ(DblZero(1E-41), 0.0);
    EXPECT_EQ(DblZero(-1E-41), 0.0);
    // 9.99994610111476e-41 still goes to zero and 1e-40 is kept, so the cutoff lies between them.
    // A negative zero comes back as +0.
    EXPECT_EQ(DblZero(9.99994610111476E-41), 0.0);
    EXPECT_EQ(DblZero(1E-40), 1E-40);
    EXPECT_EQ(DblZero(-1E-40), -1E-40);
    EXPECT_EQ(DblZero(0.25), 0.25);
    EXPECT_FALSE(std::signbit(DblZero(-0.0)));
}

TEST(SculptGrid, SameWithinToleranceAndExactly) {
    const TDbl3D a{0.1, 0.2, 0.3};
    for (int k = 0; k < 3; ++k) {
        TDbl3D near = a, far = a;
        // A difference of 0.5e-5 in any one axis still counts as the same point and 2e-5 does not.
        // A NaN never matches. isSame3D needs exact equality, yet treats 0 and -0 as equal.
        near[k] += 0.5e-5;
        far[k] += 2e-5;
        EXPECT_TRUE(Dbl3DisSame(a, near)) << k;
        EXPECT_FALSE(Dbl3DisSame(a, far)) << k;
        EXPECT_FALSE(isSame3D(a, near)) << k;
    }
    EXPECT_FALSE(Dbl3DisSame(a, TDbl3D{std::nan(""), 0.2, 0.3}));
    EXPECT_TRUE(isSame3D(TDbl3D{0.0, 1, 2}, TDbl3D{-0.0, 1, 2}));
}

TEST(SculptGrid, VectorRoutines) {
    EXPECT_EQ(Dbl3DAbsolute(TDbl3D{3, 4, 12}), 13.0);

    TDbl3D r{9, 9, 9};
    Dbl3DNormalize(TDbl3D{0, 0, 0}, r);
    EXPECT_EQ(r, (TDbl3D{0, 0, 0}));
    TDbl3D v{0, 3, 4};
    Dbl3DNormalize(v, v);
    EXPECT_EQ(v, (TDbl3D{0, 0.6, 0.8}));

    // Dbl3DTheta gives the cosine of the angle between two vectors: 1 when parallel, 0 when
    // perpendicular, -1 when opposite. A zero vector on either side gives 1.
    EXPECT_EQ(Dbl3DTheta(TDbl3D{0, 0, 0}, TDbl3D{1, 0, 0}), 1.0);
    EXPECT_EQ(Dbl3DTheta(TDbl3D{1, 0, 0}, TDbl3D{0, 0, 0}), 1.0);
    EXPECT_EQ(Dbl3DTheta(TDbl3D{2, 0, 0}, TDbl3D{0, 5, 0}), 0.0);
    EXPECT_EQ(Dbl3DTheta(TDbl3D{2, 0, 0}, TDbl3D{-3, 0, 0}), -1.0);

    // p1 = p0: no angle, no normal.
    Dbl3DNormal(TDbl3D{1, 1, 1}, TDbl3D{1, 1, 1}, TDbl3D{2, 3, 4}, r);
    EXPECT_EQ(r, (TDbl3D{0, 0, 0}));
    // Not normalised again: the length is the sine of the angle at p0 (45 degrees here).
    Dbl3DNormal(TDbl3D{0, 0, 0}, TDbl3D{2, 0, 0}, TDbl3D{3, 3, 0}, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_NEAR(r[2], std::sqrt(0.5), 1e-15);
}

TEST(SculptGrid, ResultMayBeAnArgument) {
    TDbl3D a{1, 2, 3};
    const TDbl3D b{4, 5, 6};
    // (1,2,3) × (4,5,6) = (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3), which comes out right even
    // when the result overwrites the first argument.
    Dbl3DCross(a, b, a);
    EXPECT_EQ(a, (TDbl3D{-3, 6, -3}));
    TDbl3D c{1, 0, 0}, d{0, 1, 0};
    Dbl3DCross(c, d, d);
    EXPECT_EQ(d, (TDbl3D{0, 0, 1}));

    TDbl3D e{1, 2, 3};
    Dbl3DAdd(e, b, e);
    EXPECT_EQ(e, (TDbl3D{5, 7, 9}));
    Dbl3DAdd2(e, e);
    EXPECT_EQ(e, (TDbl3D{10, 14, 18}));

    TDbl3D p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    Dbl3DNormal(p0, p1, p2, p0);
    EXPECT_EQ(p0, (TDbl3D{0, 0, 1}));
}
