#include <cmath>
#include <limits>
#include <numbers>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/subdivision.h"
#include "lathe_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

constexpr double kPi = std::numbers::pi;

TDbl3D Polar(double azimuthDeg, double radius, double z) {
    const double a = azimuthDeg * kPi / 180;
    return TDbl3D{std::cos(a) * radius, std::sin(a) * radius, z};
}

TEST(LatheProfileMap, RoundTripKeepsAzimuthOnEveryMeridianScale) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    for (double rd : {kPi / 2, kPi / 4, 0.3}) {
        pane->VortelRD = rd;
        pane->VortelM = 1 / std::max(std::abs(std::cos(rd)), std::abs(std::sin(rd)));
        for (const TDbl3D& P : {Polar(30, 0.5, 0.2), Polar(-120, 0.9, -0.7), Polar(181, 0.01, 1.0)}) {
            ExpectNear3D(pane->D2ToD3(pane->D3ToD2(P), P), P);
            // The profile never crosses the axis.
            const TDbl2D d = pane->D3ToD2(P);
            ExpectNear3D(pane->D2ToD3(TDbl2D{-d[0], d[1]}, P), P);
        }
    }
}

TEST(LatheProfileMap, PointOnAxisTakesTheCurrentMeridiansAzimuth) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    pane->VortelRD = kPi / 4;
    pane->VortelM = std::sqrt(2.0);
    const TDbl3D onAxis{0, 0, 0.3};
    // Profile x 0.5 is the radius 0.5 x sqrt 2 on the diagonal meridian.
    ExpectNear3D(pane->D2ToD3(TDbl2D{0.5, -0.2}, onAxis), TDbl3D{0.5, 0.5, 0.2});
    ExpectNear3D(pane->D2ToD3(TDbl2D{-0.5, -0.2}, onAxis), TDbl3D{0.5, 0.5, 0.2});
    const TDbl2D d = pane->D3ToD2(onAxis);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], -0.3);
}

TEST(LatheProfileMap, NonFinitePointMapsToOrigin) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 9, 9);
    auto pane = MakeLathe(*cs);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TDbl3D& P : {TDbl3D{inf, 0, 0}, TDbl3D{0, nan, 0}, TDbl3D{0, 0, -inf}}) {
        const TDbl2D d = pane->D3ToD2(P);
        EXPECT_EQ(d[0], 0);
        EXPECT_EQ(d[1], 0);
    }
}

TEST(LatheEditor, CreatedAndFreedExplicitly) {
    ASSERT_EQ(VortelEditor, nullptr);  // nothing is made before the program asks
    CreateVortelEditor();
    TScVORTEL* editor = VortelEditor;
    ASSERT_NE(editor, nullptr);
    CreateVortelEditor();
    EXPECT_EQ(VortelEditor, editor);  // exactly one
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    VortelEditor->Init(*cs);
    EXPECT_EQ(VortelEditor->CrSide, 8);
    DestroyVortelEditor();
    EXPECT_EQ(VortelEditor, nullptr);
}

TEST(LatheInit, QuarterTurnColumnAndEveryMeridianLinked) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    EXPECT_EQ(pane->CrSide, 8);
    pane->SideMD();  // free the current meridian
    pane->SideUp(*cs);
    EXPECT_FALSE(pane->isLinked(8));
    pane->Init(*cs);
    EXPECT_EQ(pane->CrSide, 8);
    for (int i = 0; i < kGridCapacity; ++i) EXPECT_TRUE(pane->isLinked(i)) << i;
}

