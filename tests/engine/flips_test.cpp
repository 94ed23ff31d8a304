#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/flips.h"
#include "engine/grid_setup.h"
#include "engine/selection.h"

using namespace vortel;

namespace {

// Answers the plane question with a scripted button and remembers what it was asked.
class StubChooser : public MirrorPlaneChooser {
public:
    explicit StubChooser(int answer) : answer(answer) {}
    int Execute(const QString& caption, int focused) override {
        lastCaption = caption;
        lastFocused = focused;
        ++asked;
        return answer;
    }
    int answer;
    QString lastCaption;
    int lastFocused = -99;
    int asked = 0;
};

std::unique_ptr<TCS> MakeGrid(TScType type, int I, int J) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, I, J));
    return cs;
}

// A start shape bent out of every symmetry (each point moved by its own amount), seams and poles merged again,
// every coordinate kept inside the map range.
std::unique_ptr<TCS> MakeLopsided(TScType type, int I = 9, int J = 7) {
    auto cs = MakeGrid(type, I, J);
    for (int i = 0; i < I; ++i)
        for (int j = 0; j < J; ++j) {
            const double u = double(i) / (I - 1), v = double(j) / (J - 1);
            TDbl3D& p = cs->CP[i][j];
            p = {0.8 * p[0] + 0.1 * u + 0.02 * v, 0.8 * p[1] - 0.05 * v - 0.03 * u * v,
                 0.8 * p[2] + 0.08 * u - 0.04 * v};
        }
    CSGetCount(*cs);
    return cs;
}

std::vector<TDbl3D> Points(const TCS& cs) {
    std::vector<TDbl3D> v;
    for (int i = 0; i < cs.CPMaxI; ++i)
        for (int j = 0; j < cs.CPMaxJ; ++j) v.push_back(cs.CP[i][j]);
    return v;
}

using DialogRoutine = void (*)(TCS&, MirrorPlaneChooser&);

TEST(Flips, EachFlipTwiceWithTheSameChoiceGivesTheOriginalGrid) {
    for (TScType type : {SCTYPE_SPHERE, SCTYPE_TORUS, SCTYPE_CYLINDER, SCTYPE_PLANE})
        for (DialogRoutine flip : {&CSFlipVertical, &CSFlipHorizontal})
            for (int r = 0; r <= 2; ++r) {
                SCOPED_TRACE(testing::Message() << "type " << int(type) << " answer " << r
                                                << (flip == &CSFlipVertical ? " vertical" : " horizontal"));
                auto cs = MakeLopsided(type);
                const auto before = Points(*cs);
                StubChooser chooser(r);
                flip(*cs, chooser);
                EXPECT_NE(Points(*cs), before);
                flip(*cs, chooser);
                EXPECT_EQ(Points(*cs), before);
            }
}

TEST(Flips, VerticalTurnsAboutTheKeptAxisAndReversesBothDirections) {
    auto cs = MakeLopsided(SCTYPE_PLANE);
    const TDbl3D src = cs->CP[9 - 1 - 2][7 - 1 - 5];
    StubChooser chooser(0);  // keep x
    CSFlipVertical(*cs, chooser);
    EXPECT_EQ(chooser.lastCaption, QStringLiteral("Flip Virtical"));
    EXPECT_EQ(chooser.lastFocused, 1);
    EXPECT_EQ(cs->CP[2][5], (TDbl3D{src[0], -src[1], -src[2]}));
}

TEST(Flips, HorizontalNegatesTheChosenAxisAndReversesTheColumns) {
    auto cs = MakeLopsided(SCTYPE_PLANE);
    const TDbl3D src = cs->CP[9 - 1 - 2][5];
    StubChooser chooser(1);  // negate y
    CSFlipHorizontal(*cs, chooser);
    EXPECT_EQ(chooser.lastCaption, QStringLiteral("Flip Horizontal"));
    EXPECT_EQ(chooser.lastFocused, 0);
    EXPECT_EQ(cs->CP[2][5], (TDbl3D{src[0], -src[1], src[2]}));
}

