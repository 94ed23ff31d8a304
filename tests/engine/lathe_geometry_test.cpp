#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/lathe_geometry.h"
#include "grid_fixture.h"

using namespace vortel;

namespace {

constexpr double kPi = std::numbers::pi;

// Turn of (x, y) about the z axis from `before` to `after`, in degrees within (-180, 180].
double TurnDegrees(const TDbl3D& before, const TDbl3D& after) {
    double d = std::atan2(after[1], after[0]) - std::atan2(before[1], before[0]);
    while (d <= -kPi) d += 2 * kPi;
    while (d > kPi) d -= 2 * kPi;
    return d * 180 / kPi;
}

}  // namespace

TEST(LatheGeometry, ArcTan3) {
    const struct {
        double y, x, d, want;
    } cases[] = {
        {1, 0, 7, kPi / 2}, {-1, 0, 7, 3 * kPi / 2}, {0, 0, 7, 7},
        {0, -1, 7, kPi},    {1, 1, 7, kPi / 4},      {-1, -1, 7, -3 * kPi / 4},
        {-0.0, -1, 7, kPi},  // a negative zero (a flipped y of 0) still gives pi, never -pi
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ArcTan3(c.y, c.x, c.d), c.want) << c.y << "," << c.x;
}

TEST(LatheGeometry, SelectedRunOfAColumn) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 33);
    int count, first, last;
    VortelSphereSESet(*cs, 3, count, first, last);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    for (int j : {4, 7, 20}) cs->SP[3][j] = true;
    cs->SP[4][2] = true;  // another column does not count
    VortelSphereSESet(*cs, 3, count, first, last);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 20);
}

TEST(LatheGeometry, SelectedArcOfARingColumn) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 33);
    int first, last;
    for (int j : {30, 31, 32, 0, 1}) cs->SP[2][j] = true;  // row 32 repeats row 0
    EXPECT_TRUE(VortelTorusSESet(*cs, 2, first, last));
    EXPECT_EQ(first, 30);
    EXPECT_EQ(last, 1);

    cs->SP[2][10] = true;  // a second arc
    EXPECT_FALSE(VortelTorusSESet(*cs, 2, first, last));
    for (int j = 0; j < 33; ++j) cs->SP[2][j] = true;  // the whole ring has no start and no end
    EXPECT_FALSE(VortelTorusSESet(*cs, 2, first, last));
    EXPECT_FALSE(VortelTorusSESet(*cs, 5, first, last));  // nothing selected
}

TEST(LatheGeometry, ProfileCoordinates) {
    const TDbl3D p{0.3, -0.4, 0.25};
    TDbl2D q;
    R_D3ToD2(p, q);
    EXPECT_DOUBLE_EQ(q[0], 0.5);
    EXPECT_EQ(q[1], -0.25);
    TDbl3D back;
    R_D2ToD3(q, p, back);
    EXPECT_NEAR(back[0], 0.3, 1e-15);
    EXPECT_NEAR(back[1], -0.4, 1e-15);
    EXPECT_EQ(back[2], 0.25);
    TDbl3D mirrored;
    R_D2ToD3({-0.5, -0.25}, p, mirrored);  // a negative radius lands on the same side
    EXPECT_EQ(mirrored, back);
    TDbl3D onAxis;
    R_D2ToD3({0.5, 0.125}, {0, 0, 0.7}, onAxis);  // no azimuth: the +x direction
    EXPECT_EQ(onAxis, (TDbl3D{0.5, 0, -0.125}));
}