TEST(LatheSetup, StartSphereMeridianAtNinetyDegrees) {
    ScopedValue aspect(ObjectSizeAspect, TDbl3D{1.5, 2, 3});
    ScopedValue grid(Grid, 4);
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    EXPECT_NEAR(pane->VortelRD, kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(pane->VortelM, 1);
    EXPECT_DOUBLE_EQ(pane->bx, 2);  // the y aspect: the meridian lies along y
    EXPECT_DOUBLE_EQ(pane->by, 3);
    EXPECT_EQ(pane->_Grid, 4);
}

// A meridian as near the y axis as the x axis (abs x = abs y) is a tie and takes the y branch: VortelM = sqrt 2 and
// the y aspect, whatever rounding the cos and sin of its azimuth carry. The x and y aspects differ, so that the
// branch shows in bx.
TEST(LatheSetup, DiagonalMeridianTiesTakeTheYAspect) {
    ScopedValue aspect(ObjectSizeAspect, TDbl3D{1.25, 1.5, 1.2});
    for (int columns : {17, 33}) {
        auto cs = MakeGrid(SCTYPE_CYLINDER, columns, 9);
        auto pane = MakeLathe(*cs);
        const int n = columns - 1;
        // Off the axis the farthest point's own x and y decide.
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            for (double v : {0.4, 0.7, 0.1, 1.0 / 3}) {
                const double x = quadrant == 0 || quadrant == 3 ? v : -v, y = quadrant < 2 ? v : -v;
                pane->CrSide = (2 * quadrant + 1) * n / 8;  // the diagonal meridian of the quadrant
                for (int j = 0; j < 9; ++j) cs->CP[pane->CrSide][j] = TDbl3D{x / 2, y / 2, 0.1 * j};
                cs->CP[pane->CrSide][4] = TDbl3D{x, y, 0.3};  // the farthest point
                pane->Setup(*cs);
                SCOPED_TRACE(testing::Message() << columns << " columns, point (" << x << ", " << y << ")");
                EXPECT_NEAR(pane->VortelM, std::sqrt(2.0), 1e-12);
                EXPECT_NEAR(pane->bx, 1.5 * std::sqrt(2.0), 1e-12);
                EXPECT_DOUBLE_EQ(pane->by, 1.2);
            }
        // With every point of the meridian on the axis the column's nominal azimuth decides, on every column.
        for (int side = 0; side < n; ++side) {
            pane->CrSide = side;
            for (int j = 0; j < 9; ++j) cs->CP[side][j] = TDbl3D{0, 0, 0.1 * j};
            pane->Setup(*cs);
            // Multiples of 11.25 degrees: exact in binary, so the comparisons below are too.
            const double degrees = std::fmod(360.0 * side / n, 180.0);
            const bool nearerX = degrees < 45 || degrees > 135;
            const double rd = 2 * kPi * side / n;
            SCOPED_TRACE(testing::Message() << columns << " columns, column " << side << " on the axis");
            EXPECT_DOUBLE_EQ(pane->VortelRD, rd);
            EXPECT_NEAR(pane->VortelM, 1 / std::max(std::abs(std::cos(rd)), std::abs(std::sin(rd))), 1e-12);
            EXPECT_DOUBLE_EQ(pane->bx, pane->VortelM * (nearerX ? 1.25 : 1.5));
        }
    }
}

TEST(LatheSetup, FarthestPointDecidesAndFirstOfEqualMaximaWins) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    for (int j = 0; j < 33; ++j) cs->CP[8][j] = Polar(60, 0.2, 0);
    cs->CP[8][3] = Polar(10, 0.5, 0);
    cs->CP[8][5] = Polar(80, 0.5, 0);
    pane->Setup(*cs);
    EXPECT_NEAR(pane->VortelRD, 10 * kPi / 180, 1e-12);
    EXPECT_NEAR(pane->VortelM, 1 / std::cos(10 * kPi / 180), 1e-12);
}

TEST(LatheSetup, MeridianOnTheAxisTakesItsNominalAzimuth) {
    auto cs = MakeGrid(SCTYPE_CYLINDER, 33, 9);
    auto pane = MakeLathe(*cs);
    pane->SideUp(*cs);  // column 9
    for (int j = 0; j < 9; ++j) cs->CP[9][j] = TDbl3D{0, 0, 0.1 * j};
    pane->Setup(*cs);
    EXPECT_DOUBLE_EQ(pane->VortelRD, 2 * kPi * 9 / 32);
}

TEST(LatheSideMarks, CrIJSetShowsLinkedAndCurrentMeridians) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    ScopedValue marksI(CrI, CrI);
    ScopedValue marksJ(CrJ, CrJ);
    auto pane = MakeLathe(*cs);
    CrJ[4] = crNone;
    pane->CrSide = 5;
    pane->SideMD();  // column 5 free
    pane->CrSide = 8;
    pane->CrIJSet(33, 33);
    for (int j = 0; j < kGridCapacity; ++j) EXPECT_EQ(CrJ[j], crSelected);
    EXPECT_EQ(CrI[5], crNone);
    EXPECT_EQ(CrI[8], crCurrent);
    EXPECT_EQ(CrI[32], crSelected);
    pane->CrSide = 0;
    pane->CrIJSet(33, 33);
    EXPECT_EQ(CrI[0], crCurrent);
    EXPECT_EQ(CrI[32], crCurrent);  // the seam twin
}

TEST(LatheSideMarks, CurrentMeridianFollowsAGridSizeChange) {
    // Undo, redo or a load can change the grid's size without Init.
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    pane->SideUp(*cs);
    pane->SideUp(*cs);
    pane->Setup(*cs);
    EXPECT_EQ(pane->CrSide, 10);  // stepping on the same grid is kept
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 9, 9));
    pane->Setup(*cs);
    EXPECT_EQ(pane->CrSide, 2);
    EXPECT_NEAR(pane->VortelRD, kPi / 2, 1e-12);

    ScopedValue marks(CrI, CrI);
    pane->CrSide = 30;
    pane->CrIJSet(17, 17);
    EXPECT_EQ(pane->CrSide, 4);
    EXPECT_EQ(CrI[4], crCurrent);
}

