#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "engine/settings_values.h"
#include "engine/subdivision.h"
#include "grid_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

TCrIs AllMarks(TCrI mark) {
    TCrIs marks;
    marks.fill(mark);
    return marks;
}

// A plane of columns x rows points all at the origin, backed up, every column free (crNone is set by the caller).
std::unique_ptr<TCS> ZeroPlane(int columns, int rows) {
    auto cs = std::make_unique<TCS>();
    cs->ScType = SCTYPE_PLANE;
    cs->CPMaxI = columns;
    cs->CPMaxJ = rows;
    return cs;
}

void SelectKeys(TCS& cs, int L) {
    for (int i = 0; i < cs.CPMaxI; i += L)
        for (int j = 0; j < cs.CPMaxJ; j += L) cs.SP[i][j] = true;
}

// A flat but tilted sheet: the start plane with y = x / 4 + z / 8.
void Tilt(TCS& cs) {
    for (int i = 0; i < cs.CPMaxI; ++i)
        for (int j = 0; j < cs.CPMaxJ; ++j) cs.CP[i][j][1] = cs.CP[i][j][0] / 4 + cs.CP[i][j][2] / 8;
    cs.DP = cs.CP;
}

// A deterministic bumpy height, so that neighbouring subdivision windows disagree where they overlap.
double Bump(int i, int j) {
    return std::fmod(std::sin(i * 12.9898 + j * 78.233) * 43758.5453, 1.0) / 4;
}

void ExpectNear(const TDbl3D& got, const TDbl3D& want, double tolerance, const char* what, int i, int j) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " at " << i << "," << j;
}

}  // namespace

TEST(Subdivision, LevelOneOrNoMethodChangesNothing) {
    ScopedValue marks(CrI, AllMarks(crNone));
    const struct {
        int level, type;
    } cases[] = {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {4, 0}, {2, 7}};
    for (const auto& c : cases) {
        ScopedValue level(EditLevel, c.level);
        ScopedValue type(RearrangeType, c.type);
        auto cs = MakeGrid(SCTYPE_PLANE, 9, 9, true);
        cs->CP[4][4][1] = 0.5;  // a moved, selected key point
        cs->CP[5][5][1] = 0.25;
        const TACP256 before = cs->CP;
        GlorinModH(*cs);
        EXPECT_EQ(cs->CP, before) << "level " << c.level << " method " << c.type;
    }
}

// Only levels 2 and 4 have a subdivision window; any other level must not index past it.
TEST(Subdivision, UnsupportedLevelIsANoOp) {
    for (int L : {3, 8, 0, -2}) {
        ScopedValue level(EditLevel, L);
        auto cs = MakeGrid(SCTYPE_PLANE, 17, 17, true);
        cs->CP[8][8][1] = 0.5;
        const TACP256 before = cs->CP;
        GLORINModSubDiv(*cs);
        EXPECT_EQ(cs->CP, before) << L;
    }
}

// The worked example: L = 4, a flat cell whose corner (0, 4) alone rose to z = 0.4.
TEST(Subdivision, LinearRebuildOfOneRaisedCorner) {
    ScopedValue marks(CrI, AllMarks(crNone));
    ScopedValue level(EditLevel, 4);
    auto cs = ZeroPlane(9, 9);
    cs->CP[0][4][2] = 0.4;
    cs->CP[6][6] = {0.5, 0.5, 0.5};  // in a cell none of whose corners moved
    GlorinModLinerH(*cs);
    const double left[] = {0.1, 0.2, 0.3}, top[] = {0.3, 0.2, 0.1};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(cs->CP[0][k][2], left[k - 1], 1e-15) << k;
        EXPECT_NEAR(cs->CP[k][4][2], top[k - 1], 1e-15) << k;
        EXPECT_EQ(cs->CP[4][k][2], 0) << k;  // right column
        EXPECT_EQ(cs->CP[k][0][2], 0) << k;  // bottom row
    }
    EXPECT_NEAR(cs->CP[1][1][2], 0.075, 1e-15);
    EXPECT_EQ(cs->CP[6][6], (TDbl3D{0.5, 0.5, 0.5}));
}

