#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/settings_values.h"
#include "fileio/export_mesh.h"
#include "fileio/mesh_optimizer.h"
#include "mesh_grids.h"

using namespace vortel;

namespace {

using ExportMesh = MeshTest;

TEST_F(ExportMesh, CountsByTypeWithoutMerging) {
    SettingsKept guard;
    ColOptimizeMesh = 0;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TCSCollada>()> grid;
        Counts expected;
    };
    const Case cases[] = {
        {"plane 5x5", [] { return Plane(5, 5); }, {25, 96, 25, 32}},
        {"plane 9x5", [] { return Plane(9, 5); }, {45, 192, 45, 64}},
        // One vertex per pole, seam welded; the pole triangles that collapse to a line are gone.
        {"sphere 9x9", [] { return Sphere(9, 9); }, {8 * 7 + 2, 3 * 112, 8 + 63 + 8, 112}},
        {"sphere 5x9", [] { return Sphere(5, 9); }, {4 * 7 + 2, 3 * 56, 4 + 35 + 4, 56}},
        {"torus 9x9", [] { return Torus(9, 9); }, {64, 3 * 128, 81, 128}},
        {"cylinder 9x5", [] { return Cylinder(9, 5); }, {8 * 5, 3 * 64, 45, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = c.grid();
        BuildMesh(*grid);
        const Counts got = Count();
        EXPECT_EQ(got.v, c.expected.v);
        EXPECT_EQ(got.n, c.expected.n);
        EXPECT_EQ(got.t, c.expected.t);
        EXPECT_EQ(got.f, c.expected.f);
        // Nothing is ever removed: the slots keep the grid's sizes.
        EXPECT_EQ(ArV.size(), static_cast<size_t>(grid->CPMaxI * grid->CPMaxJ));
        EXPECT_EQ(ArT.size(), ArV.size());
        EXPECT_EQ(ArF.size(), static_cast<size_t>(2 * (grid->CPMaxI - 1) * (grid->CPMaxJ - 1)));
        ExpectSoundMesh();
    }
    ArVNFFree();
    EXPECT_TRUE(ArV.empty() && ArN.empty() && ArF.empty());
}

TEST_F(ExportMesh, SphereKeepsPolesSeamAndTextureCoordinates) {
    SettingsKept guard;
    ColOptimizeMesh = 0;
    auto grid = Sphere(9, 9);
    BuildMesh(*grid);
    EXPECT_TRUE(ArV[ArVFromIJ(0, 0, 9)].isUse);
    EXPECT_TRUE(ArV[ArVFromIJ(0, 8, 9)].isUse);
    for (int k = 1; k < 9; ++k) {
        EXPECT_FALSE(ArV[ArVFromIJ(k, 0, 9)].isUse);
        EXPECT_FALSE(ArV[ArVFromIJ(k, 8, 9)].isUse);
        EXPECT_FALSE(ArV[ArVFromIJ(8, k, 9)].isUse);
    }
    // Seam triangles use column 0's vertices but keep u = 1; pole corners keep their own u.
    int seamCorners = 0;
    std::set<double> bottomPoleU;
    for (const TFRec& f : ArF) {
        if (!f.isUse) continue;
        for (int c = 0; c < 3; ++c) {
            const TDbl2D& t = ArT[f.tp[c]].t;
            if (t[0] == 1.0 && t[1] > 0 && t[1] < 1) {
                ++seamCorners;
                EXPECT_EQ(f.vp[c] % 9, 0);
            }
            if (f.vp[c] == 0) bottomPoleU.insert(t[0]);
        }
    }
    EXPECT_EQ(seamCorners, 3 * 6 + 2);  // three per seam quad; the pole quads keep one each
    EXPECT_EQ(bottomPoleU.size(), 8u);
    // Normals point outwards.
    for (const TFRec& f : ArF)
        if (f.isUse)
            for (int c = 0; c < 3; ++c) {
                const TDbl3D& p = ArV[f.vp[c]].v;
                const TDbl3D& n = ArN[f.np[c]].n;
                EXPECT_GT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0.5);
            }
}

TEST_F(ExportMesh, FlatPlaneNormalsAndFaces) {
    SettingsKept guard;
    ColOptimizeMesh = 0;
    for (double angle : {0.0, 75.0, 180.0}) {
        ColHardAngle = angle;
        auto grid = Plane(5, 5);
        BuildMesh(*grid);
        for (const TNRec& n : ArN) {
            EXPECT_NEAR(n.n[0], 0, 1e-12);
            EXPECT_NEAR(n.n[1], 0, 1e-12);
            EXPECT_NEAR(n.n[2], 1, 1e-12);
        }
        // Square cells of side 0.5: the face normal is the sine of 45 degrees long; each half has area 1/8.
        for (const TFRec& f : ArF) {
            EXPECT_NEAR(f.n[2], std::sqrt(0.5), 1e-12);
            EXPECT_NEAR(f.area, 0.125, 1e-12);
        }
    }
}

TEST_F(ExportMesh, HardAngleSplitsNormalsAtAFold) {
    SettingsKept guard;
    ColOptimizeMesh = 0;
    auto grid = Roof(9, 5, 45);  // the two halves meet at 90 degrees along column 4
    for (double angle : {89.0, 91.0}) {
        SCOPED_TRACE(angle);
        ColHardAngle = angle;
        BuildMesh(*grid);
        std::set<std::array<double, 3>> atFold;
        for (const TFRec& f : ArF)
            for (int c = 0; c < 3; ++c) {
                if (!f.isUse || f.vp[c] != ArVFromIJ(4, 2, 9)) continue;
                const TDbl3D& n = ArN[f.np[c]].n;
                TDbl3D own;
                Dbl3DNormalize(f.n, own);
                EXPECT_TRUE(angle > 90 || Dbl3DisSame(n, own));  // below the fold angle each corner keeps its side
                atFold.insert(n);
            }
        if (angle < 90) {
            EXPECT_EQ(atFold.size(), 2u);
        } else {
            ASSERT_EQ(atFold.size(), 1u);  // one smooth normal, between the two sides
            EXPECT_LT(std::fabs((*atFold.begin())[0]), std::sqrt(0.5) - 0.01);
        }
        ExpectSoundMesh();
    }
}

TEST_F(ExportMesh, ZeroAreaAndNonFiniteTrianglesGiveNoNaN) {
    SettingsKept guard;
    ColHardAngle = 30;
    // Filled by hand, as the physics cube is: a proper triangle and a collinear one sharing its edge 0-1.
    ArV.assign(4, TVRec{});
    ArT.assign(4, TTRec{});
    const TDbl3D pts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        ArV[k].isUse = ArT[k].isUse = true;
        ArV[k].v = pts[k];
    }
    ArF.assign(2, TFRec{});
    ArF[0].vp = {0, 1, 2};
    ArF[1].vp = {0, 3, 1};
    for (TFRec& f : ArF) ArFNSet(f);
    ArFCheck();
    ArVCheck();
    ArVNSet();
    ArTCheck();
    ASSERT_TRUE(ArF[1].isUse);  // distinct corners: kept, with a zero normal and area
    EXPECT_NEAR(Dbl3DAbsolute(ArF[1].n), 0, 1e-15);
    EXPECT_EQ(ArF[1].area, 0);
    // The flat triangle adds nothing to its neighbour and takes its neighbour's direction at the shared corners.
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(Dbl3DisSame(ArN[ArF[0].np[c]].n, TDbl3D{0, 0, 1}));
    EXPECT_TRUE(Dbl3DisSame(ArN[ArF[1].np[0]].n, TDbl3D{0, 0, 1}));
    EXPECT_TRUE(Dbl3DisSame(ArN[ArF[1].np[2]].n, TDbl3D{0, 0, 1}));
    EXPECT_TRUE(Dbl3DisSame(ArN[ArF[1].np[1]].n, TDbl3D{0, 0, 0}));  // alone at vertex 3
    ExpectSoundMesh();