TEST(LatheGridSnap, SnapsTheCurrentMeridianWithTheStepSetupSaw) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    {
        ScopedValue grid(Grid, 4);
        pane->Setup(*cs);
    }
    // The setting went back to 0 since; the snap still uses the step of 1/32 and never divides by 0.
    cs->CP[8][10] = TDbl3D{0.3, 2.5 / 32, -3.5 / 32};
    cs->CP[8][11] = TDbl3D{0.3, 0.01, 0.01};
    cs->CP[8][12] = TDbl3D{0.3, 0.01, 0.01};
    cs->CP[9][10] = TDbl3D{0.3, 0.01, 0.01};
    cs->SP[8][10] = cs->SP[8][12] = cs->SP[9][10] = true;
    cs->RP[8][12] = true;
    pane->CSGridMod(*cs);
    ExpectNear3D(cs->CP[8][10], TDbl3D{10.0 / 32, 2.0 / 32, -4.0 / 32}, 0);  // halves to even
    ExpectNear3D(cs->CP[8][11], TDbl3D{0.3, 0.01, 0.01}, 0);                 // not selected
    ExpectNear3D(cs->CP[8][12], TDbl3D{0.3, 0.01, 0.01}, 0);                 // locked
    ExpectNear3D(cs->CP[9][10], TDbl3D{0.3, 0.01, 0.01}, 0);                 // another meridian

    ScopedValue grid(Grid, 4);
    pane->Setup(*cs);
    Grid = 0;  // the pipeline is gated on the step Setup saw, and so is the snap
    cs->CP[8][11] = TDbl3D{0.3, 0.01, 0.01};
    cs->SP[8][11] = true;
    cs->DP = cs->CP;
    pane->CSEditAfter(*cs, true);
    EXPECT_DOUBLE_EQ(cs->CP[8][11][0], 10.0 / 32);
}

TEST(LatheScType, SpherePolesOfColumnZeroFollowTheCurrentMeridian) {
    ScopedValue fixed(FixedToAxis, true);
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    cs->CP[8][0] = TDbl3D{0.1, 0.2, -0.8};
    cs->CP[0][0] = TDbl3D{0.3, 0.3, -0.5};
    cs->SP[8][0] = true;
    cs->RP[8][32] = true;
    pane->CSModScType(*cs);
    ExpectNear3D(cs->CP[0][0], TDbl3D{0, 0, -0.8}, 0);
    EXPECT_TRUE(cs->SP[0][0]);
    EXPECT_TRUE(cs->RP[0][32]);
    EXPECT_FALSE(cs->SP[0][32]);

    FixedToAxis = false;
    cs->CP[0][0] = TDbl3D{0.3, 0.3, -0.5};
    pane->CSModScType(*cs);
    ExpectNear3D(cs->CP[0][0], TDbl3D{0.3, 0.3, -0.5}, 0);

    FixedToAxis = true;
    auto torus = MakeGrid(SCTYPE_TORUS, 33, 33);
    torus->SP[8][0] = true;
    const TDbl3D before = torus->CP[0][0];
    pane->CSModScType(*torus);
    ExpectNear3D(torus->CP[0][0], before, 0);
    EXPECT_FALSE(torus->SP[0][0]);
}

// The current meridian is column 8 of a 33 x 33 cylinder; rows 0 .. 4 are set by the test.
class LatheProfileRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        cs = MakeGrid(SCTYPE_CYLINDER, 33, 33);
        pane = MakeLathe(*cs);
        cs->CP[8][0] = TDbl3D{0.5, 0, 0};
        cs->CP[8][4] = TDbl3D{0.5, 0, 0.4};
        for (int j = 1; j < 4; ++j) cs->CP[8][j] = TDbl3D{-0.7, 0.2, 0.9};  // wherever they were
        cs->SP[8][4] = true;
    }
    std::unique_ptr<TCS> cs;
    std::unique_ptr<TestLathe> pane;
};

TEST_F(LatheProfileRebuild, LinearFillsTheRowsBetweenKeyRows) {
    ScopedValue level(EditLevel, 4);
    ScopedValue type(RearrangeType, 1);
    pane->CSMod(*cs);
    for (int j = 1; j < 4; ++j) ExpectNear3D(cs->CP[8][j], TDbl3D{0.5, 0, 0.1 * j});
}

TEST_F(LatheProfileRebuild, StepCopiesTheKeyRowBelow) {
    ScopedValue level(EditLevel, 4);
    ScopedValue type(RearrangeType, 2);
    cs->RP[8][2] = true;
    pane->CSMod(*cs);
    ExpectNear3D(cs->CP[8][1], TDbl3D{0.5, 0, 0}, 0);
    ExpectNear3D(cs->CP[8][2], TDbl3D{-0.7, 0.2, 0.9}, 0);  // locked
    ExpectNear3D(cs->CP[8][3], TDbl3D{0.5, 0, 0}, 0);
}

