#pragma once

// Geometry of the range frame that the editing pane draws round the selection: the transforms that one drag
// position of a handle gives, their appliers, the Bezier warp and the completion of a frame from two corners.
// Everything works in the pane's 2-D plane: x grows to the right, y downward (the top of a frame is its smaller y).

#include "engine/sculpt_grid.h"

namespace vortel {

// A drag transform. Matrix form (RTransA): rows (x0, y0) and (x1, y1), fixed point (x2, y2). Corner form (RTransB):
// fixed corner (x0, y0), signed extents (x1, y1) from it to the moving corner, new offset (x2, y2) of that corner.
struct TATrans {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A builder: d0 is the mouse-down point, d1 the current one; isGrid asks for angle snapping (rotation only).
// Builders read the backup frame R0 (and the rotation reads R1's pivot) and change nothing.
using TFTrans = TATrans (*)(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
// An applier: maps the point s to d (d may be s).
using TRTrans = void (*)(const TATrans& a, const TDbl2D& s, TDbl2D& d);
// The warp: maps a point of the rest frame R0 into the warped frame R1.
using TBTrans = TDbl2D (*)(const TRengeD& R0, const TRengeD& R1, const TDbl2D& d);

// Scaling with the opposite corner or edge fixed (matrix form). An axis whose frame extent is 0 stays unscaled.
TATrans FTransALT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransALB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransART(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransARB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransAT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransAB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransAL(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransAR(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
// Scaling about the frame's centre (matrix form); the corners scale both axes by the mean of the two ratios, or by
// the one ratio that exists when the frame has no extent in the other axis.
TATrans FTransCLT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCLB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCRT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCRB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCL(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransCR(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
// Rotation about R0's pivot by the angle the mouse turned round R1's pivot; with isGrid snapped to GridRadAngle.
TATrans FTransARot(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
// One corner moves to d1, the other three stay (corner form).
TATrans FTransBLT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransBLB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransBRT(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);
TATrans FTransBRB(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid);

// d := M (s - fixed) + fixed.
void RTransA(const TATrans& a, const TDbl2D& s, TDbl2D& d);
// The bilinear map that moves the frame's moving corner by the transform and keeps the other three; a frame of
// zero area (or a result that would not be finite) leaves the point unchanged.
void RTransB(const TATrans& a, const TDbl2D& s, TDbl2D& d);
// The cubic Bezier warp from R0 into R1; points outside R0 are pulled onto its border.
TDbl2D BezierTrans(const TRengeD& R0, const TRengeD& R1, const TDbl2D& d);

// Angle in radians of the vector P - Q, in (-pi, pi]; a vertical vector gives -pi/2 when it points up the screen
// (negative y), +pi/2 otherwise (also for a zero vector).
double rdGet(double px, double py, double qx, double qy);

// Complete R1 from its corners r00 and r11; with setPivot the pivot goes to the middle in each axis, or onto the
// r00 edge in an axis where the frame is no wider than 1/128.
void RengeSet0(TCS& CS, bool setPivot);
// Complete R1's corners and put the eight warp handles at the thirds of the straight edges; the pivot stays.
void RengeSet1(TCS& CS);

}  // namespace vortel
