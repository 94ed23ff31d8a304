#pragma once

// Grid smoothing with a 3x3 kernel over the selected, unlocked points, and equal spacing of a polyline.

#include <array>

#include "engine/sculpt_grid.h"

namespace vortel {

using TFIRKernel = std::array<std::array<double, 3>, 3>;  // [a][b] weighs column i + a - 1, row j + b - 1

// Kernel types 1, 2, 3: binomial 3x3 average, average along the row, average along the column. Type 0, the Gauss
// kernel, is built from the setting GaussRadius on each call.
extern const std::array<TFIRKernel, 3> FIRKernels;

// A polyline of at most 257 points; EqDistance changes P[1 .. Count - 2] only.
struct TPolyLine {
    int Count = 0;
    std::array<TDbl3D, kGridCapacity> P{};
};

// The neighbour (i, j), at most one step outside the grid, folded by the grid's seams and poles and fetched from
// CPWork; True when it may take part (selected and not locked).
bool DblGet(const TCS& CS, int i, int j, TDbl3D& P);
// One pass of kernel type 0..3 over the selected, unlocked points (every point smoothed from the unsmoothed grid),
// then CSAverage. Nothing but the pole averaging happens when at most one point is selected; any other kernel
// type changes nothing at all.
void CSFIR(TCS& CS, int kernelType);
// On a sphere, each pole row takes the mean of its points.
void CSAverage(TCS& CS);
// Respace the interior points at equal arc length along the polyline; the ends stay. Two points or fewer, a
// polyline of zero length, or a Count above the capacity change nothing.
void EqDistance(TPolyLine& L);

}  // namespace vortel
