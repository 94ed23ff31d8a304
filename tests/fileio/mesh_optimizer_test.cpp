/*
 * Checks how the optimizer joins grid quads into rectangles before export, read from the global FP
 * table, where a quad in use heads a rectangle and names its far corner. Each test builds one
 * level of detail with BuildMesh, often rebuilding the same grid after changing ColOptimizeMesh or
 * ColHardAngle. Mode 0 leaves every quad alone; the test comments describe mode 1 as keeping the
 * texture mapping, and mode 2 as free to change it. The last test calls the two strip tests
 * directly on three pairs of points.
 */
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh_grids.h"

namespace {

using MeshOptimizer = MeshTest;

// Heads of rectangles (quads in use) with their far corners, in table order.
using Rects = std::vector<std::pair<std::array<int, 2>, std::array<int, 2>>>;

// Goes through i first, then j, which is the order the expected lists are written in.
Rects InUse(const TCSCollada& g) {
    Rects r;
    for (int i = 0; i < g.CPMaxI - 1; ++i)
        for (int j = 0; j < g.CPMaxJ - 1; ++j)
            if (FP[i][j].isUse) r.push_back({{i, j}, {FP[i][j].i, FP[i][j].j}});
    return r;
}

// The table without any merging: each quad heads itself.
Rects Own(const TCSCollada& g) {
    Rects r;
    for (int i = 0; i < g.CPMaxI - 1; ++i)
        for (int j = 0; j < g.CPMaxJ - 1; ++j) r.push_back({{i, j}, {i, j}});
    return r;
}

TEST_F(MeshOptimizer, EvenPlaneBecomesOneRectangle) {
    SettingsKept guard;
    auto grid = Plane(5, 5);
    ColOptimizeMesh = 0;
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), Own(*grid));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ColOptimizeMesh = mode;
        BuildMesh(*grid);
        // 5 x 5 points make 4 x 4 quads, all joined under (0, 0) with far corner (3, 3).
        EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {3, 3}}}));
        const Counts c = Count();
        EXPECT_EQ(c.f, 2);
        EXPECT_EQ(c.v, 4);
        // 16 quads times 2 triangles gives 32 slots, though only 2 are used.
        EXPECT_EQ(ArF.size(), 32u);  // merged quads keep their switched-off slots
        std::set<std::array<double, 2>> uv;
        for (const TTRec& t : ArT)
            if (t.isUse) uv.insert({t.t[0], t.t[1]});
        // The one rectangle spans the whole texture from 0 to 1.
        EXPECT_EQ(uv, (std::set<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        ExpectSoundMesh();
    }
}

TEST_F(MeshOptimizer, UnevenRowsMergeOnlyWhenTheMappingMayChange) {
    SettingsKept guard;
    // Rows sit at f squared, 0, 1/16, 1/4, 9/16 and 1, so row spacing is uneven while columns stay
    // even.
    auto grid = Plane(5, 5, [](double f) { return f * f; });
    ColOptimizeMesh = 2;
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {3, 3}}}));
    ColOptimizeMesh = 1;  // keeps the texture mapping: one full-width strip per row
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {3, 0}}, {{0, 1}, {3, 1}}, {{0, 2}, {3, 2}}, {{0, 3}, {3, 3}}}));
    // 4 strips of 2 triangles.
    EXPECT_EQ(Count().f, 8);
    ExpectSoundMesh();
}

TEST_F(MeshOptimizer, CurvedSurfacesMergeOnlyAlongStraightLines) {
    SettingsKept guard;
    for (double angle : {0.0, 75.0, 180.0})
        for (int mode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " mode " << mode);
            ColHardAngle = angle;
            ColOptimizeMesh = mode;
            auto sphere = Sphere(9, 9);
            BuildMesh(*sphere);
            EXPECT_EQ(InUse(*sphere), Own(*sphere));  // pole rows included
            // 64 quads would give 128 triangles; the 16 in the two pole rows keep one triangle
            // each, leaving 112.
            EXPECT_EQ(Count().f, 112);
            ExpectSoundMesh();
            // A cylinder is straight along its rows: each column becomes one strip; none wraps over the seam.
            auto cylinder = Cylinder(9, 5);
            BuildMesh(*cylinder);
            Rects strips;
            for (int k = 0; k < 8; ++k) strips.push_back({{k, 0}, {k, 3}});
            EXPECT_EQ(InUse(*cylinder), strips);
            const Counts c = Count();
            EXPECT_EQ(c.f, 16);
            EXPECT_EQ(c.v, 16);
            // Column 8 repeats column 0 in space, so 8 x 2 = 16 vertices; texture coordinates
            // differ at the seam, so 9 x 2 = 18.
            EXPECT_EQ(c.t, 18);
            ExpectSoundMesh();
        }
}

