#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/settings_values.h"
#include "engine/smoothing.h"
#include "grid_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

void Select(TCS& cs, std::initializer_list<std::pair<int, int>> points) {
    for (const auto& [i, j] : points) cs.SP[i][j] = true;
    cs.Count = static_cast<int>(points.size());
}

bool SameGrid(const TCS& a, const TACP256& points) {
    for (int i = 0; i < a.CPMaxI; ++i)
        for (int j = 0; j < a.CPMaxJ; ++j)
            if (a.CP[i][j] != points[i][j]) return false;
    return true;
}

}  // namespace

// A bump of 0.5 in the middle of a flat, fully selected plane. Below radius 1 the point moves that fraction of the
// way to its radius-1 average; from radius 1 up it takes the average of that radius fully.
TEST(Smoothing, GaussRadiusBlendsOrWidens) {
    auto weights = [](double s) {  // centre, edge and corner weights of the Gauss kernel, unnormalised
        return std::array<double, 3>{1, std::exp(-1 / (2 * s * s)), std::exp(-2 / (2 * s * s))};
    };
    const struct {
        double radius;
        double centre, side;  // expected y of (2, 2) and of (1, 2)
    } cases[] = {
        {0, 0.5, 0},
        {0.5, 0.5 * 0.5 / (1 + 4 * weights(1)[1] + 4 * weights(1)[2]) + 0.25,
         0.5 * 0.5 * weights(1)[1] / (1 + 4 * weights(1)[1] + 4 * weights(1)[2])},
        {1.5, 0.5 / (1 + 4 * weights(1.5)[1] + 4 * weights(1.5)[2]),
         0.5 * weights(1.5)[1] / (1 + 4 * weights(1.5)[1] + 4 * weights(1.5)[2])},
    };
    for (const auto& c : cases) {
        ScopedValue radius(GaussRadius, c.radius);
        auto cs = MakeGrid(SCTYPE_PLANE, 5, 5, true);
        cs->CP[2][2][1] = 0.5;
        const TACP256 before = cs->CP;
        CSFIR(*cs, 0);
        EXPECT_NEAR(cs->CP[2][2][1], c.centre, 1e-12) << c.radius;
        EXPECT_NEAR(cs->CP[1][2][1], c.side, 1e-12) << c.radius;
        if (c.radius == 0) {
            EXPECT_TRUE(SameGrid(*cs, before));
        }
    }
}

TEST(Smoothing, NeighbourFlagsChooseTheDirections) {
    auto cs = MakeGrid(SCTYPE_PLANE, 5, 5, false);
    Select(*cs, {{1, 2}, {2, 2}, {3, 2}, {2, 3}});
    cs->RP[2][3] = true;  // a locked neighbour does not take part
    cs->CP[1][2][1] = 0.25;
    cs->CP[2][2][1] = 0.5;
    cs->CP[3][2][1] = 0.125;
    cs->CP[2][1][1] = 0.75;  // unselected column neighbour
    CSFIR(*cs, 1);
    // (2, 2): its row neighbours are usable, its column neighbours are not: the row entries 2, 4, 2 only.
    EXPECT_DOUBLE_EQ(cs->CP[2][2][1], (2 * 0.25 + 4 * 0.5 + 2 * 0.125) / 8);
    // (1, 2) and (3, 2) have an unselected neighbour on each side in both directions: they stay.
    EXPECT_EQ(cs->CP[1][2][1], 0.25);
    EXPECT_EQ(cs->CP[3][2][1], 0.125);
}

// A torus wraps across both seams; a plane repeats its border point in place of a missing neighbour.
TEST(Smoothing, SeamsWrapAndBordersRepeat) {
    auto torus = MakeGrid(SCTYPE_TORUS, 9, 9, true);
    const TACP256 before = torus->CP;
    CSFIR(*torus, 2);  // along the row: columns i - 1, i, i + 1
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(torus->CP[0][3][k], (before[7][3][k] + before[0][3][k] + before[1][3][k]) / 3);
    torus->CP = before;
    CSFIR(*torus, 3);  // along the column: rows j - 1, j, j + 1
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(torus->CP[4][0][k], (before[4][7][k] + before[4][0][k] + before[4][1][k]) / 3);

    auto plane = MakeGrid(SCTYPE_PLANE, 5, 5, true);
    const TACP256 flat = plane->CP;
    CSFIR(*plane, 2);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(plane->CP[0][2][k], (2 * flat[0][2][k] + flat[1][2][k]) / 3);
}

