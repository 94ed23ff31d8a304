#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/shapes.h"

using namespace vortel;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-12;

double Radius(const TDbl3D& p) { return std::hypot(p[0], p[1]); }

// Stands in for the lathe pane: the profile map of a meridian along an axis (radial scale 1), the links, and the
// edit pipeline without the pane's own sculpt-type fix-ups.
class StubLathe : public ShapeHost {
public:
    StubLathe(const TCS& cs, int side) : side(side), columns(cs.CPMaxI) { linked.fill(true); }
    int32_t ShapeSide() const override { return side; }
    bool ShapeLinked(int32_t i) const override { return linked[i]; }
    TDbl2D ShapeD3ToD2(const TDbl3D& P) const override { return {Radius(P), -P[2]}; }
    TDbl3D ShapeD2ToD3(const TDbl2D& d, const TDbl3D& P) const override {
        const double a = std::fabs(d[0]), r = Radius(P);
        if (r > 0) return {P[0] / r * a, P[1] / r * a, -d[1]};
        const double azimuth = 2 * kPi * side / (columns - 1);
        return {std::cos(azimuth) * a, std::sin(azimuth) * a, -d[1]};
    }
    void ShapeEditAfter(TCS& cs) override {
        CSCheckPos(cs);
        CSGetCount(cs);
        ++pipelineRuns;
    }
    int side;
    int columns;
    std::array<bool, kGridCapacity> linked{};
    int pipelineRuns = 0;
};

// The settings the shapes read; every test starts from the defaults and leaves them behind.
class Shapes : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Crystallized = false;
        RearrangeType = 1;
    }
    static std::unique_ptr<TCS> Grid(TScType type, int I, int J) {
        auto cs = std::make_unique<TCS>();
        EXPECT_TRUE(CSInit(*cs, type, I, J));
        CSBackup(*cs);
        return cs;
    }
};

void ExpectNear(const TDbl3D& got, const TDbl3D& want, double eps = kEps) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], eps) << "component " << k;
}

TDbl3D Vertex(double r, int s, int k, double z) {
    return {r * std::cos(2 * kPi * s / k), r * std::sin(2 * kPi * s / k), z};
}

TEST(PolySideTableTest, EveryRowFillsItsRingAndMatchesTheSpreadForPowerOfTwoRings) {
    for (int L = 0; L <= 8; ++L)
        for (int k = 0; k <= 8; ++k) {
            SCOPED_TRACE(testing::Message() << "L " << L << " k " << k);
            int sum = 0;
            for (int s = 0; s < 8; ++s) {
                const int v = PolySideTable[L][k][s];
                EXPECT_GE(v, 0);
                if (s >= k) {
                    EXPECT_EQ(v, 0);
                }
                sum += v;
            }
            if (L < 2 || k < 3) {
                EXPECT_EQ(sum, 0);
                continue;
            }
            EXPECT_EQ(sum, 1 << L);
            const auto sides = PolySides((1 << L) + 1, k);
            for (int s = 0; s < 8; ++s) EXPECT_EQ(sides[s], PolySideTable[L][k][s]);
        }
}

TEST(PolySideTableTest, SidesSpreadOverTheRealIntervalsOfAnyRing) {
    for (int points = 2; points <= 257; ++points)
        for (int k = 3; k <= 8; ++k) {
            const auto sides = PolySides(points, k);
            int sum = 0;
            for (int s = 0; s < 8; ++s) {
                EXPECT_GE(sides[s], 0);
                if (s >= k) {
                    EXPECT_EQ(sides[s], 0);
                }
                sum += sides[s];
            }
            EXPECT_EQ(sum, points - 1) << points << " points, " << k << " sides";
        }
    EXPECT_EQ(PolySides(20, 3), (std::array<int32_t, 8>{7, 5, 7}));     // L = 4: 6 4 6 scaled to 19
    EXPECT_EQ(PolySides(50, 3), (std::array<int32_t, 8>{15, 19, 15}));   // L = 6: 20 24 20 scaled to 49
    EXPECT_EQ(PolySides(33, 2), (std::array<int32_t, 8>{}));
}

