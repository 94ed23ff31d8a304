#pragma once

// Small geometry under the lathe pane and the shape commands: an angle with a defined answer on the vertical axis,
// the selected run of rows in one column, the profile coordinates of a point, and the two twists.

#include "engine/sculpt_grid.h"

namespace vortel {

// ArcTan2(Y, X) in (-pi, pi] when X is not 0; for X = 0: pi/2 when Y > 0, 3 pi/2 when Y < 0, D when Y is 0 too.
double ArcTan3(double Y, double X, double D);

// Over the rows of column i: the number of selected points and the lowest and highest selected row (-1 and -1
// when none is selected).
void VortelSphereSESet(const TCS& CS, int i, int& count, int& first, int& last);
// The one selected arc of the ring column i of a torus: True only when there is exactly one. first may be greater
// than last when the arc runs across row 0.
bool VortelTorusSESet(const TCS& CS, int i, int& first, int& last);

// Profile coordinates of a 3-D point: (distance from the z axis, -z).
void R_D3ToD2(const TDbl3D& P, TDbl2D& Q);
// The profile point Q placed in the vertical half-plane through P (the +x half-plane when P lies on the axis);
// a negative profile x lands on the same side as a positive one.
void R_D2ToD3(const TDbl2D& Q, const TDbl3D& P, TDbl3D& R);

// Turn the rows below j1 about the z axis by an angle that grows by Angle / (number of rows in j0..j1) per row down
// to j0; rows below j0 turn as far as j0. A positive Angle turns clockwise seen from +z. The range is ordered and
// clamped into the grid; locked points stay; the seam column is rewritten from column 0 after each row.
void FlurmanteTwist(TCS& CS, int j0, int j1, double Angle);
// Turn every cross-section of a torus about its own centre, N whole turns around the ring; each turned point goes
// into the half-plane of its backup position. Locked points stay; the repeated last row follows row 0.
void VortelTorusTwist(TCS& CS, int N);

}  // namespace vortel
