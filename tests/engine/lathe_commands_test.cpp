/*
 * Drives the lathe pane's edit commands on small test grids and checks the points they leave
 * behind. Each test builds a grid with MakeGrid and takes it up in a pane with MakeLathe. It then
 * marks rows of the pane's current meridian column in SP, sometimes locking rows in RP, and runs
 * one command. CP is then compared either with DP, which the tests treat as the state before the
 * command, or with profile points worked out by hand in the meridian's (radius, -z) plane. Edits
 * made on the current meridian reach every linked meridian at that meridian's own azimuth, and
 * SideMD unlinks one so a test can check it is left alone.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/settings_values.h"
#include "lathe_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

constexpr double kPi = std::numbers::pi;

// The current meridian's point of row j as a profile point.
TDbl2D Profile(const TestLathe& pane, const TCS& CS, int j) { return pane.D3ToD2(CS.CP[pane.CrSide][j]); }

// Writes the same point into CP and DP so it becomes part of the baseline, which both the commands
// and the CP-against-DP checks start from. The old DP point is handed to D2ToD3 as the reference
// the profile point is placed against.
void SetProfile(const TestLathe& pane, TCS& CS, int j, double x, double y) {
    CS.CP[pane.CrSide][j] = CS.DP[pane.CrSide][j] = pane.D2ToD3(TDbl2D{x, y}, CS.DP[pane.CrSide][j]);
}

void ExpectProfile(const TestLathe& pane, const TCS& CS, int j, double x, double y, double tolerance = 1e-12) {
    const TDbl2D p = Profile(pane, CS, j);
    EXPECT_NEAR(p[0], x, tolerance) << "row " << j;
    EXPECT_NEAR(p[1], y, tolerance) << "row " << j;
}

// Adds to any marks already set rather than replacing them, then calls CSGetCount so the grid's
// selection count agrees with SP before a command runs.
void Select(TCS& CS, int i, std::initializer_list<int> rows) {
    for (int j : rows) CS.SP[i][j] = true;
    CSGetCount(CS);
}

// ---- Smooth and Magnet ----

TEST(LatheSmooth, OnlyTheCurrentMeridianIsSmoothedAndLinkedOnesFollow) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);  // wall rows 2 .. 6 at radius 0.75
    auto pane = MakeLathe(*cs);
    ASSERT_EQ(pane->CrSide, 2);
    // Pulls row 4 of every column in to radius 0.5 at the column's own azimuth, giving the
    // smoothing a dip to flatten between rows at 0.75.
    for (int i = 0; i < 9; ++i) {
        const double t = 2 * kPi * i / 8;
        cs->CP[i][4] = TDbl3D{std::cos(t) * 0.5, std::sin(t) * 0.5, 0};  // a groove round the equator
    }
    // Copies the groove into DP so it counts as the committed state the command starts from.
    cs->DP = cs->CP;
    // SideMD toggles the link of the current meridian, so meridian 6 is made free before the
    // current side is set back to 2.
    pane->CrSide = 6;
    pane->SideMD();  // meridian 6 is free
    pane->CrSide = 2;
    for (int i : {2, 5, 6}) Select(*cs, i, {3, 4, 5});
    const TDbl3D free = cs->CP[6][4];

    // With a window of 3, row 4 becomes the mean of rows 3, 4 and 5, which is (0.75 + 0.5 + 0.75)
    // / 3 = 2/3, while each point keeps its azimuth.
    EXPECT_TRUE(pane->EditSmooth(*cs, 3));  // vertical moving average
    const double r = (0.75 + 0.5 + 0.75) / 3;
    for (int i = 0; i < 9; ++i) {
        if (i == 6) continue;
        EXPECT_NEAR(AxisRadius(cs->CP[i][4]), r, 1e-12) << "column " << i;
        EXPECT_NEAR(std::remainder(Azimuth(cs->CP[i][4]) - ColumnAzimuth(*cs, i), 2 * kPi), 0, 1e-12);
    }
    // The free meridian 6 keeps its groove exactly, even though its rows 3 .. 5 were selected too.
    ExpectNear3D(cs->CP[6][4], free, 0);
    EXPECT_NEAR(AxisRadius(cs->CP[5][3]), 0.75, 1e-12);  // rows without both neighbours selected stay
}

TEST(LatheMagnet, SelectedRowsLandOnThePivotEachAtItsOwnAzimuth) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);
    auto pane = MakeLathe(*cs);
    // Profile y is minus z, so the pivot (0.4, -0.2) puts every landed point at radius 0.4 and z =
    // 0.2.
    cs->R0.rp = TDbl2D{0.4, -0.2};
    cs->R1.rp = TDbl2D{0.9, 0.9};  // the committed frame's pivot counts, not the current one
    Select(*cs, 2, {3, 4, 5});
    // Row 5 is both selected and locked, so only rows 3 and 4 move.
    cs->RP[2][5] = true;
    const TDbl3D locked = cs->CP[2][5], unselected = cs->CP[2][6];
    EXPECT_TRUE(pane->EditMagnet(*cs));
    for (int j : {3, 4}) {
        ExpectProfile(*pane, *cs, j, 0.4, -0.2);
        for (int i : {0, 1, 5}) {
            EXPECT_NEAR(AxisRadius(cs->CP[i][j]), 0.4, 1e-12);
            EXPECT_NEAR(cs->CP[i][j][2], 0.2, 1e-12);
            EXPECT_NEAR(std::remainder(Azimuth(cs->CP[i][j]) - ColumnAzimuth(*cs, i), 2 * kPi), 0, 1e-12);
        }
    }
    ExpectNear3D(cs->CP[2][5], locked, 0);
    ExpectNear3D(cs->CP[2][6], unselected, 0);
}

// ---- Twist ----

TEST(LatheTwist, EnablingFollowsTheSculptType) {
    auto pane = NewPane<TestLathe>();
    struct Case {
        TScType type;
        bool can;
    };
    // EditTwistCanV decides from the sculpt type alone and EditTwistCanE from a grid of that type;
    // the two must agree, and the plane is the only type refused.
    for (const Case& c : {Case{SCTYPE_SPHERE, true}, Case{SCTYPE_TORUS, true}, Case{SCTYPE_CYLINDER, true},
                          Case{SCTYPE_PLANE, false}}) {
        auto cs = MakeGrid(c.type, 9, 9);
        EXPECT_EQ(pane->EditTwistCanV(c.type), c.can) << int(c.type);
        EXPECT_EQ(pane->EditTwistCanE(*cs), c.can) << int(c.type);
    }
}

TEST(LatheTwist, PlaneAnswersFalseAndChangesNothing) {
    auto cs = MakeGrid(SCTYPE_PLANE, 9, 9, true);
    auto pane = MakeLathe(*cs);
    EXPECT_FALSE(pane->EditTwist(*cs, 1));
    // Comparing the whole CP and DP arrays shows the refused twist wrote nothing.
    EXPECT_TRUE(cs->CP == cs->DP);
}

// The azimuth a row of column 1 has turned by, in degrees (positive = clockwise seen from +z).
double TurnOfRow(const TCS& CS, int j) {
    // std::remainder wraps the azimuth difference into [-pi, pi], so a small turn across the
    // -pi/pi cut is not read as nearly a full turn; the sign flip makes clockwise positive.
    return -std::remainder(Azimuth(CS.CP[1][j]) - Azimuth(CS.DP[1][j]), 2 * kPi) * 180 / kPi;
}

TEST(LatheTwist, SphereTwistsTheSelectedRowRangeOrTheWholeGrid) {
    ScopedValue degree(TwistDegreeF, 60.0);
    {
        auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);
        auto pane = MakeLathe(*cs);
        // Only the two ends of the range are marked, and the rows between them are twisted as part
        // of the range without being selected.
        Select(*cs, 2, {3, 6});
        EXPECT_TRUE(pane->EditTwist(*cs, 1));
        // Rows 3 .. 6 make four steps of 15 degrees: row 6 and above stay, row 2 turns as far as row 3.
        for (auto [j, turn] : {std::pair{7, 0.0}, {6, 0.0}, {5, 15.0}, {4, 30.0}, {3, 45.0}, {2, 45.0}})
            EXPECT_NEAR(TurnOfRow(*cs, j), turn, 1e-9) << "row " << j;
    }
    {
        auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);
        auto pane = MakeLathe(*cs);
        // With one row marked there is no range, so the twist spans the whole grid. Direction -1
        // turns anticlockwise, and row j turns by (8 - j) steps of 60/9 degrees, so row 8 stays
        // and row 1 turns seven steps.
        Select(*cs, 2, {4});
        EXPECT_TRUE(pane->EditTwist(*cs, -1));
        // One selected row: all nine rows, steps of -60/9 degrees from the top down.
        for (auto [j, turn] : {std::pair{7, -60.0 / 9}, {4, -4 * 60.0 / 9}, {1, -7 * 60.0 / 9}})
            EXPECT_NEAR(TurnOfRow(*cs, j), turn, 1e-9) << "row " << j;
    }
}

TEST(LatheTwist, TorusTurnsItsCrossSections) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 9);
    auto pane = MakeLathe(*cs);
    // Column 4 is halfway round the 9-column ring; its row 0 starts on the inner side, 0.3 from
    // the axis.
    ASSERT_NEAR(AxisRadius(cs->CP[4][0]), 0.3, 1e-12);
    EXPECT_TRUE(pane->EditTwist(*cs, 1));
    // Halfway round the ring the cross-section has made half a turn: the inner equator became the outer one.
    EXPECT_NEAR(AxisRadius(cs->CP[4][0]), 0.9, 1e-12);
    // Column 0 starts the ring and is not turned, and row 8 keeps repeating row 0 after the twist.
    ExpectNear3D(cs->CP[0][3], cs->DP[0][3]);
    ExpectNear3D(cs->CP[4][8], cs->CP[4][0], 0);
}

// ---- Equal Intervals and Equal Distance ----

TEST(LatheEqualIntervals, EnablingNeedsThreeRowsOrOneArcOfARing) {
    auto pane = NewPane<TestLathe>();
    struct Case {
        TScType type;
        std::vector<int> rows;
        bool can;
    };
    const std::vector<int> whole = [] {
        std::vector<int> v;
        for (int j = 0; j < 9; ++j) v.push_back(j);
        return v;
    }();
    // Outside the torus, two marks are too few and three are enough, in any order. On a torus the
    // marks must form one run of three or more rows. Row 8 repeats row 0, so {7, 0, 8, 1} is a
    // single arc across the seam, while {1, 2, 4, 5} is two arcs.
    for (const Case& c : {Case{SCTYPE_SPHERE, {3, 5}, false}, Case{SCTYPE_SPHERE, {1, 3, 5}, true},
                          Case{SCTYPE_PLANE, {0, 8, 4}, true}, Case{SCTYPE_CYLINDER, {2}, false},
                          Case{SCTYPE_TORUS, whole, true}, Case{SCTYPE_TORUS, {1, 2, 3}, true},
                          Case{SCTYPE_TORUS, {7, 0, 8, 1}, true}, Case{SCTYPE_TORUS, {1, 2, 4, 5}, false},
                          Case{SCTYPE_TORUS, {1, 2}, false}}) {
        auto cs = MakeGrid(c.type, 9, 9);
        pane->Init(*cs);
        for (int j : c.rows) cs->SP[2][j] = true;
        EXPECT_EQ(pane->EditEQLineCan(*cs), c.can) << int(c.type) << " with " << c.rows.size() << " rows";
        // Both commands share the same enabling rule.
        EXPECT_EQ(pane->EditEQDistCan(*cs), c.can);
    }
}

TEST(LatheEqualIntervals, SelectedRowsSpreadOnTheLineBetweenFirstAndLast) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 13);  // column 2; caps of 4 rows
    auto pane = MakeLathe(*cs);
    // Rows 2 and 10, the first and last marks, sit at profile points (0.375, 0.75) and (0.375,
    // -0.75).
    Select(*cs, 2, {2, 5, 6, 10});
    std::vector<TDbl2D> before;
    for (int j = 0; j < 13; ++j) before.push_back(Profile(*pane, *cs, j));
    // Selected rows are spread by their order in the selection, not by row number. Three equal
    // steps along the line give y = 0.75, 0.25, -0.25 and -0.75, so rows 5 and 6 take 0.25 and
    // -0.25 while the unselected rows 7 .. 9 stay.
    EXPECT_TRUE(pane->EditEQLine(*cs));
    ExpectProfile(*pane, *cs, 5, 0.375, 0.25);
    ExpectProfile(*pane, *cs, 6, 0.375, -0.25);
    for (int j : {2, 3, 4, 7, 8, 9, 10}) ExpectProfile(*pane, *cs, j, before[j][0], before[j][1]);
    EXPECT_NEAR(cs->CP[5][5][2], -0.25, 1e-12);  // linked meridians follow

    // A locked row keeps its place but still takes its step.
    auto locked = MakeGrid(SCTYPE_SPHERE, 9, 13);
    auto pane2 = MakeLathe(*locked);
    Select(*locked, 2, {2, 5, 6, 10});
    // The locked row 5 still occupies the second slot, so row 6 keeps the third slot at -0.25
    // rather than moving up.
    locked->RP[2][5] = true;
    EXPECT_TRUE(pane2->EditEQLine(*locked));
    ExpectProfile(*pane2, *locked, 5, before[5][0], before[5][1]);
    ExpectProfile(*pane2, *locked, 6, 0.375, -0.25);
}

TEST(LatheEqualIntervals, WholeTorusRingBecomesACircle) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 33);
    auto pane = MakeLathe(*cs);
    // An ellipse round (0.6, 0): its centroid and its farthest point (row 0, first of two) are known.
    for (int j = 0; j < 33; ++j) {
        const double f = 2 * kPi * j / 32;
        SetProfile(*pane, *cs, j, 0.6 + 0.3 * std::cos(f), 0.15 * std::sin(f));
    }
    // R is the mean distance of the 32 distinct rows from the ellipse's centre; row 32 repeats row
    // 0 and is left out so it is not counted twice.
    double R = 0;
    for (int j = 0; j < 32; ++j) {
        const TDbl2D p = Profile(*pane, *cs, j);
        R += std::hypot(p[0] - 0.6, p[1]) / 32;
    }
    for (int j = 0; j < 33; ++j) cs->SP[2][j] = true;
    // The ring becomes a circle about the centroid (0.6, 0) with radius R, its rows at equal
    // angles of 2 pi / 32 starting from row 0's direction.
    EXPECT_TRUE(pane->EditEQLine(*cs));
    for (int j = 0; j < 32; ++j) {
        const double t = 2 * kPi * j / 32;  // the ellipse ran counter-clockwise in the profile
        ExpectProfile(*pane, *cs, j, 0.6 + R * std::cos(t), R * std::sin(t), 1e-9);
    }
    ExpectNear3D(cs->CP[2][32], cs->CP[2][0], 0);
}

TEST(LatheEqualIntervals, TorusArcAcrossRowZero) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 33);
    auto pane = MakeLathe(*cs);
    // Rows 30 and 2 are the ends of the marked arc, which runs 30, 31, 0, 1, 2 across the seam,
    // with row 32 marked as the copy of row 0.
    SetProfile(*pane, *cs, 30, 0.2, 0.4);
    SetProfile(*pane, *cs, 2, 0.6, 0.0);
    for (int j : {30, 31, 0, 1, 2, 32}) cs->SP[2][j] = true;
    // Four equal steps of (0.1, -0.1) from (0.2, 0.4) to (0.6, 0.0) place rows 31, 0 and 1.
    EXPECT_TRUE(pane->EditEQLine(*cs));
    ExpectProfile(*pane, *cs, 30, 0.2, 0.4);
    ExpectProfile(*pane, *cs, 31, 0.3, 0.3);
    ExpectProfile(*pane, *cs, 0, 0.4, 0.2);
    ExpectProfile(*pane, *cs, 1, 0.5, 0.1);
    ExpectProfile(*pane, *cs, 2, 0.6, 0.0);
    ExpectNear3D(cs->CP[2][32], cs->CP[2][0], 0);
}

TEST(LatheEqualDistance, InteriorRowsRespacedAlongTheProfile) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);
    auto pane = MakeLathe(*cs);
    SetProfile(*pane, *cs, 3, 0.5, 0);
    SetProfile(*pane, *cs, 4, 0.5, -0.1);
    SetProfile(*pane, *cs, 5, 0.5, -0.9);
    Select(*cs, 2, {3, 4});
    EXPECT_TRUE(pane->EditEQDist(*cs));  // two rows: written back unchanged
    ExpectProfile(*pane, *cs, 4, 0.5, -0.1);
    // Select adds to the earlier marks, so rows 3, 4 and 5 are now selected.
    Select(*cs, 2, {5});
    // The polyline 3 -> 4 -> 5 is 0.1 + 0.8 = 0.9 long. Row 4 moves to half of that, 0.45 along
    // it, which lies on the second segment at y = -0.45, while the end rows stay.
    EXPECT_TRUE(pane->EditEQDist(*cs));
    ExpectProfile(*pane, *cs, 3, 0.5, 0);
    ExpectProfile(*pane, *cs, 4, 0.5, -0.45);
    ExpectProfile(*pane, *cs, 5, 0.5, -0.9);
}

TEST(LatheEqualDistance, TorusArcAcrossRowZeroIsEvenlySpaced) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 33);
    auto pane = MakeLathe(*cs);
    const double xs[] = {0.2, 0.25, 0.5, 0.55, 0.6};
    const int rows[] = {30, 31, 0, 1, 2};
    // All five rows lie on y = 0.1 with uneven x, so the arc is 0.4 long and equal spacing is 0.1.
    for (int k = 0; k < 5; ++k) SetProfile(*pane, *cs, rows[k], xs[k], 0.1);
    for (int j : {30, 31, 0, 1, 2, 32}) cs->SP[2][j] = true;
    // The locked row 1 keeps x = 0.55 while the others take 0.2, 0.3, 0.4 and 0.6 from their
    // slots.
    cs->RP[2][1] = true;
    EXPECT_TRUE(pane->EditEQDist(*cs));
    ExpectProfile(*pane, *cs, 30, 0.2, 0.1);
    ExpectProfile(*pane, *cs, 31, 0.3, 0.1);
    ExpectProfile(*pane, *cs, 0, 0.4, 0.1);
    ExpectProfile(*pane, *cs, 1, 0.55, 0.1);  // locked
    ExpectProfile(*pane, *cs, 2, 0.6, 0.1);
    ExpectNear3D(cs->CP[2][32], cs->CP[2][0], 0);
}

// The point at arc length s round the square of side 0.4 about (0.6, 0), from its corner (0.4, -0.2), counter-
// clockwise in the profile.
TDbl2D OnSquare(double s) {
    // fmod wraps s onto one lap of the 1.6 perimeter, so each branch below covers one side of
    // length 0.4.
    s = std::fmod(s, 1.6);
    if (s < 0.4) return TDbl2D{0.4 + s, -0.2};
    if (s < 0.8) return TDbl2D{0.8, -0.2 + (s - 0.4)};
    if (s < 1.2) return TDbl2D{0.8 - (s - 0.8), 0.2};
    return TDbl2D{0.4, 0.2 - (s - 1.2)};
}

TEST(LatheEqualDistance, WholeTorusRingRespacedAlongItsPolygon) {
    auto cs = MakeGrid(SCTYPE_TORUS, 9, 33);
    auto pane = MakeLathe(*cs);
    for (int j = 0; j < 33; ++j) {
        // Rows sit at 0.05 j plus a jitter of at most 0.02, so neighbours never swap order. Rows
        // 0, 8, 16 and 24 fall exactly on the corners at s = 0.4 k, keeping the polygon a true
        // square, and row 32 closes the ring at s = 0.
        const double s = j == 32 ? 0 : 0.05 * j + (j % 8 == 0 ? 0 : 0.02 * std::sin(j));  // corners kept
        const TDbl2D p = OnSquare(s);
        SetProfile(*pane, *cs, j, p[0], p[1]);
    }
    for (int j = 0; j < 33; ++j) cs->SP[2][j] = true;
    // Spreading the 32 intervals evenly along the 1.6 perimeter gives 0.05 per row, which is where
    // the unjittered rows would be.
    EXPECT_TRUE(pane->EditEQDist(*cs));
    for (int j = 0; j < 33; ++j) {
        const TDbl2D p = OnSquare(0.05 * j);
        ExpectProfile(*pane, *cs, j, p[0], p[1], 1e-9);
    }
}

TEST(LatheCircle, KeepsCentroidMeanRadiusDirectionAndFarthestPoint) {
    // The last point repeats the first. The centroid of the four distinct points is therefore
    // (0.25, 0), and their distances from it are 1.75, hypot(0.25, 1) twice and 1.25, whose mean
    // is R.
    std::vector<TDbl2D> P = {{2, 0}, {0, -1}, {-1, 0}, {0, 1}, {2, 0}};  // clockwise
    const double R = (1.75 + 2 * std::hypot(0.25, 1) + 1.25) / 4;
    CSCircle(P);
    // The farthest point, (2, 0), keeps its direction, and the points then step a quarter turn
    // each in the polygon's clockwise order.
    const TDbl2D expected[] = {{0.25 + R, 0}, {0.25, -R}, {0.25 - R, 0}, {0.25, R}, {0.25 + R, 0}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(P[k][0], expected[k][0], 1e-12) << k;
        EXPECT_NEAR(P[k][1], expected[k][1], 1e-12) << k;
    }
    // A polygon whose points all coincide becomes a circle of radius 0 at that point.
    std::vector<TDbl2D> same(6, TDbl2D{0.25, -0.5});
    CSCircle(same);
    for (const TDbl2D& p : same) EXPECT_EQ(p, (TDbl2D{0.25, -0.5}));
}

// ---- the Shape menu ----

TEST(LatheShapes, RunOnTheLinkedMeridiansOfThePane) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    // Meridian 20 is unlinked and the current side set to 8 before the Ball shape runs.
    pane->CrSide = 20;
    pane->SideMD();  // meridian 20 is free
    pane->CrSide = 8;
    const auto free = cs->CP[20];
    const TDbl3D cap = cs->CP[3][4];
    pane->ShapeJ(*cs, 0);  // Ball
    for (int j = 1; j < 32; ++j) ExpectNear3D(cs->CP[20][j], free[j], 0);  // the poles are one point
    // A linked column changes its radius at row 4 by more than 0.01, showing the shape reached it.
    EXPECT_GT(std::abs(AxisRadius(cs->CP[3][4]) - AxisRadius(cap)), 0.01);

    // Column 5 row 10 is pushed off the round cross-section while keeping its height.
    cs->CP[5][10] = TDbl3D{0.1, 0.2, cs->CP[5][10][2]};
    pane->ShapeI(*cs, 0, false);  // nothing selected: every row made round at column 0's radius
    EXPECT_NEAR(AxisRadius(cs->CP[5][10]), AxisRadius(cs->CP[0][10]), 1e-12);
}

// ---- meridians ----

TEST(LatheSides, SteppingWrapsLinkingToggles) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    EXPECT_EQ(pane->SideCaption(*cs), "40");
    // 33 columns give meridians 0 .. 31, so stepping up from 31 wraps to 0 and stepping down from
    // 0 returns to 31.
    pane->CrSide = 31;
    pane->SideUp(*cs);
    EXPECT_EQ(pane->CrSide, 0);
    pane->SideDn(*cs);
    EXPECT_EQ(pane->CrSide, 31);
    EXPECT_EQ(pane->SideCaption(*cs), "F1");
    // SideisDn reports the current meridian as linked; each SideMD call toggles that, and isLinked
    // reads the same state for a given meridian.
    EXPECT_TRUE(pane->SideisDn());
    pane->SideMD();
    EXPECT_FALSE(pane->SideisDn());
    EXPECT_FALSE(pane->isLinked(31));
    pane->SideMD();
    EXPECT_TRUE(pane->SideisDn());
}

}  // namespace
