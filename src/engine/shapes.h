#pragma once

// The Shape menu: rebuild the sculpt, or its selected rows, into a standard shape. Round and polygonal
// cross-sections (ShapeI, ShapeITorus), whole profiles per linked meridian (ShapeJ), the square pillar and the
// cushion.

#include <array>
#include <cstdint>

#include "engine/sculpt_grid.h"

namespace vortel {

// What the shape commands need from the editing pane that runs them: the current meridian, which meridians are
// linked to it, the profile map and the pane's edit pipeline.
class ShapeHost {
public:
    virtual ~ShapeHost() = default;
    // The current meridian: the grid column the pane shows and edits.
    virtual int32_t ShapeSide() const = 0;
    // True when meridian i follows the edited profile; the others are free and keep their shape.
    virtual bool ShapeLinked(int32_t i) const = 0;
    // The profile point of a grid point.
    virtual TDbl2D ShapeD3ToD2(const TDbl3D& P) const = 0;
    // The grid point of profile point d, in the half-plane of P (P keeps its azimuth).
    virtual TDbl3D ShapeD2ToD3(const TDbl2D& d, const TDbl3D& P) const = 0;
    // The pane's edit pipeline without the propagation to linked meridians: clamp, type fix-ups, recount.
    virtual void ShapeEditAfter(TCS& CS) = 0;
};

// Grid points given to each side of a polygon: PolySideTable[L][k][s] is the count for side s of a k-gon
// (k = 3 .. 8) on a ring of 2^L intervals (L = 2 .. 8). Each row sums to 2^L; other entries are 0.
extern const int32_t PolySideTable[9][9][8];

// The points given to each side of a k-gon on a ring of `points` points (points - 1 intervals, the last point
// repeating the first): the table's row for L = Round(Log2(points)), spread over the real intervals when there are
// not 2^L of them. The counts always sum to points - 1. All zero for k outside 3 .. 8 or fewer than 2 points.
std::array<int32_t, 8> PolySides(int32_t points, int32_t k);

// Rows made round (columns = 0) or regular k-gons (columns = k, 3 .. 8) round the z axis, each at the radius and
// height of its column-0 point. Only the rows selected on the current meridian, unless isAll or nothing is selected.
// Locked points stay. Any other column count changes nothing.
void ShapeI(TCS& CS, int32_t columns, bool isAll, ShapeHost& host);
// Every ring of a torus made round or a k-gon, sized from column 0 (inner and outer equator).
void ShapeITorus(TCS& CS, int32_t columns, ShapeHost& host);
// Profile shapes: 0 Ball, 1 Cap, 2 Cone, 3 Bevel per linked meridian, 4 Fill Pillar and 5 Cushion on the whole grid.
void ShapeJ(TCS& CS, int32_t SType, ShapeHost& host);

// A square prism with flat caps spanning the coordinate range.
void CSFillPillar(TCS& CS);
// A pillow shaped after the profile of column i0, its pinched seam along the x axis. Returns false, changing
// nothing, when the grid has fewer than 9 rows or i0 is not a column of the grid.
bool ShpereCushion(TCS& CS, int32_t i0);
// The parabola z = A x^2 + B through (x1, z1) and (x2, z2); A = 0 and B = z1 when x1^2 and x2^2 (nearly) agree.
void FFX2(double& A, double& B, double x1, double z1, double x2, double z2);

}  // namespace vortel