TEST(Flips, LockedPointsKeepPlaceAndValueAndFlagsStayAtTheirPositions) {
    // Column 7 lies among the columns that the horizontal mirror rebuilds, row 2 among the rows the vertical one does.
    for (DialogRoutine routine : {&CSFlipVertical, &CSFlipHorizontal, &CSMirrorV, &CSMirrorH}) {
        auto cs = MakeLopsided(SCTYPE_PLANE);
        cs->RP[7][2] = true;
        cs->SP[7][2] = true;
        cs->GP[7][2] = 4;
        const TDbl3D locked = cs->CP[7][2];
        const TDbl3D neighbour = cs->CP[7][1];
        StubChooser chooser(2);
        routine(*cs, chooser);
        EXPECT_EQ(cs->CP[7][2], locked);
        EXPECT_NE(cs->CP[7][1], neighbour);
        EXPECT_TRUE(cs->RP[7][2] && cs->SP[7][2]);
        EXPECT_EQ(cs->GP[7][2], 4);
        EXPECT_EQ(cs->Count, 1);
    }
}

// Closing the question, or any answer that is not a plane button, moves nothing. The flips then neither clamp nor
// recount; the mirrors still do both.
TEST(Flips, NoPlaneChosenMovesNothing) {
    for (int answer : {-1, 3, -2, 7}) {
        for (DialogRoutine routine : {&CSFlipVertical, &CSFlipHorizontal, &CSMirrorV, &CSMirrorH}) {
            const bool isMirror = routine == &CSMirrorV || routine == &CSMirrorH;
            auto cs = MakeLopsided(SCTYPE_PLANE);
            cs->CP[4][3][0] = 1.5;  // out of range: shows whether the clamp ran
            cs->SP[0][0] = true;    // not counted yet: shows whether the recount ran
            auto expected = Points(*cs);
            StubChooser chooser(answer);
            routine(*cs, chooser);
            EXPECT_EQ(chooser.asked, 1);
            if (isMirror) expected[4 * 7 + 3][0] = 1.0;
            EXPECT_EQ(Points(*cs), expected) << "answer " << answer;
            EXPECT_EQ(cs->Count, isMirror ? 1 : 0);
        }
    }
}

// Rows 0 .. m - 1 are rebuilt from the high rows, reflected about each column's point on the middle row in the
// coordinate normal to the chosen plane.
TEST(Mirrors, VerticalRebuildsTheLowRowsForEachPlane) {
    const int reflected[3] = {2, 0, 1};  // XY plane reflects z, YZ reflects x, ZX reflects y
    for (int J : {7, 6}) {
        for (int r = 0; r <= 2; ++r) {
            SCOPED_TRACE(testing::Message() << "rows " << J << " answer " << r);
            auto cs = MakeLopsided(SCTYPE_PLANE, 9, J);
            const int m = (J - 1) / 2;
            auto before = MakeLopsided(SCTYPE_PLANE, 9, J);
            StubChooser chooser(r);
            CSMirrorV(*cs, chooser);
            EXPECT_EQ(chooser.lastCaption, QStringLiteral("Mirror 08-GG From 00-G7"));
            const int c = reflected[r];
            for (int i = 0; i < 9; ++i) {
                for (int k = 0; k < m; ++k) {
                    TDbl3D want = before->CP[i][J - 1 - k];
                    want[c] = 2 * before->CP[i][m][c] - want[c];
                    for (int a = 0; a < 3; ++a)  // then clamped into the map range
                        EXPECT_DOUBLE_EQ(cs->CP[i][k][a], std::clamp(want[a], kCoordMin, kCoordMax));
                }
                for (int j = m; j < J; ++j) EXPECT_EQ(cs->CP[i][j], before->CP[i][j]);  // with 6 rows: rows 2 and 3
            }
        }
    }
}

