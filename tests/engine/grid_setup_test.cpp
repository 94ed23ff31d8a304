/*
 * Checks the grid set-up routines against exact numbers: the size-derived globals and texture
 * sizes from ARSet, the refusal of sizes outside 5 to 257, the start shapes built by CSInit and
 * CSCPInit, seam and pole merging by CSMarge, type detection by FSCType and FCPType, and scaling
 * by CSMaximize and CSOptimize as judged by CSWithinRange. Each test works on one heap record from
 * the fixture. The two settings globals are reset around every test because the routines read them
 * and some tests switch them off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"

using namespace vortel;

namespace {

// Settings the grid set-up reads; each test starts from the defaults and leaves them behind.
class GridSetup : public ::testing::Test {
protected:
    // Setting both here and again in TearDown keeps a test that switches one off from changing the
    // tests after it.
    void SetUp() override {
        DividedHorizontal = true;
        MaximizeWithSymmetry = true;
    }
    void TearDown() override {
        DividedHorizontal = true;
        MaximizeWithSymmetry = true;
    }
    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
};

// Counts points differing in any coordinate, so a merged seam column or a pole row collapsed to
// one point adds nothing.
size_t DistinctPoints(const TCS& s) {
    std::set<TDbl3D> points;
    for (int i = 0; i < s.CPMaxI; ++i)
        for (int j = 0; j < s.CPMaxJ; ++j) points.insert(s.CP[i][j]);
    return points.size();
}

double Radius(const TDbl3D& p) { return std::hypot(p[0], p[1]); }

// Both extremes must equal the bounds exactly, so a scale that misses a bound by one rounding step
// fails.
void ExpectAxisRange(const TCS& s, int k, double lo, double hi) {
    double mn = s.CP[0][0][k], mx = mn;
    for (int i = 0; i < s.CPMaxI; ++i)
        for (int j = 0; j < s.CPMaxJ; ++j) {
            mn = std::min(mn, s.CP[i][j][k]);
            mx = std::max(mx, s.CP[i][j][k]);
        }
    EXPECT_DOUBLE_EQ(mn, lo) << "axis " << k;
    EXPECT_DOUBLE_EQ(mx, hi) << "axis " << k;
}

}  // namespace

TEST_F(GridSetup, ARSetSizeDerivedValues) {
    // MidRow is (J - 1) / 2 and TopCapRow is J - 1 - CapRows, for example 32 - 8 = 24 for 33 rows;
    // DivStep is J - 1 when divided and I - 1 otherwise, so 65 x 17 gives 16 or 64.
    const struct { int I, J; bool divided; int mid, caps, top, div; } cases[] = {
        {33, 33, true, 16, 8, 24, 32},  {33, 33, false, 16, 8, 24, 32}, {65, 17, true, 8, 6, 10, 16},
        {65, 17, false, 8, 6, 10, 64},  {257, 5, true, 2, 1, 3, 4},     {5, 257, true, 128, 8, 248, 256},
        {5, 257, false, 128, 8, 248, 4},
    };
    for (const auto& c : cases) {
        DividedHorizontal = c.divided;
        cs->CPMaxI = c.I;
        cs->CPMaxJ = c.J;
        ASSERT_TRUE(ARSet(*cs));
        EXPECT_EQ(MidRow, c.mid) << c.I << "x" << c.J;
        EXPECT_EQ(CapRows, c.caps) << c.I << "x" << c.J;
        EXPECT_EQ(TopCapRow, c.top) << c.I << "x" << c.J;
        EXPECT_EQ(DivStep, c.div) << c.I << "x" << c.J << " divided " << c.divided;
        // Sixteen texels per grid cell, 512 for 33 columns, and all three bitmaps are resized to
        // match.
        EXPECT_EQ(TxW, (c.I - 1) * 16);
        EXPECT_EQ(TxH, (c.J - 1) * 16);
        for (const Bitmap* b : {&TxBaseBmp, &TxBmp, &TxCtrlPBmp}) {
            EXPECT_EQ(b->Width(), TxW);
            EXPECT_EQ(b->Height(), TxH);
        }
    }
}

TEST_F(GridSetup, SizesOutside5To257AreRefused) {
    // A valid torus with one selected point comes first, so any partial change from a refused call
    // would show.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 9, 9));
    cs->SP[3][3] = true;
    const TDbl3D p = cs->CP[3][3];
    const std::pair<int, int> refused[] = {{4, 33}, {33, 4}, {258, 5}, {5, 258}, {0, 0}, {-1, 33}};
    for (auto [I, J] : refused) {
        EXPECT_FALSE(CSInit(*cs, SCTYPE_SPHERE, I, J)) << I << "x" << J;
        EXPECT_EQ(cs->CPMaxI, 9);
        EXPECT_EQ(cs->ScType, SCTYPE_TORUS);
        EXPECT_TRUE(cs->SP[3][3]);
        EXPECT_EQ(cs->CP[3][3], p);
        // 128 is (9 - 1) * 16 from the torus, so no refused call resized the texture.
        EXPECT_EQ(TxW, 128);
    }
    EXPECT_FALSE(CSInit(*cs, static_cast<TScType>(7), 9, 9));

    // A record whose size is out of range is left alone by every routine, with no access beyond the arrays.
    cs->CPMaxI = 300;
    // With a size out of range, ARSet refuses and the routines that follow leave the points
    // untouched.
    EXPECT_FALSE(ARSet(*cs));
    EXPECT_EQ(TxW, 128);
    CSCPInit(*cs);
    CSMarge(*cs, 0);
    CSMaximize(*cs);
    CSOptimize(*cs);
    // With an out-of-range size, FSCType returns the stored type and FCPType the word PLANE.
    EXPECT_EQ(FSCType(*cs, -1), SCTYPE_TORUS);
    EXPECT_EQ(FCPType(*cs, 0, 0, 300, 9), "PLANE");
    EXPECT_EQ(cs->CP[3][3], p);
}

TEST_F(GridSetup, StartShapesHaveOnePointPerDistinctPlaceAfterMerge) {
    const std::pair<int, int> sizes[] = {{5, 5}, {33, 33}, {65, 17}, {17, 65}, {257, 5}, {5, 257}};
    for (auto [I, J] : sizes) {
        ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, I, J));
        // A sphere merges its seam column and collapses each pole row: (I - 1) columns times (J -
        // 2) inner rows plus two poles, 4 * 3 + 2 = 14 for 5 x 5. A torus closes both ways, a
        // cylinder only its columns, a plane nothing.
        EXPECT_EQ(DistinctPoints(*cs), size_t((I - 1) * (J - 2) + 2)) << "sphere " << I << "x" << J;
        EXPECT_EQ(FSCType(*cs, -1), SCTYPE_SPHERE);
        ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, I, J));
        EXPECT_EQ(DistinctPoints(*cs), size_t((I - 1) * (J - 1))) << "torus " << I << "x" << J;
        EXPECT_EQ(FSCType(*cs, -1), SCTYPE_TORUS);
        ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, I, J));
        EXPECT_EQ(DistinctPoints(*cs), size_t(I * J)) << "plane " << I << "x" << J;
        EXPECT_EQ(FSCType(*cs, -1), SCTYPE_PLANE);
        ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, I, J));
        EXPECT_EQ(DistinctPoints(*cs), size_t((I - 1) * J)) << "cylinder " << I << "x" << J;
        EXPECT_EQ(FSCType(*cs, -1), SCTYPE_CYLINDER);
    }
}

TEST_F(GridSetup, StartSphereOf33x33) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(cs->CP[i][0], (TDbl3D{0, 0, -0.75}));
        EXPECT_EQ(cs->CP[i][32], (TDbl3D{0, 0, 0.75}));
        // Rows 0 to 8 lie flat at z = -0.75 as a bottom cap; row 7 has 7/8 of the full radius,
        // 0.65625, and rows 24 to 32 repeat this at the top.
        EXPECT_NEAR(Radius(cs->CP[i][7]), 0.65625, 1e-15);
        EXPECT_EQ(cs->CP[i][7][2], -0.75);
        EXPECT_NEAR(Radius(cs->CP[i][8]), 0.75, 1e-15);
        EXPECT_EQ(cs->CP[i][8][2], -0.75);
        EXPECT_EQ(cs->CP[i][16][2], 0.0);
        EXPECT_NEAR(Radius(cs->CP[i][24]), 0.75, 1e-15);
        EXPECT_EQ(cs->CP[i][24][2], 0.75);
        EXPECT_NEAR(Radius(cs->CP[i][25]), 0.65625, 1e-15);
        EXPECT_EQ(cs->CP[i][25][2], 0.75);
    }
    // Column 0 lies on the X axis, column 8 a quarter turn on.
    EXPECT_EQ(cs->CP[0][16], (TDbl3D{0.75, 0, 0}));
    // 33 columns close one turn in 32 steps, so column 8 is a quarter turn and column 32 lands
    // back on column 0.
    EXPECT_NEAR(cs->CP[8][16][1], 0.75, 1e-15);
    EXPECT_EQ(cs->CP[32][16], cs->CP[0][16]);
}

TEST_F(GridSetup, StartSphereOfFiveRowsHasOneCapRow) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 5, 5));
    const double z[] = {-0.75, -0.75, 0, 0.75, 0.75};
    // With five rows CapRows is 1: rows 1 and 3 are the cap rows at full radius, the poles rows 0
    // and 4.
    const double rho[] = {0, 0.75, 0.75, 0.75, 0};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(cs->CP[1][j][2], z[j]) << j;
        EXPECT_NEAR(Radius(cs->CP[1][j]), rho[j], 1e-15) << j;
    }
}

TEST_F(GridSetup, StartSphereFollowsItsOwnHeightNotTheLastARSet) {
    // The size-derived values belong to the program's sculpt (33 rows, 8 cap rows); a record of 17 rows has 6.
    cs->CPMaxI = 33;
    cs->CPMaxJ = 33;
    // Fills the shared globals for 33 rows, CapRows 8, before a different record is built.
    ASSERT_TRUE(ARSet(*cs));
    auto other = std::make_unique<TCS>();
    other->CPMaxI = 9;
    other->CPMaxJ = 17;
    other->ScType = SCTYPE_SPHERE;
    // CSCPInit alone builds the 9 x 17 sphere; its bottom cap ends at row 6 and its top cap starts
    // at row 10 = 16 - 6, the 6 cap rows that ARSet gives for 17 rows.
    CSCPInit(*other);
    for (int j = 0; j < 17; ++j) ASSERT_TRUE(std::isfinite(other->CP[0][j][2])) << j;
    EXPECT_EQ(other->CP[0][6], (TDbl3D{0.75, 0, -0.75}));
    EXPECT_EQ(other->CP[0][10], (TDbl3D{0.75, 0, 0.75}));
    // The globals still hold the 33-row values, so CSCPInit did not rewrite them.
    EXPECT_EQ(CapRows, 8);
}

TEST_F(GridSetup, StartTorusPlaneAndCylinder) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 33, 17));
    // Tube rows run from the inner equator at x = 0.3 down and round to the outer equator at 0.9
    // on row 8, half of the 16 steps.
    EXPECT_NEAR(cs->CP[0][0][0], 0.3, 1e-15);  // inner equator
    EXPECT_EQ(cs->CP[0][0][1], 0.0);
    EXPECT_EQ(cs->CP[0][0][2], 0.0);
    EXPECT_LT(cs->CP[0][1][2], 0.0);  // going downwards first
    EXPECT_NEAR(cs->CP[0][8][0], 0.9, 1e-15);  // outer equator
    EXPECT_NEAR(cs->CP[0][8][2], 0.0, 1e-15);
    EXPECT_EQ(cs->CP[5][16], cs->CP[5][0]);
    EXPECT_EQ(cs->CP[32][5], cs->CP[0][5]);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 9));
    // The plane lies at y = 0, centred on the origin; with symmetry its corners reach ±0.9921875,
    // which is 127/128.
    EXPECT_EQ(cs->CP[0][0], (TDbl3D{-0.9921875, 0, -0.9921875}));
    EXPECT_EQ(cs->CP[4][8], (TDbl3D{0.9921875, 0, 0.9921875}));
    EXPECT_EQ(cs->CP[2][4], (TDbl3D{0, 0, 0}));
    MaximizeWithSymmetry = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 9));
    EXPECT_EQ(cs->CP[4][8], (TDbl3D{1.0, 0, 1.0}));

    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 17, 9));
    EXPECT_EQ(cs->CP[0][0], (TDbl3D{0.75, 0, -0.75}));
    EXPECT_EQ(cs->CP[0][8], (TDbl3D{0.75, 0, 0.75}));
    EXPECT_EQ(cs->CP[16][4], cs->CP[0][4]);
    EXPECT_NEAR(Radius(cs->CP[5][3]), 0.75, 1e-15);
}

TEST_F(GridSetup, CSInitClearsFlagsOverTheWholeCapacityButKeepsTheBackup) {
    // Flags far outside the 5 x 5 grid show that CSInit clears the arrays over their full size,
    // not just the new grid.
    cs->SP[200][200] = true;
    cs->RP[256][0] = true;
    cs->GP[100][250] = 4;
    cs->Count = 7;
    cs->DP[0][0] = TDbl3D{0.5, 0.5, 0.5};
    cs->R1.rp = TDbl2D{0.25, 0.25};
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5));
    EXPECT_FALSE(cs->SP[200][200]);
    EXPECT_FALSE(cs->RP[256][0]);
    EXPECT_EQ(cs->GP[100][250], -1);
    EXPECT_EQ(cs->Count, 0);
    // The backup points and R1.rp are left as they were.
    EXPECT_EQ(cs->DP[0][0], (TDbl3D{0.5, 0.5, 0.5}));
    EXPECT_EQ(cs->R1.rp, (TDbl2D{0.25, 0.25}));
}

TEST_F(GridSetup, FallbackGridHasNoTornSeam) {
    // The previous sculpt was a 65 x 17 torus: its column 32 must not survive in the fallback sphere's seam.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 65, 17));
    cs->SP[0][5] = true;
    cs->GP[32][5] = 3;
    // CSInit32 replaces the grid with a 33 x 33 sphere, 512 texels wide, but keeps the flags.
    CSInit32(*cs);
    EXPECT_EQ(cs->CPMaxI, 33);
    EXPECT_EQ(cs->CPMaxJ, 33);
    EXPECT_EQ(cs->ScType, SCTYPE_SPHERE);
    EXPECT_EQ(TxW, 512);
    for (int j = 0; j < 33; ++j) {
        EXPECT_EQ(cs->CP[32][j], cs->CP[0][j]) << j;
        EXPECT_EQ(cs->SP[32][j], cs->SP[0][j]) << j;
        // Column 32 of the points and of both flag arrays must equal column 0, so the torus's
        // group 3 at [32][5] is overwritten.
        EXPECT_EQ(cs->GP[32][j], cs->GP[0][j]) << j;
    }
    EXPECT_TRUE(cs->SP[32][5]);  // flags are kept, only made consistent
    EXPECT_EQ(FSCType(*cs, -1), SCTYPE_SPHERE);
    // 32 columns times 31 inner rows plus the two poles, 994.
    EXPECT_EQ(DistinctPoints(*cs), size_t(32 * 31 + 2));
}

TEST_F(GridSetup, MergeCopiesTheSeamsAndPoles) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 9, 9));
    const int c = 3;
    cs->CP[c][0] = TDbl3D{0.1, 0.2, -0.7};
    cs->SP[c][0] = true;
    cs->RP[c][8] = true;
    cs->GP[c][8] = 2;
    cs->CP[0][4] = TDbl3D{0.5, 0.5, 0};
    cs->DP[8][4] = TDbl3D{0.9, 0.9, 0.9};
    // Copies column c's pole points and flags along each pole row and makes the seam column 8
    // equal column 0; the backup DP is not merged.
    CSMarge(*cs, c);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cs->CP[i][0], (TDbl3D{0.1, 0.2, -0.7})) << i;
        EXPECT_TRUE(cs->SP[i][0]) << i;
        // RP[3][0] was never set, so the bottom pole ends unlocked while the top pole takes the
        // lock from column 3.
        EXPECT_FALSE(cs->RP[i][0]) << i;
        EXPECT_TRUE(cs->RP[i][8]) << i;
        EXPECT_EQ(cs->GP[i][8], 2) << i;
    }
    EXPECT_EQ(cs->CP[8][4], (TDbl3D{0.5, 0.5, 0}));
    EXPECT_EQ(cs->DP[8][4], (TDbl3D{0.9, 0.9, 0.9}));

    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 9, 9));
    cs->CP[0][0] = TDbl3D{0.1, 0.1, 0.1};
    cs->GP[4][0] = 6;
    CSMarge(*cs, 0);
    EXPECT_EQ(cs->CP[8][8], (TDbl3D{0.1, 0.1, 0.1}));  // corner: row copy first, then the column
    EXPECT_EQ(cs->GP[4][8], 6);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
    cs->CP[0][0] = TDbl3D{0.1, 0.1, 0.1};
    CSMarge(*cs, 0);
    EXPECT_NE(cs->CP[8][0], cs->CP[0][0]);
    EXPECT_NE(cs->CP[0][8], cs->CP[0][0]);

    // A column outside the grid merges nothing.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 9, 9));
    cs->CP[0][2] = TDbl3D{0.1, 0.1, 0.1};
    // Column 9 lies past the 9 columns and -1 before them; neither call copies even the seam
    // column.
    CSMarge(*cs, 9);
    CSMarge(*cs, -1);
    EXPECT_NE(cs->CP[8][2], cs->CP[0][2]);
}

TEST_F(GridSetup, TypeFromHintOrPoints) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
    // A hint of 0 to 3 is returned without looking at the points; 4 names no type, so the points
    // decide.
    for (int hint = 0; hint < 4; ++hint) EXPECT_EQ(FSCType(*cs, hint), static_cast<TScType>(hint));
    EXPECT_EQ(FSCType(*cs, 4), SCTYPE_PLANE);

    // A cylinder whose two end rows happen to be equal reads as a torus.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 9, 9));
    for (int i = 0; i < 9; ++i) cs->CP[i][8] = cs->CP[i][0];
    // Equal end rows make a torus here even though the shape was built as a cylinder.
    EXPECT_EQ(FSCType(*cs, -1), SCTYPE_TORUS);

    // First and last column differing anywhere: a plane.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 9, 9));
    cs->CP[8][4][2] += 1.0 / 128;
    EXPECT_EQ(FSCType(*cs, -1), SCTYPE_PLANE);
}

TEST_F(GridSetup, TypeWordOfASubGrid) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 65, 17));
    EXPECT_EQ(FCPType(*cs, 0, 0, 65, 17), "SPHERE");
    // FCPType takes a start column and row, then a column and row count; 33 of 65 columns stop
    // halfway round, so the first and last columns differ.
    EXPECT_EQ(FCPType(*cs, 0, 0, 33, 17), "PLANE");
    // Rows 3 to 7 leave out both poles, so only the closed seam counts.
    EXPECT_EQ(FCPType(*cs, 0, 3, 65, 5), "CYLINDER");
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 65, 17));
    EXPECT_EQ(FCPType(*cs, 0, 0, 65, 17), "TORUS");
    EXPECT_EQ(FCPType(*cs, 0, 0, 65, 9), "CYLINDER");
    EXPECT_EQ(FCPType(*cs, 1, 0, 65, 17), "PLANE");  // beyond the last column
    EXPECT_EQ(FCPType(*cs, 0, 0, 0, 17), "PLANE");
}

TEST_F(GridSetup, MaximizeStretchesEachAxis) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 5));
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j) cs->CP[i][j] = TDbl3D{cs->CP[i][j][0] * 0.25, 0.3, cs->CP[i][j][2] * 0.5 + 0.1};
    // X squeezed to a quarter, Y constant, Z halved and shifted: with symmetry each axis is
    // stretched on its own to ±0.9921875 about the origin, and the constant Y becomes 0.
    CSMaximize(*cs);
    ExpectAxisRange(*cs, 0, -0.9921875, 0.9921875);
    ExpectAxisRange(*cs, 1, 0, 0);
    ExpectAxisRange(*cs, 2, -0.9921875, 0.9921875);

    MaximizeWithSymmetry = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 9, 9));
    CSMaximize(*cs);
    ExpectAxisRange(*cs, 0, -0.9921875, 1.0);
    ExpectAxisRange(*cs, 1, -0.9921875, 1.0);
    ExpectAxisRange(*cs, 2, -0.9921875, 1.0);

    // Extremes near the largest double still give finite points.
    cs->CP[0][4][0] = 1e308;
    // The two extremes differ by more than the largest double, yet the axis still ends exactly on
    // the bounds.
    cs->CP[4][4][0] = -1e308;
    CSMaximize(*cs);
    ExpectAxisRange(*cs, 0, -0.9921875, 1.0);
}

TEST_F(GridSetup, OptimizeShrinksAboutTheOriginOnly) {
    MaximizeWithSymmetry = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 9, 9));
    cs->CP[2][4] = TDbl3D{1.0, -0.9921875, 0.1};
    // Without symmetry, a grid already inside -0.9921875 to 1.0 is left alone, even with a point
    // on both bounds.
    CSOptimize(*cs);
    ExpectAxisRange(*cs, 0, -0.75, 1.0);
    EXPECT_EQ(cs->CP[2][4], (TDbl3D{1.0, -0.9921875, 0.1}));

    // -2 .. 2 on X: the low side decides.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) cs->CP[i][j] = TDbl3D{i - 2.0, 0, (j - 2) * 0.25};
    CSOptimize(*cs);
    ExpectAxisRange(*cs, 0, -0.9921875, 0.9921875);
    // X from -2 to 2 is scaled by 0.9921875 / 2 to meet the low bound, while Z, already inside,
    // keeps its range: each axis is scaled on its own.
    ExpectAxisRange(*cs, 2, -0.5, 0.5);
    // -0.5 .. 3: the high side decides; not centred.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) cs->CP[i][j][0] = i * 0.875 - 0.5;
    CSOptimize(*cs);
    // Scaled by 1 / 3, the high end meets 1.0 and the low end moves to about -0.167; nothing
    // shifts it to the centre.
    ExpectAxisRange(*cs, 0, -0.5 / 3, 1.0);

    MaximizeWithSymmetry = true;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) cs->CP[i][j] = TDbl3D{(i - 2) * 0.5, 0, (j - 2) * 0.25};
    CSOptimize(*cs);
    ExpectAxisRange(*cs, 0, -0.9921875, 0.9921875);
    // With symmetry, X from -1 to 1 is scaled by 0.9921875 and Z takes the same factor, 0.5 *
    // 0.9921875 = 0.49609375.
    ExpectAxisRange(*cs, 2, -0.49609375, 0.49609375);
}

// The coordinate range is -0.9921875 .. 1.0 with either setting: the range CSOptimize scales into, so that a grid it
// has scaled is found within the range and is not scaled again. Extremes that meet a bound only after rounding (7
// times the factor for 7 is 1 + 2^-52) are on the bound.
TEST_F(GridSetup, OptimizedGridsLieWithinTheRangeWithEitherSetting) {
    for (const bool symmetry : {true, false}) {
        SCOPED_TRACE(symmetry);
        MaximizeWithSymmetry = symmetry;
        const struct {
            double value;  // put at one point of a 9 x 9 plane
            bool within;
        } points[] = {{1.0, true},          {0.995, true},        {1.0000001, false}, {1.005, false},
                      {-0.9921875, true},   {-0.99218751, false}, {std::nan(""), false}};
        for (const auto& p : points) {
            ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
            cs->CP[3][5][1] = p.value;
            // Only one point's Y varies and the rest of the plane lies inside, so this value alone
            // decides; NaN counts as outside.
            EXPECT_EQ(CSWithinRange(*cs), p.within) << p.value;
        }
        // Beyond the range on one side only, by far or by less than 1/128.
        for (const double top : {2.0, 7.0, 1.005, 1.0078125}) {
            ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
            for (int i = 0; i < 9; ++i)
                for (int j = 0; j < 9; ++j) cs->CP[i][j][0] = -0.5 + (top + 0.5) * i / 8;
            CSOptimize(*cs);
            EXPECT_TRUE(CSWithinRange(*cs)) << top;
            // Without symmetry the top always ends at 1.0; with symmetry this is checked only when
            // top * 0.9921875 exceeds 1, true for 2.0 and 7.0 but not for 1.005 (0.997) or
            // 1.0078125 (about 0.99994).
            if (!symmetry || top * 0.9921875 > 1) {
                EXPECT_EQ(cs->CP[8][0][0], 1.0) << top;
            }
        }
    }
}