TEST_F(Shapes, PrismAndOctagonPutTheirCornersOnTheTablesColumns) {
    auto cs = Grid(SCTYPE_CYLINDER, 33, 9);
    StubLathe lathe(*cs, 8);
    ShapeI(*cs, 3, true, lathe);
    EXPECT_EQ(lathe.pipelineRuns, 1);
    const double z = cs->CP[0][4][2];
    ExpectNear(cs->CP[0][4], Vertex(0.75, 0, 3, z));  // the first corner on +x
    ExpectNear(cs->CP[12][4], Vertex(0.75, 1, 3, z));
    ExpectNear(cs->CP[20][4], Vertex(0.75, 2, 3, z));
    const TDbl3D a = Vertex(0.75, 0, 3, z), b = Vertex(0.75, 1, 3, z);
    ExpectNear(cs->CP[6][4], {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, z});
    EXPECT_EQ(cs->CP[32][4], cs->CP[0][4]);

    ShapeI(*cs, 8, true, lathe);
    for (int s = 0; s < 8; ++s) ExpectNear(cs->CP[4 * s][4], Vertex(0.75, s, 8, z));
}

TEST_F(Shapes, CrystallizedStacksEverySidesColumnsOnItsFirstCorner) {
    for (int mode = 0; mode < 2; ++mode) {
        Crystallized = mode == 0;
        RearrangeType = mode == 0 ? 1 : 2;
        auto cs = Grid(SCTYPE_CYLINDER, 33, 9);
        StubLathe lathe(*cs, 8);
        ShapeI(*cs, 3, true, lathe);
        std::set<TDbl3D> row;
        for (int i = 0; i < 33; ++i) row.insert(cs->CP[i][4]);
        EXPECT_EQ(row.size(), 3u);
        EXPECT_EQ(cs->CP[11][4], cs->CP[0][4]);
        EXPECT_EQ(cs->CP[19][4], cs->CP[12][4]);
        EXPECT_EQ(cs->CP[31][4], cs->CP[20][4]);
    }
}

// Sizes whose column intervals are no power of two: the sides are spread over the real intervals, every column
// lands on the polygon, each side starts on its corner, and nothing beyond the grid is written.
TEST_F(Shapes, PolygonsStayInsideGridsOfAnySize) {
    for (int I : {6, 20, 50, 100, 129}) {
        for (int k = 3; k <= 8; ++k) {
            SCOPED_TRACE(testing::Message() << I << " columns, " << k << " sides");
            auto cs = Grid(SCTYPE_SPHERE, I, 9);
            for (int j = 0; j < 9; ++j) cs->CP[I][j] = {9, 9, 9};  // beyond the grid, inside the capacity
            StubLathe lathe(*cs, (I - 1) / 4);
            ShapeI(*cs, k, true, lathe);
            const double r = 0.75, z = cs->CP[0][4][2];
            const auto sides = PolySides(I, k);
            int start = 0;
            for (int s = 0; s < k; ++s) {
                if (sides[s] > 0) ExpectNear(cs->CP[start][4], Vertex(r, s, k, z));
                const TDbl3D a = Vertex(r, s, k, z), b = Vertex(r, s + 1, k, z);
                for (int i = start; i < start + sides[s]; ++i) {
                    // On the segment a-b: collinear and between the ends.
                    const TDbl3D& p = cs->CP[i][4];
                    const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
                    const double dot = (b[0] - a[0]) * (p[0] - a[0]) + (b[1] - a[1]) * (p[1] - a[1]);
                    const double len2 = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
                    EXPECT_NEAR(cross, 0, kEps);
                    EXPECT_GE(dot, -kEps);
                    EXPECT_LE(dot, len2 + kEps);
                }
                start += sides[s];
            }
            EXPECT_EQ(start, I - 1);
            EXPECT_EQ(cs->CP[I - 1][4], cs->CP[0][4]);
            for (int j = 0; j < 9; ++j) EXPECT_EQ(cs->CP[I][j], (TDbl3D{9, 9, 9}));
        }
    }
}