TEST(Mirrors, HorizontalRebuildsTheHighColumnsForEachPlane) {
    const int reflected[3] = {2, 0, 1};
    for (int r = 0; r <= 2; ++r) {
        auto cs = MakeLopsided(SCTYPE_PLANE, 8, 5);
        auto before = MakeLopsided(SCTYPE_PLANE, 8, 5);
        StubChooser chooser(r);
        CSMirrorH(*cs, chooser);
        EXPECT_EQ(chooser.lastCaption, QStringLiteral("Mirror 80-GG From 00-7G"));
        const int m = 3, c = reflected[r];
        for (int j = 0; j < 5; ++j) {
            for (int k = 0; k < m; ++k) {
                TDbl3D want = before->CP[k][j];
                want[c] = 2 * before->CP[m][j][c] - want[c];
                for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(cs->CP[7 - k][j][a], want[a]);
            }
            for (int i = 0; i <= m + 1; ++i) EXPECT_EQ(cs->CP[i][j], before->CP[i][j]);
        }
    }
}

// The first focused button is the plane in which the middle line lies flattest.
TEST(Mirrors, FocusedButtonFollowsTheMiddleLinesSpread) {
    struct Case {
        TDbl3D spread;  // per-axis spread of the middle line's points
        int button;
    } cases[] = {
        {{0, 0.5, 0.3}, 1},   // constant x: the YZ plane
        {{0.5, 0, 0.3}, 2},   // constant y: the ZX plane
        {{0.5, 0.2, 0}, 0},   // constant z: the XY plane
        {{0.2, 0.2, 0.2}, 0}, // Sx = Sy = Sz
    };
    for (const Case& c : cases) {
        auto rows = MakeGrid(SCTYPE_PLANE, 7, 5);
        auto cols = MakeGrid(SCTYPE_PLANE, 5, 7);
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a) {
                rows->CP[k][2][a] = c.spread[a] * (k % 2 ? 1 : -1);
                cols->CP[2][k][a] = c.spread[a] * (k % 2 ? 1 : -1);
            }
        StubChooser v(-1), h(-1);
        CSMirrorV(*rows, v);
        CSMirrorH(*cols, h);
        EXPECT_EQ(v.lastFocused, c.button);
        EXPECT_EQ(h.lastFocused, c.button);
    }
}

TEST(Offset, TurnsASphereAboutItsAxisAndWrapsNegativeShifts) {
    auto base = MakeLopsided(SCTYPE_SPHERE, 33, 9);
    for (int di : {3, -3, 29, -35, 67}) {
        SCOPED_TRACE(di);
        auto cs = MakeLopsided(SCTYPE_SPHERE, 33, 9);
        cs->SP[3][4] = true;
        CSOffset(*cs, di, 0);
        const int shift = ((di % 32) + 32) % 32;
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 9; ++j) EXPECT_EQ(cs->CP[(i + shift) % 32][j], base->CP[i][j]);
        for (int j = 0; j < 9; ++j) EXPECT_EQ(cs->CP[32][j], cs->CP[0][j]);  // the seam repeats column 0 again
        EXPECT_TRUE(cs->SP[3][4]);                                          // flags do not move
        EXPECT_EQ(cs->Count, 1);
    }
}

TEST(Offset, ShiftsTorusRowsOverTheirPeriod) {
    auto base = MakeLopsided(SCTYPE_TORUS, 9, 9);
    auto cs = MakeLopsided(SCTYPE_TORUS, 9, 9);
    CSOffset(*cs, -1, -10);  // rows: -10 wraps to -2 over the period of 8
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_EQ(cs->CP[(i + 7) % 8][(j + 6) % 8], base->CP[i][j]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cs->CP[i][8], cs->CP[i][0]);
}

TEST(InsideOut, ReversesTheColumnOrder) {
    for (int I : {33, 32}) {
        auto base = MakeLopsided(SCTYPE_PLANE, I, 5);
        auto cs = MakeLopsided(SCTYPE_PLANE, I, 5);
        cs->RP[0][1] = true;
        CSInsideOut(*cs);
        for (int i = 0; i < I; ++i)
            for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[i][j], base->CP[I - 1 - i][j]);
        EXPECT_TRUE(cs->RP[0][1]);  // the lock stays where it was and protects nothing here
    }
}

}  // namespace
