#pragma once

// Small level-of-detail grids for the export mesh tests, and the calling order of one level of detail.

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/settings_values.h"
#include "fileio/export_mesh.h"
#include "fileio/mesh_optimizer.h"

// Restores the Collada settings a test changes.
struct SettingsGuard {
    double angle = ColHardAngle;
    int32_t mode = ColOptimizeMesh;
    ~SettingsGuard() {
        ColHardAngle = angle;
        ColOptimizeMesh = mode;
    }
};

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

// One level of detail as the export builds it.
inline void BuildMesh(const TCSCollada& grid) {
    OptCreate(grid);
    CSToAVF2(grid);
    ArVCheck();
    ArVNSet();
    ArTCheck();
}