TEST_F(MeshOptimizer, DifferentCornerNormalsStopAMerge) {
    SettingsKept guard;
    // Each half rises at 20 degrees, so the fold at column 4 is 40 degrees; quads 3 and 4 touch
    // it.
    ColHardAngle = 75;  // the 40 degree fold is smoothed: the columns beside it carry blended normals
    ColOptimizeMesh = 1;
    auto grid = Roof(9, 5, 20);
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {2, 3}}, {{3, 0}, {3, 3}}, {{4, 0}, {4, 3}}, {{5, 0}, {7, 3}}}));
    ColHardAngle = 30;  // not smoothed: each half is flat up to the fold
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {3, 3}}, {{4, 0}, {7, 3}}}));
    ExpectSoundMesh();
}

TEST_F(MeshOptimizer, CollapsedQuadsAreDroppedAndStopMerges) {
    SettingsKept guard;
    auto grid = Plane(5, 5);
    // Row 3 copies row 2, so the four quads of row 2 have no area: 12 quads left, 24 triangles.
    for (int i = 0; i < 5; ++i) grid->CP[i][3] = grid->CP[i][2];
    ColOptimizeMesh = 0;
    BuildMesh(*grid);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(FP[i][2].isUse);
    EXPECT_EQ(Count().f, 24);
    ColOptimizeMesh = 1;
    BuildMesh(*grid);
    EXPECT_EQ(InUse(*grid), (Rects{{{0, 0}, {3, 1}}, {{0, 3}, {3, 3}}}));
    ExpectSoundMesh();
    // Quads that collapse to a point on one side keep the triangle that is not a line.
    grid = Plane(5, 5);
    // All of column 0 is one point, so each quad there has one edge of zero length and only one
    // real triangle.
    for (int j = 0; j < 5; ++j) grid->CP[0][j] = grid->CP[0][0];
    ColOptimizeMesh = 0;
    BuildMesh(*grid);
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(FP[0][j].isUse);
        EXPECT_TRUE(FP[0][j].Tri1);
        EXPECT_FALSE(FP[0][j].Tri2);
    }
}

TEST_F(MeshOptimizer, ZeroHardAngleKeepsEveryQuadsOwnNormal) {
    SettingsKept guard;
    // With no smoothing, all four corner normals of a quad must equal its own unit normal.
    ColHardAngle = 0;
    ColOptimizeMesh = 0;
    const std::function<std::unique_ptr<TCSCollada>()> grids[] = {
        [] { return Sphere(9, 9); }, [] { return Torus(9, 9); }, [] { return Cylinder(9, 5); },
        [] { return Roof(9, 5, 20); }};
    for (const auto& make : grids) {
        auto g = make();
        SCOPED_TRACE(g->ScType);
        OptCreate(*g);
        for (int i = 0; i < g->CPMaxI - 1; ++i)
            for (int j = 0; j < g->CPMaxJ - 1; ++j) {
                const TOptFace& q = FP[i][j];
                EXPECT_NEAR(Dbl3DAbsolute(q.FN), 1, 1e-12);
                for (const TDbl3D* n : {&q.N0, &q.N1, &q.N2, &q.N3}) EXPECT_TRUE(Dbl3DisSame(*n, q.FN));
            }
    }
}

TEST_F(MeshOptimizer, StripTests) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        TDbl3D a0, a1, b0, b1, c0, c1;
        bool fit1, fit2;
    };
    // a, b and c are three successive cross lines; fit1 fails on uneven or sheared spacing, while
    // fit2 also accepts them, and both fail on bends, reversals, a middle line collapsed alone and
    // NaN.
    const Case cases[] = {
        {"even", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, true, true},
        {"uneven", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {3, 0, 0}, {3, 1, 0}, false, true},
        {"sheared", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1.5, 1, 0}, {2, 0, 0}, {3, 1, 0}, false, true},
        {"bent", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 1}, {2, 1, 1}, false, false},
        {"turned back", {2, 0, 0}, {2, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, false, false},
        {"collapsed", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, true, true},
        {"collapsed middle", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, false, false},
        {"not a number", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, nan}, {2, 1, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isFitFace1(c.a0, c.a1, c.b0, c.b1, c.c0, c.c1), c.fit1);
        EXPECT_EQ(isFitFace2(c.a0, c.a1, c.b0, c.b1, c.c0, c.c1), c.fit2);
    }
}

}  // namespace