TEST(Subdivision, ParentRebuildMakesSteps) {
    ScopedValue marks(CrI, AllMarks(crNone));
    ScopedValue level(EditLevel, 2);
    auto cs = ZeroPlane(9, 9);
    const TDbl3D raised{0.25, 0.5, 0.75};
    cs->CP[2][2] = raised;
    CrI[3] = crSelected;  // a marked column keeps its points
    const TDbl3D odd{0.125, 0.125, 0.125};
    cs->CP[3][1] = odd;
    cs->CP[3][3] = odd;
    GlorinModParentH(*cs);
    // Every in-between point of the four cells round (2, 2) copies the key point at the lower end of its block.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            if ((i % 2 == 0 && j % 2 == 0) || i == 3) continue;
            const TDbl3D want = (i / 2 == 1 && j / 2 == 1) ? raised : TDbl3D{0, 0, 0};
            EXPECT_EQ(cs->CP[i][j], want) << i << "," << j;
        }
    EXPECT_EQ(cs->CP[3][1], odd);
    EXPECT_EQ(cs->CP[3][2], (TDbl3D{0, 0, 0}));
    EXPECT_EQ(cs->CP[3][3], odd);
}

TEST(Subdivision, LockedInBetweenPointsAreNeverRewritten) {
    ScopedValue marks(CrI, AllMarks(crNone));
    for (int L : {2, 4})
        for (int method : {1, 2, 3}) {
            ScopedValue level(EditLevel, L);
            ScopedValue type(RearrangeType, method);
            auto cs = MakeGrid(SCTYPE_PLANE, 17, 17);
            SelectKeys(*cs, L);
            cs->CP[8][8][1] = 0.5;  // a moved key point
            const TDbl3D odd{0.3, 0.3, 0.3};
            cs->CP[7][7] = odd;
            cs->RP[7][7] = true;
            const TDbl3D free = cs->CP[9][9];
            GlorinModH(*cs);
            EXPECT_EQ(cs->CP[7][7], odd) << "level " << L << " method " << method;
            EXPECT_NE(cs->CP[9][9], free) << "level " << L << " method " << method;
        }
}

// One step on a single raised point: the face points are 1/4, the edge points 3/8, the new vertex 9/16.
TEST(Subdivision, CatmullClarkStepOfASpike) {
    TCCSD3 N{}, R;
    N[1][1] = {1, 2, -4};
    CatmullClarkSubDiv(N, R);
    const double want[3][3] = {{1.0 / 4, 3.0 / 8, 1.0 / 4}, {3.0 / 8, 9.0 / 16, 3.0 / 8}, {1.0 / 4, 3.0 / 8, 1.0 / 4}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(R[a][b], (TDbl3D{want[a][b], 2 * want[a][b], -4 * want[a][b]}));
}

// On a flat, evenly spaced patch the rebuilt points lie on the same plane at the even positions in between, and
// every key point stays where it was.
TEST(Subdivision, FlatPatchIsReproduced) {
    for (int L : {2, 4}) {
        ScopedValue level(EditLevel, L);
        ScopedValue type(RearrangeType, 3);
        auto cs = MakeGrid(SCTYPE_PLANE, 17, 17);
        Tilt(*cs);
        const TACP256 flat = cs->CP;
        // Key points whose whole neighbourhood lies inside the grid; scramble the points between them.
        for (int i = L; i <= 16 - L; i += L)
            for (int j = L; j <= 16 - L; j += L) cs->SP[i][j] = true;
        for (int i = 1; i < 16; ++i)
            for (int j = 1; j < 16; ++j)
                if (i % L != 0 || j % L != 0) cs->CP[i][j] = {0.5, -0.5, 0.5};
        GlorinModH(*cs);
        for (int i = 1; i < 16; ++i)
            for (int j = 1; j < 16; ++j) ExpectNear(cs->CP[i][j], flat[i][j], 1e-12, L == 2 ? "L2" : "L4", i, j);
    }
}

// Where the windows of two neighbouring key points overlap at level 4 they disagree, and the key visited later
// wins: keys are visited column by column (rows inside), each in ascending order, so of (4, 4) and (8, 4) the key
// (8, 4) wins, and of (4, 4) and (4, 8) the key (4, 8). (Windows of diagonal neighbours agree where they overlap,
// so nesting the loops the other way round would give the same grid.)
TEST(Subdivision, OverlappingWindowsKeepTheLaterKey) {
    ScopedValue level(EditLevel, 4);
    auto cs = MakeGrid(SCTYPE_PLANE, 17, 17);
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j) cs->CP[i][j][1] = Bump(i, j);
    for (auto [i, j] : {std::pair{4, 4}, {8, 4}, {4, 8}}) cs->SP[i][j] = true;
    auto window = [&](int ki, int kj) {
        TCCSD3 N;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) N[a][b] = cs->CP[ki + 4 * (a - 1)][kj + 4 * (b - 1)];
        TCCSD7 M;
        CatmullClarkSubDiv4(N, M);
        return M;
    };
    const TCCSD7 key44 = window(4, 4), key84 = window(8, 4), key48 = window(4, 8);
    // Target (5, 2): offset (+1, -2) from (4, 4), (-3, -2) from (8, 4).
    ASSERT_NE(key44[4][1], key84[0][1]);
    // Target (2, 6): offset (-2, +2) from (4, 4), (-2, -2) from (4, 8).
    ASSERT_NE(key44[1][5], key48[1][1]);
    GLORINModSubDiv(*cs);
    EXPECT_EQ(cs->CP[5][2], key84[0][1]);
    EXPECT_EQ(cs->CP[2][6], key48[1][1]);
    EXPECT_EQ(cs->CP[4][4], key44[3][3]);  // each key point takes its own subdivided position
}