TEST_F(Shapes, CylinderShapesOnlyTheSelectedRowsAndCollapsesRowsOnTheAxis) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    for (int j : {5, 6}) cs->CP[3][j] = {cs->CP[3][j][0] * 1.1, cs->CP[3][j][1] * 1.1, cs->CP[3][j][2]};
    cs->CP[0][20] = {0, 0, 0.1};  // column 0 on the axis at row 20
    const TDbl3D bent6 = cs->CP[3][6];
    StubLathe lathe(*cs, 8);

    cs->SP[8][5] = true;
    CSGetCount(*cs);
    ShapeI(*cs, 0, false, lathe);
    EXPECT_NEAR(Radius(cs->CP[3][5]), Radius(cs->CP[0][5]), kEps);
    EXPECT_EQ(cs->CP[3][6], bent6);  // not selected on the current meridian
    EXPECT_NE(Radius(cs->CP[5][20]), 0.0);

    cs->SP[8][5] = false;
    cs->RP[7][6] = true;
    const TDbl3D locked = cs->CP[7][6];
    CSGetCount(*cs);
    ShapeI(*cs, 0, false, lathe);  // nothing selected: every row
    EXPECT_NEAR(Radius(cs->CP[3][6]), Radius(cs->CP[0][6]), kEps);
    EXPECT_EQ(cs->CP[7][6], locked);
    for (int i = 0; i < 33; ++i) ExpectNear(cs->CP[i][20], {0, 0, 0.1});
}

TEST_F(Shapes, TorusRingsRebuildTheStartTorusAndItsPolygons) {
    auto start = Grid(SCTYPE_TORUS, 33, 33);
    auto cs = Grid(SCTYPE_TORUS, 33, 33);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j) cs->CP[i][j][2] *= 0.5;  // squashed rings; column 0 keeps its equators
    StubLathe lathe(*cs, 8);
    ShapeITorus(*cs, 0, lathe);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j) ExpectNear(cs->CP[i][j], start->CP[i][j]);

    ShapeITorus(*cs, 4, lathe);  // r = 0.3, R = 0.6: a square tube, 8 rows a side
    const double phi = 2 * kPi * 5 / 32;
    const double rho[4] = {0.3, 0.6, 0.9, 0.6}, z[4] = {0, -0.3, 0, 0.3};
    for (int s = 0; s < 4; ++s) ExpectNear(cs->CP[5][8 * s], {rho[s] * std::cos(phi), rho[s] * std::sin(phi), z[s]});
    ExpectNear(cs->CP[5][4], {0.45 * std::cos(phi), 0.45 * std::sin(phi), -0.15});
    EXPECT_EQ(cs->CP[5][32], cs->CP[5][0]);
}

TEST_F(Shapes, TorusPolygonsOnRowCountsThatAreNoPowerOfTwo) {
    auto cs = Grid(SCTYPE_TORUS, 9, 20);
    cs->CP[0][0] = {0.3, 0, 0};  // the equators that size the rings (row 9 is the middle row)
    cs->CP[0][9] = {0.9, 0, 0};
    for (int i = 0; i < 9; ++i) cs->CP[i][20] = {9, 9, 9};
    StubLathe lathe(*cs, 2);
    ShapeITorus(*cs, 3, lathe);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cs->CP[i][20], (TDbl3D{9, 9, 9}));
        EXPECT_EQ(cs->CP[i][19], cs->CP[i][0]);
    }
    // Sides of 7, 5 and 7 rows: the corners at rows 0, 7 and 12.
    const double R = 0.6, r = 0.3;
    for (auto [row, s] : {std::pair{0, 0}, std::pair{7, 1}, std::pair{12, 2}}) {
        const double t = 2 * kPi * s / 3;
        ExpectNear(cs->CP[0][row], {R - r * std::cos(t), 0, -r * std::sin(t)});
    }
}

TEST_F(Shapes, BallPutsTheEquatorAtTheRimRadiusAndThePolesOnTheAxis) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 0, lathe);
    for (int i = 0; i < 33; ++i) {
        EXPECT_NEAR(Radius(cs->CP[i][16]), 0.75, kEps);
        EXPECT_NEAR(cs->CP[i][16][2], 0, kEps);
        ExpectNear(cs->CP[i][0], {0, 0, -0.75});
        ExpectNear(cs->CP[i][32], {0, 0, 0.75});
    }
    EXPECT_EQ(lathe.pipelineRuns, 1);
}

