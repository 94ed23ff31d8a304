#pragma once

// Small level-of-detail grids for the export mesh tests, and the calling order of one level of detail.

#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "engine/settings_values.h"
#include "fileio/export_mesh.h"
#include "fileio/mesh_optimizer.h"
#include "fileio_fixture.h"

using namespace vortel;

inline std::unique_ptr<TCSCollada> NewGrid(TScType type, int W, int H) {
    auto g = std::make_unique<TCSCollada>();
    g->ScType = type;
    g->CPMaxI = W;
    g->CPMaxJ = H;
    return g;
}

// Evenly spaced square in z = 0 over -1..1; rowY, when given, places row j instead (a fraction 0..1).
template <typename RowY = double (*)(double)>
std::unique_ptr<TCSCollada> Plane(int W, int H, RowY rowY = [](double f) { return f; }) {
    auto g = NewGrid(SCTYPE_PLANE, W, H);
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j)
            g->CP[i][j] = {2.0 * i / (W - 1) - 1, 2 * rowY(static_cast<double>(j) / (H - 1)) - 1, 0};
    return g;
}

// A plane folded along its middle column: each half rises at the given slope (degrees).
inline std::unique_ptr<TCSCollada> Roof(int W, int H, double slope) {
    auto g = Plane(W, H);
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j) g->CP[i][j][2] = std::fabs(g->CP[i][j][0]) * std::tan(slope * std::numbers::pi / 180);
    return g;
}

inline std::unique_ptr<TCSCollada> Sphere(int W, int H) {
    auto g = NewGrid(SCTYPE_SPHERE, W, H);
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j) {
            const double u = 2 * std::numbers::pi * i / (W - 1);
            const double v = std::numbers::pi * j / (H - 1);
            g->CP[i][j] = {std::sin(v) * std::cos(u), std::sin(v) * std::sin(u), -std::cos(v)};
        }
    return g;
}

inline std::unique_ptr<TCSCollada> Torus(int W, int H) {
    auto g = NewGrid(SCTYPE_TORUS, W, H);
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j) {
            const double u = 2 * std::numbers::pi * i / (W - 1);
            const double v = 2 * std::numbers::pi * j / (H - 1);
            const double r = 0.7 + 0.3 * std::cos(v);
            g->CP[i][j] = {r * std::cos(u), r * std::sin(u), 0.3 * std::sin(v)};
        }
    return g;
}

inline std::unique_ptr<TCSCollada> Cylinder(int W, int H) {
    auto g = NewGrid(SCTYPE_CYLINDER, W, H);
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j) {
            const double u = 2 * std::numbers::pi * i / (W - 1);
            g->CP[i][j] = {std::cos(u), std::sin(u), 2.0 * j / (H - 1) - 1};
        }
    return g;
}

// The export's mesh arrays are globals that one export at a time fills. A test that builds a mesh itself holds
// this: it starts with the arrays empty, as an export does, and puts back what the arrays held before it when it ends,
// so that the next test (an export that fails before building any mesh) finds them as the program leaves them.
class MeshKept {
public:
    MeshKept() { Swap(); }
    ~MeshKept() { Swap(); }
    MeshKept(const MeshKept&) = delete;
    MeshKept& operator=(const MeshKept&) = delete;

private:
    void Swap() {
        v_.swap(ArV);
        n_.swap(ArN);
        t_.swap(ArT);
        f_.swap(ArF);
    }
    TArV v_;
    TArN n_;
    TArT t_;
    TArF f_;
};

// A test that builds meshes itself.
class MeshTest : public ::testing::Test {
    MeshKept mesh_;
};

// One level of detail as the export builds it.
inline void BuildMesh(const TCSCollada& grid) {
    OptCreate(grid);
    CSToAVF2(grid);
    ArVCheck();
    ArVNSet();
    ArTCheck();
}

struct Counts {
    int v = 0, n = 0, t = 0, f = 0;
};

template <typename A>
inline int Used(const A& arr) {
    int c = 0;
    for (const auto& e : arr) c += e.isUse;
    return c;
}

inline Counts Count() { return Counts{Used(ArV), Used(ArN), Used(ArT), Used(ArF)}; }

inline bool Finite(const TDbl3D& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

// What the writers rely on: used triangles point at used elements, every corner has a normal of its own, every
// used vertex and texture coordinate is referenced, and no number is NaN or infinite.
inline void ExpectSoundMesh() {
    std::set<int32_t> normals, vertices, texcoords;
    for (const TFRec& f : ArF) {
        if (!f.isUse) continue;
        EXPECT_TRUE(Finite(f.n));
        EXPECT_TRUE(std::isfinite(f.area));
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(f.vp[c] >= 0 && f.vp[c] < static_cast<int32_t>(ArV.size()));
            ASSERT_TRUE(f.np[c] >= 0 && f.np[c] < static_cast<int32_t>(ArN.size()));
            ASSERT_TRUE(f.tp[c] >= 0 && f.tp[c] < static_cast<int32_t>(ArT.size()));
            EXPECT_TRUE(ArV[f.vp[c]].isUse);
            EXPECT_TRUE(ArN[f.np[c]].isUse);
            EXPECT_TRUE(ArT[f.tp[c]].isUse);
            EXPECT_TRUE(normals.insert(f.np[c]).second) << "normal shared between corners";
            vertices.insert(f.vp[c]);
            texcoords.insert(f.tp[c]);
        }
    }
    EXPECT_EQ(static_cast<int>(normals.size()), Used(ArN));
    EXPECT_EQ(static_cast<int>(vertices.size()), Used(ArV));
    EXPECT_EQ(static_cast<int>(texcoords.size()), Used(ArT));
    for (const TVRec& v : ArV) EXPECT_TRUE(!v.isUse || Finite(v.v));
    for (const TNRec& n : ArN) EXPECT_TRUE(Finite(n.n));
}