// At a plane's border the neighbours outside repeat the border point and targets outside are skipped: nothing
// beyond the grid region is written.
TEST(Subdivision, PlaneBorderStaysInsideTheGrid) {
    for (int L : {2, 4}) {
        ScopedValue level(EditLevel, L);
        auto cs = MakeGrid(SCTYPE_PLANE, 9, 9, true);
        const TDbl3D sentinel{7, 7, 7};
        for (int k = 0; k < 12; ++k) {
            cs->CP[9][k] = sentinel;
            cs->CP[k][9] = sentinel;
        }
        GLORINModSubDiv(*cs);
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(cs->CP[9][k], sentinel);
            EXPECT_EQ(cs->CP[k][9], sentinel);
        }
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                for (int c = 0; c < 3; ++c) ASSERT_TRUE(std::isfinite(cs->CP[i][j][c]));
    }
}

TEST(Subdivision, Folding) {
    const struct {
        TScType type;
        int i, j;
        int getI, getJ;  // CCSDDPGet reads CPWork here
        int setI, setJ;  // CCSDSet gives these
    } cases[] = {
        {SCTYPE_PLANE, -2, 10, 0, 8, -1, -1},   {SCTYPE_PLANE, 9, -1, 8, 0, -1, -1},
        {SCTYPE_PLANE, 3, 8, 3, 8, 3, 8},       {SCTYPE_TORUS, -1, 9, 7, 1, 7, 1},
        {SCTYPE_TORUS, 8, -4, 0, 4, 0, 4},      {SCTYPE_SPHERE, -3, 9, 5, 8, 5, -1},
        {SCTYPE_CYLINDER, 10, -1, 2, 0, 2, -1},
    };
    for (const auto& c : cases) {
        auto cs = MakeGrid(c.type, 9, 9);
        CCSDBackup(*cs);
        CPWork[c.getI][c.getJ] = {0.5, 0.25, 0.125};
        TDbl3D p;
        CCSDDPGet(*cs, c.i, c.j, p);
        EXPECT_EQ(p, (TDbl3D{0.5, 0.25, 0.125})) << static_cast<int>(c.type) << " " << c.i << "," << c.j;
        int i = c.i, j = c.j;
        CCSDSet(*cs, i, j);
        EXPECT_EQ(i, c.setI) << static_cast<int>(c.type) << " " << c.i;
        EXPECT_EQ(j, c.setJ) << static_cast<int>(c.type) << " " << c.j;
    }
}