TEST_F(Shapes, CapIsAFlatDiscUnderADome) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 1, lathe);
    for (int j = 0; j <= 8; ++j) {
        EXPECT_NEAR(Radius(cs->CP[3][j]), j * 0.75 / 8, kEps);
        EXPECT_NEAR(cs->CP[3][j][2], 0, kEps);
    }
    const double f = (12.0 / 24 + 1) * kPi / 2;  // row 20
    EXPECT_NEAR(Radius(cs->CP[3][20]), 0.75 * std::sin(f), kEps);
    EXPECT_NEAR(cs->CP[3][20][2], -0.75 * std::cos(f), kEps);
    ExpectNear(cs->CP[3][32], {0, 0, 0.75});
}

TEST_F(Shapes, ConeBaseLiesOnTheRangesFloorWhateverTheSize) {
    for (int J : {33, 17, 9}) {
        auto cs = Grid(SCTYPE_SPHERE, 33, J);
        StubLathe lathe(*cs, 8);
        ShapeJ(*cs, 2, lathe);
        for (int i = 0; i < 33; ++i) {
            for (int j = 0; j <= CapRows; ++j) {
                EXPECT_EQ(cs->CP[i][j][2], kCoordMin);  // profile y = 1, z = -1, clamped
                EXPECT_NEAR(Radius(cs->CP[i][j]), j * 0.75 / CapRows, kEps);
            }
            ExpectNear(cs->CP[i][J - 1], {0, 0, kCoordMax});  // the apex
        }
    }
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 2, lathe);
    EXPECT_NEAR(Radius(cs->CP[5][20]), 0.375, kEps);  // halfway up the slope
    EXPECT_NEAR(cs->CP[5][20][2], 0, kEps);
}

// Each rim point moves to the 45-degree point of the quarter circle that rounds its corner: on the start sphere the
// corners are (0.75, +-0.75) and their neighbours lie 0.09375 away, so the circle's radius is 0.09375.
TEST_F(Shapes, BevelRoundsBothRimsWithTheNeighboursRadius) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    auto start = Grid(SCTYPE_SPHERE, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 3, lathe);
    const double radius = 0.09375, centre = 0.75 - radius;
    for (int i = 0; i < 33; ++i) {
        for (auto [row, sign] : {std::pair{24, 1.0}, std::pair{8, -1.0}}) {
            const TDbl3D& p = cs->CP[i][row];
            EXPECT_NEAR(Radius(p), centre + radius / std::numbers::sqrt2, kEps);
            EXPECT_NEAR(p[2], sign * (centre + radius / std::numbers::sqrt2), kEps);
            EXPECT_NEAR(std::hypot(Radius(p) - centre, p[2] - sign * centre), radius, kEps);
        }
        for (int j = 0; j < 33; ++j)
            if (j != 8 && j != 24) {
                EXPECT_EQ(cs->CP[i][j], start->CP[i][j]);
            }
    }
}

TEST_F(Shapes, FreeMeridiansAndRowsLockedOnTheCurrentMeridianKeepTheirProfile) {
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        auto cs = Grid(SCTYPE_SPHERE, 33, 33);
        auto start = Grid(SCTYPE_SPHERE, 33, 33);
        StubLathe lathe(*cs, 8);
        lathe.linked[3] = false;
        lathe.linked[8] = false;  // the current meridian itself may be free
        cs->RP[8][10] = true;
        cs->RP[8][24] = true;
        ShapeJ(*cs, type, lathe);
        bool changed = false;
        for (int j = 1; j < 32; ++j) {  // the poles are points shared by every meridian
            EXPECT_EQ(cs->CP[3][j], start->CP[3][j]);
            EXPECT_EQ(cs->CP[8][j], start->CP[8][j]);
            changed |= cs->CP[5][j] != start->CP[5][j];
        }
        EXPECT_TRUE(changed);
        for (int i = 0; i < 33; ++i) {
            EXPECT_EQ(cs->CP[i][10], start->CP[i][10]);
            EXPECT_EQ(cs->CP[i][24], start->CP[i][24]);
        }
    }
}