TEST(Smoothing, OneSelectedPointOnlyAveragesThePoles) {
    auto plane = MakeGrid(SCTYPE_PLANE, 5, 5, false);
    Select(*plane, {{2, 2}});
    plane->CP[2][2][1] = 0.5;
    const TACP256 planeBefore = plane->CP;
    CSFIR(*plane, 1);
    EXPECT_TRUE(SameGrid(*plane, planeBefore));

    auto sphere = MakeGrid(SCTYPE_SPHERE, 9, 9, false);
    Select(*sphere, {{2, 4}});
    sphere->CP[3][0] = {0.25, 0, -0.75};
    sphere->CP[5][8] = {0, -0.5, 0.75};
    TACP256 want = sphere->CP;
    for (int i = 0; i < 8; ++i) {
        want[i][0] = {0.25 / 8, 0, -0.75};
        want[i][8] = {0, -0.5 / 8, 0.75};
    }
    CSFIR(*sphere, 1);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(sphere->CP[i][0][k], want[i][0][k]) << i;
            EXPECT_DOUBLE_EQ(sphere->CP[i][8][k], want[i][8][k]) << i;
        }
    }
    EXPECT_EQ(sphere->CP[2][4], want[2][4]);
}

// Averaging a pole whose points already agree must not move it by rounding (eight times 0.1 divided by 8 is not
// 0.1), or every smoothing would creep the poles, locked ones included.
TEST(Smoothing, AgreeingPolesStayExactly) {
    auto sphere = MakeGrid(SCTYPE_SPHERE, 9, 9);
    for (int i = 0; i < 9; ++i) {
        sphere->CP[i][0] = {0.1, 0.2, -0.7};
        sphere->RP[i][0] = true;
    }
    CSFIR(*sphere, 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sphere->CP[i][0], (TDbl3D{0.1, 0.2, -0.7}));
}

// Kernel numbers other than 0..3 change nothing at all, not even the poles.
TEST(Smoothing, UnknownKernelIsANoOp) {
    auto sphere = MakeGrid(SCTYPE_SPHERE, 9, 9, true);
    sphere->CP[3][0] = {0.25, 0, -0.75};
    sphere->CP[4][4][0] += 0.25;
    const TACP256 before = sphere->CP;
    for (int kernel : {-1, 4, 1000}) {
        CSFIR(*sphere, kernel);
        EXPECT_TRUE(SameGrid(*sphere, before)) << kernel;
    }
}

TEST(Smoothing, EqDistance) {
    TPolyLine line;
    line.Count = 3;
    line.P[0] = {0, 0, 0};
    line.P[1] = {0.1, 0, 0};
    line.P[2] = {1, 0, 0};
    EqDistance(line);
    EXPECT_NEAR(line.P[1][0], 0.5, 1e-15);
    EXPECT_EQ(line.P[2], (TDbl3D{1, 0, 0}));

    // Round a corner: (0,0) -> (1,0) -> (1,1), with a doubled point; five points fall at steps of 0.5.
    TPolyLine bent;
    bent.Count = 5;
    bent.P[0] = {0, 0, 0};
    bent.P[1] = {0.9, 0, 0};
    bent.P[2] = {1, 0, 0};
    bent.P[3] = {1, 0, 0};
    bent.P[4] = {1, 1, 0};
    EqDistance(bent);
    const TDbl3D want[5] = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(bent.P[k][c], want[k][c], 1e-15) << k;

    TPolyLine two;
    two.Count = 2;
    two.P[0] = {0.3, 0.2, 0.1};
    two.P[1] = {0.5, 0.5, 0.5};
    EqDistance(two);
    EXPECT_EQ(two.P[0], (TDbl3D{0.3, 0.2, 0.1}));
    EXPECT_EQ(two.P[1], (TDbl3D{0.5, 0.5, 0.5}));
}

// A polyline whose points all coincide has no spacing to even out: it stays as it is, with no NaN.
TEST(Smoothing, EqDistanceOfZeroLengthLeavesThePolyline) {
    TPolyLine line;
    line.Count = 4;
    for (int k = 0; k < 4; ++k) line.P[k] = {0.25, -0.5, 0.125};
    EqDistance(line);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(line.P[k], (TDbl3D{0.25, -0.5, 0.125}));
}