    // Grids with a collapsed row and a NaN point (a faulty resample) in every optimiser mode.
    for (int mode = 0; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        ColOptimizeMesh = mode;
        auto grid = Plane(5, 5);
        for (int i = 0; i < 5; ++i) grid->CP[i][3] = grid->CP[i][2];
        grid->CP[1][1][2] = std::nan("");
        BuildMesh(*grid);
        EXPECT_FALSE(ArV[ArVFromIJ(1, 1, 5)].isUse);  // no triangle is built on a point that is not a number
        EXPECT_GT(Used(ArF), 0);
        for (const TFRec& f : ArF) EXPECT_TRUE(Finite(f.n) && std::isfinite(f.area));
        ExpectSoundMesh();
    }
}

TEST_F(ExportMesh, WeldChainsFollowTheOrder) {
    // Weld 3 -> 2, then 2 -> 1: a corner that held 3 ends on 1, and both 3 and 2 are switched off.
    ArV.assign(4, TVRec{});
    for (TVRec& v : ArV) v.isUse = true;
    ArF.assign(1, TFRec{});
    ArF[0].isUse = true;
    ArF[0].vp = {0, 3, 2};
    ArF[0].tp = {0, 3, 2};
    SwapArF(3, 2);
    SwapArF(2, 1);
    EXPECT_EQ(ArF[0].vp, (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(ArF[0].tp, (std::array<int32_t, 3>{0, 3, 2}));
    EXPECT_FALSE(ArV[3].isUse);
    EXPECT_FALSE(ArV[2].isUse);
    EXPECT_TRUE(ArV[1].isUse);
    ArFCheck();
    EXPECT_FALSE(ArF[0].isUse);
    EXPECT_EQ(FindFromArV(1, ArF[0]), 1);
    EXPECT_EQ(FindFromArV(3, ArF[0]), -1);
}

TEST_F(ExportMesh, GridOutsideLimitsGivesEmptyMesh) {
    auto grid = Plane(5, 5);
    grid->CPMaxI = 1;
    OptCreate(*grid);
    CSToAVF2(*grid);
    EXPECT_TRUE(ArV.empty() && ArT.empty() && ArF.empty());
    grid->CPMaxI = 300;
    CSToAVF2(*grid);
    EXPECT_TRUE(ArV.empty() && ArF.empty());
}

}  // namespace