TEST_F(Shapes, FillPillarBuildsTheSquareAndHonoursOnlyCapAndEdgeLocks) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    cs->RP[3][12] = true;  // wall: moved all the same
    cs->RP[3][4] = true;   // cap: kept
    cs->RP[8][8] = true;   // corner: written all the same
    cs->RP[3][24] = true;  // edge of the top rim: kept
    const TDbl3D cap = cs->CP[3][4], edge = cs->CP[3][24];
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 4, lathe);
    const double x[5] = {kCoordMax, kCoordMin, kCoordMin, kCoordMax, kCoordMax};
    const double y[5] = {kCoordMax, kCoordMax, kCoordMin, kCoordMin, kCoordMax};
    for (int e = 0; e <= 4; ++e) {
        EXPECT_EQ(cs->CP[8 * e][24], (TDbl3D{x[e], y[e], kCoordMax}));
        EXPECT_EQ(cs->CP[8 * e][8], (TDbl3D{x[e], y[e], kCoordMin}));
    }
    ExpectNear(cs->CP[4][8], {(kCoordMax + kCoordMin) / 2, kCoordMax, kCoordMin});  // halfway along the edge
    EXPECT_EQ(cs->CP[3][4], cap);
    EXPECT_EQ(cs->CP[3][24], edge);
    const TDbl3D &rim = cs->CP[3][8], &top = cs->CP[3][24];  // the wall runs straight between the rims
    ExpectNear(cs->CP[3][12], {(12 * rim[0] + 4 * top[0]) / 16, (12 * rim[1] + 4 * top[1]) / 16,
                               (12 * rim[2] + 4 * top[2]) / 16});
    ExpectNear(cs->CP[5][4], {cs->CP[5][8][0] / 2, cs->CP[5][8][1] / 2, kCoordMin});  // a flat cap
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(cs->CP[i][0], (TDbl3D{0, 0, kCoordMin}));
        EXPECT_EQ(cs->CP[i][32], (TDbl3D{0, 0, kCoordMax}));
    }
}

// Column counts that are no multiple of four: the square's sides take the real intervals, so every rim column lies
// on the square (none keeps the old round shape).
TEST_F(Shapes, FillPillarSpreadsTheSquareOverAnyColumnCount) {
    for (int I : {35, 34, 7}) {
        auto cs = Grid(SCTYPE_SPHERE, I, 17);
        CSFillPillar(*cs);
        std::set<TDbl3D> rim;
        for (int i = 0; i < I; ++i) {
            const TDbl3D& p = cs->CP[i][CapRows];
            const bool onSquare = std::fabs(p[0] - kCoordMax) < kEps || std::fabs(p[0] - kCoordMin) < kEps ||
                                  std::fabs(p[1] - kCoordMax) < kEps || std::fabs(p[1] - kCoordMin) < kEps;
            EXPECT_TRUE(onSquare) << I << " columns, column " << i;
            rim.insert(p);
        }
        EXPECT_EQ(rim.size(), size_t(I - 1)) << I << " columns";  // all distinct but the seam
    }
}

TEST_F(Shapes, FFX2FitsTheParabolaAndFallsBackOnEqualSquares) {
    struct Case {
        double x1, z1, x2, z2, A, B;
    } cases[] = {
        {1, 2, 1, 5, 0, 2},   // equal abscissae
        {-1, 3, 1, 7, 0, 3},  // equal squares
        {1, 3, 2, 6, 1, 2},   // z = x^2 + 2
        {0.375, -0.75, 0.75, -0.75, 0, -0.75},
    };
    for (const Case& c : cases) {
        double A = -9, B = -9;
        FFX2(A, B, c.x1, c.z1, c.x2, c.z2);
        EXPECT_DOUBLE_EQ(A, c.A);
        EXPECT_DOUBLE_EQ(B, c.B);
    }
}