TEST_F(LatheProfileRebuild, LevelOneRebuildsNothing) {
    ScopedValue level(EditLevel, 1);
    for (int type : {1, 2, 3}) {
        ScopedValue rearrange(RearrangeType, type);
        pane->CSMod(*cs);
        for (int j = 1; j < 4; ++j) ExpectNear3D(cs->CP[8][j], TDbl3D{-0.7, 0.2, 0.9}, 0);
    }
}

TEST(LatheSubdivision, OddMeridianTakesTheWindowColumnRightOfItsKeyColumn) {
    ScopedValue level(EditLevel, 2);
    auto cs = MakeGrid(SCTYPE_PLANE, 9, 9);
    auto pane = MakeLathe(*cs);
    pane->CrSide = 3;  // key column 2, one column to the right
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) cs->CP[i][j][1] = 0.01 * i * i + 0.02 * j * (i % 3);  // a curved sheet
    cs->SP[3][5] = true;  // not a key row: nothing happens there
    cs->SP[3][2] = true;
    cs->RP[3][3] = true;
    CCSDBackup(*cs);
    TCCSD3 N;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) CCSDDPGet(*cs, (1 + a) * 2, (1 + b) * 2, N[a + 1][b + 1]);
    TCCSD7 M{};
    CatmullClarkSubDiv2(N, M);
    const TDbl3D row3 = cs->CP[3][3];
    pane->CSModSubDiv(*cs, 2);
    ExpectNear3D(cs->CP[3][1], M[4][2], 0);
    ExpectNear3D(cs->CP[3][2], M[4][3], 0);
    ExpectNear3D(cs->CP[3][3], row3, 0);  // locked
}

// Column 8 is the current meridian of a 33 x 33 sphere; row 12 is edited.
class LathePropagation : public ::testing::Test {
protected:
    void SetUp() override {
        cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
        pane = MakeLathe(*cs);
    }
    void Move(int j, const TDbl3D& from, const TDbl3D& to) {
        cs->DP[8][j] = from;
        cs->CP[8][j] = to;
    }
    std::unique_ptr<TCS> cs;
    std::unique_ptr<TestLathe> pane;
};

TEST_F(LathePropagation, LinkedPointKeepsItsAzimuthAndScalesItsRadius) {
    cs->DP[3][12] = cs->CP[3][12] = Polar(30, 0.5, 0);
    Move(12, Polar(90, 0.6, 0), Polar(90, 0.3, 0.2));
    pane->CSMod(*cs);
    ExpectNear3D(cs->CP[3][12], Polar(30, 0.25, 0.2));
    // Every linked meridian of the row follows with its own azimuth.
    for (int i : {0, 16, 31})
        ExpectNear3D(cs->CP[i][12], TDbl3D{cs->DP[i][12][0] / 2, cs->DP[i][12][1] / 2, 0.2});
}

TEST_F(LathePropagation, PointPulledOffTheAxisGoesToNominalAzimuths) {
    Move(12, TDbl3D{0, 0, 0.1}, Polar(90, 0.2, 0.1));
    pane->CSMod(*cs);
    for (int i = 0; i < 33; ++i) {
        if (i == 8) continue;
        const double t = 2 * kPi * i / 32;
        ExpectNear3D(cs->CP[i][12], TDbl3D{std::cos(t) * 0.2, std::sin(t) * 0.2, 0.1});
    }
}

TEST_F(LathePropagation, FreeMeridiansLockedPointsAndUnmovedRowsStay) {
    pane->CrSide = 20;
    pane->SideMD();  // column 20 free
    pane->CrSide = 8;
    cs->RP[21][12] = true;
    Move(12, Polar(90, 0.75, 0), Polar(90, 0.5, 0.3));
    // The current meridian's own locked point does not carry its change over.
    cs->RP[8][13] = true;
    Move(13, Polar(90, 0.75, 0.1), Polar(90, 0.4, 0.1));
    const TDbl3D free = cs->CP[20][12], locked = cs->CP[21][12], other = cs->CP[3][13], still = cs->CP[3][14];
    pane->CSMod(*cs);
    ExpectNear3D(cs->CP[20][12], free, 0);
    ExpectNear3D(cs->CP[21][12], locked, 0);
    ExpectNear3D(cs->CP[3][13], other, 0);
    ExpectNear3D(cs->CP[3][14], still, 0);
    EXPECT_NEAR(AxisRadius(cs->CP[22][12]), 0.5, 1e-12);
}

}  // namespace