// Rows from j1 - 1 down to j0 turn by one step more each; rows below j0 turn as far as j0; a positive angle turns
// clockwise seen from +z. Ranges outside the grid are clamped into it.
TEST(LatheGeometry, FlurmanteTwistTurnsRowsProgressively) {
    const struct {
        int j0, j1;
        double angle;
    } cases[] = {
        // Rows 0..32, Angle 33: row 31 by 1 degree, row 0 by 32, row 32 stays.
        {0, 32, 33},
        // n = 1: every row below 5 turns by the full angle.
        {5, 5, 20},
        // Reversed ends are ordered; rows 3..9 as the twist command gives them.
        {9, 3, 70},
        // Wholly above the grid: both ends clamp to row 32, so rows 0..31 turn by the full angle.
        {33, 40, 10},
        // Wholly below: both ends clamp to row 0, nothing turns.
        {-10, -3, 10},
    };
    // Expected turn of row j in degrees, counter-clockwise positive.
    auto expected = [](int j0, int j1, double angle, int j) {
        if (j1 < j0) std::swap(j0, j1);
        j0 = std::clamp(j0, 0, 32);
        j1 = std::clamp(j1, 0, 32);
        const double step = angle / (j1 - j0 + 1);
        if (j >= j1) return 0.0;
        return -step * std::min(j1 - j, j1 - j0 == 0 ? 1 : j1 - j0);
    };
    for (const auto& c : cases) {
        auto cs = MakeGrid(SCTYPE_CYLINDER, 9, 33);
        FlurmanteTwist(*cs, c.j0, c.j1, c.angle);
        for (int j = 0; j < 33; ++j) {
            for (int i = 0; i < 9; ++i) {
                ASSERT_TRUE(std::isfinite(cs->CP[i][j][0]) && std::isfinite(cs->CP[i][j][1]));
                EXPECT_EQ(cs->CP[i][j][2], cs->DP[i][j][2]);
            }
            EXPECT_NEAR(TurnDegrees(cs->DP[2][j], cs->CP[2][j]), expected(c.j0, c.j1, c.angle, j), 1e-9)
                << "range " << c.j0 << ".." << c.j1 << " row " << j;
            EXPECT_EQ(cs->CP[8][j], cs->CP[0][j]);  // the seam column follows column 0
        }
    }
}

TEST(LatheGeometry, TwistsLeaveLockedPointsAlone) {
    auto cyl = MakeGrid(SCTYPE_CYLINDER, 9, 17);
    cyl->RP[3][4] = true;
    FlurmanteTwist(*cyl, 0, 16, 45);
    EXPECT_EQ(cyl->CP[3][4], cyl->DP[3][4]);
    EXPECT_NE(cyl->CP[2][4], cyl->DP[2][4]);

    auto torus = MakeGrid(SCTYPE_TORUS, 17, 17);
    torus->RP[8][3] = true;
    VortelTorusTwist(*torus, 1);
    EXPECT_EQ(torus->CP[8][3], torus->DP[8][3]);
    EXPECT_NE(torus->CP[8][4], torus->DP[8][4]);
}

TEST(LatheGeometry, TorusTwistTurnsEachCrossSection) {
    auto cs = MakeGrid(SCTYPE_TORUS, 17, 17);
    VortelTorusTwist(*cs, 1);
    for (int j = 0; j < 17; ++j) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cs->CP[0][j][k], cs->DP[0][j][k], 1e-12);   // no turn at the start of the ring
            EXPECT_NEAR(cs->CP[16][j][k], cs->DP[16][j][k], 1e-12);  // a whole turn at the seam
            // Half way round the ring the section is turned by half a turn about its centre: the start ring's
            // sections are circles, so each point lands where the opposite row was.
            EXPECT_NEAR(cs->CP[8][j][k], cs->DP[8][(j + 8) % 16][k], 1e-12) << "row " << j;
        }
    }
    for (int i = 0; i < 17; ++i) EXPECT_EQ(cs->CP[i][16], cs->CP[i][0]);  // the repeated row follows row 0
}

TEST(LatheGeometry, TorusTwistPutsAnAxisPointOnPlusX) {
    auto cs = MakeGrid(SCTYPE_TORUS, 17, 17);
    cs->DP[4][2] = {0, 0, cs->DP[4][2][2]};
    VortelTorusTwist(*cs, 1);
    EXPECT_EQ(cs->CP[4][2][1], 0);
    EXPECT_GT(cs->CP[4][2][0], 0);
}
