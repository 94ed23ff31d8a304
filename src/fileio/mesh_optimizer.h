#pragma once

// Decides, quad by quad, which triangles the export mesh gets: drops quads collapsed to a line or a point and, by
// ColOptimizeMesh, merges runs of flat, regular quads into rectangles written as two triangles each.

#include <array>
#include <cstdint>

#include "engine/sculpt_grid.h"
#include "fileio/export_mesh.h"

namespace vortel {

struct TOptFace {
    bool isUse = false;  // takes part in the mesh (false: collapsed or merged into another quad)
    bool Tri1 = false;   // triangle (i, j), (i1, j), (i1, j1) exists
    bool Tri2 = false;   // triangle (i1, j1), (i, j1), (i, j) exists
    int32_t i = 0;       // far quad column of the rectangle this quad stands for (i1 = i + 1)
    int32_t j = 0;       // far quad row (j1 = j + 1)
    TDbl3D N0{};         // corner normal at grid point (i, j)
    TDbl3D N1{};         // at (i + 1, j)
    TDbl3D N2{};         // at (i, j + 1)
    TDbl3D N3{};         // at (i + 1, j + 1)
    TDbl3D FN{};         // unit face normal, zero when the two triangle normals cancel
};

inline constexpr int kOptQuads = kGridCapacity - 1;
using TOptFaces = std::array<std::array<TOptFace, kOptQuads>, kOptQuads>;

// The quad table [quad column][quad row], reused by every export; only the quads of the last grid mean anything.
extern TOptFaces FP;

// OptFPSet, OptFPCheck and OptArrSet: the quad table for the grid is complete. A grid outside 2..257 points a side
// is left alone.
void OptCreate(const TCSCollada& R);
// isUse, i, j, FN and the corner normals N0..N3 of every quad, smoothed within ColHardAngle by sculpt type.
void OptFPSet(const TCSCollada& R);
// Adds FN of quad (i1, j1) to acc when its cosine to FN of quad (i0, j0) is greater than c.
void NAdd(TDbl3D& acc, int32_t i0, int32_t j0, int32_t i1, int32_t j1, double c);
// OptFPCheck0, then the merge of ColOptimizeMesh (1 keeps the texture mapping, 2 only straight lines).
void OptFPCheck(const TCSCollada& R);
void OptFPCheck0(const TCSCollada& R);  // switches off collapsed quads
void OptFPCheck1(const TCSCollada& R);  // rectangle merge with isFitFace1
void OptFPCheck2(const TCSCollada& R);  // rectangle merge with isFitFace2
// The strip from edge (b0, b1) to edge (c0, c1) continues the strip from (a0, a1) to (b0, b1): evenly spaced with
// equal cross edges (1), or on the same straight side lines (2).
bool isFitFace1(const TDbl3D& a0, const TDbl3D& a1, const TDbl3D& b0, const TDbl3D& b1, const TDbl3D& c0,
                const TDbl3D& c1);
bool isFitFace2(const TDbl3D& a0, const TDbl3D& a1, const TDbl3D& b0, const TDbl3D& b1, const TDbl3D& c0,
                const TDbl3D& c1);
void OptArrSet(const TCSCollada& R);  // Tri1 and Tri2 of every quad

}  // namespace vortel