// On a grid too small for a cushion nothing is shaped, and the grid is not turned either.
TEST_F(Shapes, CushionOnTooFewRowsLeavesTheGridAlone) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 5);
    auto start = Grid(SCTYPE_SPHERE, 33, 5);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 5, lathe);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[i][j], start->CP[i][j]);
    EXPECT_FALSE(ShpereCushion(*cs, 33));  // no such column
    EXPECT_FALSE(ShpereCushion(*cs, 8));
}

TEST_F(Shapes, CushionPinchesTheSeamAlongTheCurrentMeridian) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 5, lathe);
    // Column 0 of the cushion, its fin along +x, now lies on the current meridian 8; q2 = 8 rows of fin with
    // r0 = 0.75 and the parabola through rows 8 and 4 flat at z = -0.75.
    for (int m = 0; m <= 8; ++m) ExpectNear(cs->CP[8][m], {m * 0.75 / 8, 0, -0.75});
    ExpectNear(cs->CP[8][16], {0.75, 0, 0});
    // A quarter turn on, the pillow reaches its full width in y at the equator.
    ExpectNear(cs->CP[16][16], {0, 1, 0});
    ExpectNear(cs->CP[16][4], {0, 0, -0.75});
    ExpectNear(cs->CP[8][32], {0, 0, 0.75});
    EXPECT_EQ(cs->CP[32][16], cs->CP[0][16]);
}

// With an odd number of row intervals the upper body reaches down to the row above the middle, so no ring of the
// old shape is left in the pillow.
TEST_F(Shapes, CushionOnAnOddRowCountLeavesNoOldRow) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 34);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 5, lathe);
    ExpectNear(cs->CP[16][16], {0, 1, cs->CP[16][16][2]});
    ExpectNear(cs->CP[16][17], {0, 1, cs->CP[16][17][2]});
}

TEST_F(Shapes, TorusBallRebuildsTheStartTorusPerMeridian) {
    auto start = Grid(SCTYPE_TORUS, 33, 33);
    auto cs = Grid(SCTYPE_TORUS, 33, 33);
    for (int j = 1; j < 32; ++j)
        if (j != 16) cs->CP[4][j][2] *= 0.5;
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 0, lathe);
    for (int j = 0; j < 33; ++j) ExpectNear(cs->CP[4][j], start->CP[4][j]);
}

TEST_F(Shapes, TorusCapAndConeStandOnAFlatBase) {
    auto cs = Grid(SCTYPE_TORUS, 33, 33);
    StubLathe lathe(*cs, 8);
    ShapeJ(*cs, 1, lathe);
    for (int j = 0; j <= 16; ++j) {
        EXPECT_NEAR(Radius(cs->CP[8][j]), 0.3 + 0.6 * j / 16, kEps);
        EXPECT_NEAR(cs->CP[8][j][2], 0, kEps);
    }
    EXPECT_GT(cs->CP[8][20][2], 0);  // then the upper half of the circle
}

// The cone's falling side spreads over the rows really left, so it ends on the inner base corner and never passes
// it, whatever the row count.
TEST_F(Shapes, TorusConeEndsOnTheInnerCornerForAnyRowCount) {
    for (int J : {33, 32, 31, 34}) {
        SCOPED_TRACE(J);
        auto cs = Grid(SCTYPE_TORUS, 17, J);
        const int mid = (J - 1) / 2, h = mid / 2, down = J - 1 - mid - h;
        const double inner = Radius(cs->CP[0][0]), outer = Radius(cs->CP[0][mid]);
        const double c = (inner + outer) / 2, r = (outer - inner) / 2;
        StubLathe lathe(*cs, 4);
        ShapeJ(*cs, 2, lathe);
        ExpectNear(cs->CP[0][mid + h], {c, 0, kCoordMax});  // the apex
        for (int j = 0; j < J; ++j) {
            EXPECT_GE(Radius(cs->CP[0][j]), c - r - kEps);
            EXPECT_LE(Radius(cs->CP[0][j]), c + r + kEps);
        }
        ExpectNear(cs->CP[0][J - 2], {c - r + r / down, 0, -1 + 2.0 / down});
    }
}

}  // namespace
