#pragma once

// Hit tests of the range frame that the editing pane puts round a selection of two or more points: the Normal box
// (corners, edge handles, pivot, rotation band) and the Warp patch (corners and eight Bezier handles). All in the
// pane's 2-D plane; Zoom turns the pointer size from pixels into plane units.

#include "engine/sculpt_grid.h"

namespace vortel {

// The closed square of half-size r round b holds a.
bool RCheckOne(const TDbl2D& a, const TDbl2D& b, double r);
// The midpoint of a and b.
TDbl2D Avg2D(const TDbl2D& a, const TDbl2D& b);
// Hit codes of the Normal range box at the 2-D point p: -1 none, 0 inside, 1..4 the corners r00, r01, r10, r11,
// 5..8 the top, bottom, left and right edge handles, 9 the rotation band, 10 the pivot.
int RengeCheck0(const TRengeD& R, const TDbl2D& p, double Zoom);
// Hit codes of the Warp patch: -1 none, 300..303 the corners r00, r01, r10, r11, 304..311 the handles b0..b7.
int RengeCheck1(const TRengeD& R, const TDbl2D& p, double Zoom);

// The patch point of R that a Warp hit code (300..311) names.
TDbl2D& WarpPoint(TRengeD& R, int code);

}  // namespace vortel
