/*
 * Builds the transforms that dragging the selection frame applies in the pane's plane, and
 * completes frames from their two corners. Each FTrans builder reads the rest frame R0 (the
 * rotation also reads R1's pivot) and the current drag point, and returns a TATrans. RTransA
 * applies the matrix form and RTransB the corner form to each point. A ratio whose frame extent is
 * zero, or whose quotient is not finite, falls back to 1, so a flat axis keeps its coordinates.
 * RengeSet0 and RengeSet1 fill in R1's other corners, pivot and warp handles from r00 and r11.
 */
#include "engine/range_transforms.h"

#include <cmath>
#include <numbers>

#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// num / den as a scale factor. A frame without extent in an axis has no scale there (den 0, or a quotient too
// large to be a number): answer false, so that the axis stays as it is rather than receiving inf or NaN.
bool Ratio(double num, double den, double& r) {
    if (den == 0) return false;
    r = num / den;
    // A den that is not 0 but very small can still overflow the quotient to inf, hence the check
    // after the division.
    return std::isfinite(r);
}

double AxisScale(double num, double den) {
    double r;
    return Ratio(num, den, r) ? r : 1.0;
}

// One factor for both axes: the mean of the two ratios, the one that exists, or 1.
double CornerScale(double numX, double denX, double numY, double denY) {
    double rx, ry;
    const bool hasX = Ratio(numX, denX, rx);
    const bool hasY = Ratio(numY, denY, ry);
    // For example, rx = 2 and ry = 1 give 1.5.
    if (hasX && hasY) return (rx + ry) / 2;
    if (hasX) return rx;
    if (hasY) return ry;
    return 1.0;
}

TATrans Scaling(double sx, double sy, double fx, double fy) {
    // Diagonal matrix (sx, sy) about the fixed point (fx, fy); RTransA reads x0, y0 and x1, y1 as
    // the matrix rows.
    return TATrans{sx, 0, 0, sy, fx, fy};
}

// The backup frame's extremes and centre, named as in the formulas of the builders.
struct Frame {
    double X0, Y0, X1, Y1, cx, cy;
    explicit Frame(const TRengeD& R)
        : X0(R.r00[0]), Y0(R.r00[1]), X1(R.r11[0]), Y1(R.r11[1]), cx((X0 + X1) / 2), cy((Y0 + Y1) / 2) {}
};

TATrans CornerMove(const TDbl2D& fixed, const TDbl2D& sideX, const TDbl2D& sideY, const TDbl2D& d1) {
    // x1 and y1 come from the neighbour corners that share the moving corner's x and y. x2 and y2
    // are d1 relative to the fixed corner.
    return TATrans{fixed[0], fixed[1], sideX[0] - fixed[0], sideY[1] - fixed[1], d1[0] - fixed[0], d1[1] - fixed[1]};
}

TDbl2D Bez(const TDbl2D& p0, const TDbl2D& p1, const TDbl2D& p2, const TDbl2D& p3, double t) {
    const double s = 1 - t;
    // Bernstein weights: t = 0 gives p0 and t = 1 gives p3, while p1 and p2 only pull the curve.
    const double w0 = s * s * s, w1 = 3 * t * s * s, w2 = 3 * t * t * s, w3 = t * t * t;
    return TDbl2D{w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0], w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]};
}

double Clamp01(double t) {
    if (t > 1) t = 1;
    if (t < 0) t = 0;
    return t;
}

}  // namespace

TATrans FTransALT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    // Left-top handle with the right and bottom edges fixed. With X0 = 0, X1 = 10 and d1.x = -5,
    // sx = 15 / 10 = 1.5. Dragging past X1 makes the factor negative and mirrors the selection.
    return Scaling(AxisScale(f.X1 - d1[0], f.X1 - f.X0), AxisScale(f.Y1 - d1[1], f.Y1 - f.Y0), f.X1, f.Y1);
}

TATrans FTransALB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(f.X1 - d1[0], f.X1 - f.X0), AxisScale(d1[1] - f.Y0, f.Y1 - f.Y0), f.X1, f.Y0);
}

TATrans FTransART(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(d1[0] - f.X0, f.X1 - f.X0), AxisScale(f.Y1 - d1[1], f.Y1 - f.Y0), f.X0, f.Y1);
}

TATrans FTransARB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(d1[0] - f.X0, f.X1 - f.X0), AxisScale(d1[1] - f.Y0, f.Y1 - f.Y0), f.X0, f.Y0);
}

TATrans FTransAT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    // An edge handle scales only one axis; the other keeps factor 1.
    return Scaling(1, AxisScale(f.Y1 - d1[1], f.Y1 - f.Y0), f.X0, f.Y1);
}

TATrans FTransAB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(1, AxisScale(d1[1] - f.Y0, f.Y1 - f.Y0), f.X0, f.Y0);
}

TATrans FTransAL(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(f.X1 - d1[0], f.X1 - f.X0), 1, f.X1, f.Y0);
}

TATrans FTransAR(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(d1[0] - f.X0, f.X1 - f.X0), 1, f.X0, f.Y0);
}

TATrans FTransCLT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    // About the centre the drag counts double: X0 = 0 and X1 = 10 give cx = 5, and d1.x = -5 gives
    // an x ratio of 10 / 5 = 2.
    const double s = CornerScale(f.cx - d1[0], f.cx - f.X0, f.cy - d1[1], f.cy - f.Y0);
    return Scaling(s, s, f.cx, f.cy);
}

TATrans FTransCLB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    const double s = CornerScale(f.cx - d1[0], f.cx - f.X0, d1[1] - f.cy, f.Y1 - f.cy);
    return Scaling(s, s, f.cx, f.cy);
}

TATrans FTransCRT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    const double s = CornerScale(d1[0] - f.cx, f.X1 - f.cx, f.cy - d1[1], f.cy - f.Y0);
    return Scaling(s, s, f.cx, f.cy);
}

TATrans FTransCRB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    const double s = CornerScale(d1[0] - f.cx, f.X1 - f.cx, d1[1] - f.cy, f.Y1 - f.cy);
    return Scaling(s, s, f.cx, f.cy);
}

TATrans FTransCT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(1, AxisScale(f.cy - d1[1], f.cy - f.Y0), f.cx, f.cy);
}

TATrans FTransCB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(1, AxisScale(d1[1] - f.cy, f.Y1 - f.cy), f.cx, f.cy);
}

TATrans FTransCL(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(f.cx - d1[0], f.cx - f.X0), 1, f.cx, f.cy);
}

TATrans FTransCR(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const Frame f(CS.R0);
    return Scaling(AxisScale(d1[0] - f.cx, f.X1 - f.cx), 1, f.cx, f.cy);
}

TATrans FTransARot(const TCS& CS, const TDbl2D& d0, const TDbl2D& d1, bool isGrid) {
    const TDbl2D& p = CS.R1.rp;
    // The turn is the change of direction seen from R1's pivot. For example, a drag from (1, 0) to
    // (0, 1) relative to it gives pi/2, and with a step of pi/12 a turn of 0.3 snaps to
    // Round(1.146) * pi/12 = pi/12.
    double t = rdGet(d1[0], d1[1], p[0], p[1]) - rdGet(d0[0], d0[1], p[0], p[1]);
    // The snap step follows a setting; a step that is no positive number would give inf or NaN.
    if (isGrid && std::isfinite(GridRadAngle) && GridRadAngle > 0) t = Round(t / GridRadAngle) * GridRadAngle;
    const double c = std::cos(t), s = std::sin(t);
    // RTransA maps (1, 0) to (c, s). Because y grows downward, a positive t turns clockwise on
    // screen about R0's pivot.
    return TATrans{c, -s, s, c, CS.R0.rp[0], CS.R0.rp[1]};
}

TATrans FTransBLT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const TRengeD& R = CS.R0;
    // With r11 fixed, r00 follows d1 while RTransB keeps r01, r10 and r11 in place.
    return CornerMove(R.r11, R.r01, R.r10, d1);
}

TATrans FTransBLB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const TRengeD& R = CS.R0;
    return CornerMove(R.r10, R.r00, R.r11, d1);
}

TATrans FTransBRT(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const TRengeD& R = CS.R0;
    return CornerMove(R.r01, R.r11, R.r00, d1);
}

TATrans FTransBRB(const TCS& CS, const TDbl2D&, const TDbl2D& d1, bool) {
    const TRengeD& R = CS.R0;
    return CornerMove(R.r00, R.r10, R.r01, d1);
}

void RTransA(const TATrans& a, const TDbl2D& s, TDbl2D& d) {
    const double u = s[0] - a.x2, v = s[1] - a.y2;
    // For example, scaling by (2, 1) about (10, 0) sends (12, 5) to (14, 5).
    d = TDbl2D{a.x0 * u + a.y0 * v + a.x2, a.x1 * u + a.y1 * v + a.y2};
}

void RTransB(const TATrans& a, const TDbl2D& s, TDbl2D& d) {
    // A is the signed area from the fixed corner to the moving one. The displacement scales with u
    // * v / A: it is zero on both sides through the fixed corner and full at the moving corner.
    const double A = a.x1 * a.y1;
    if (A == 0) {
        d = s;
        return;
    }
    const double u = s[0] - a.x0, v = s[1] - a.y0;
    // For example, with the fixed corner at (0, 0), extents (10, 10) and the moving corner sent to
    // (12, 10), the point (5, 5) maps to (5.5, 5).
    const double x = a.x0 + u * (A - a.x1 * v + a.x2 * v) / A;
    const double y = a.y0 + v * (A - a.y1 * u + a.y2 * u) / A;
    if (std::isfinite(x) && std::isfinite(y))
        d = TDbl2D{x, y};
    else
        d = s;
}

TDbl2D BezierTrans(const TRengeD& R0, const TRengeD& R1, const TDbl2D& d) {
    TDbl2D A, B, C, D;
    // With zero width, the image follows the left edge curve r00, b2, b3, r11 by the y fraction
    // alone.
    if (R0.r11[0] == R0.r00[0]) {
        A = R1.r00;
        B = R1.r11;
        C = R1.b2;
        D = R1.b3;
    } else {
        // t is the point's clamped x fraction in R0, so A and B lie on the warped top and bottom
        // edges at that fraction.
        const double t = Clamp01((d[0] - R0.r00[0]) / (R0.r11[0] - R0.r00[0]));
        const double s = 1 - t;
        A = Bez(R1.r00, R1.b0, R1.b1, R1.r10, t);
        B = Bez(R1.r01, R1.b6, R1.b7, R1.r11, t);
        for (int k = 0; k < 2; ++k) {
            // The vertical curve's inner controls are A and B plus the side handles' offsets from
            // R0's corners, blended by t between the left (b2, b3) and right (b4, b5) handles.
            C[k] = s * (A[k] + R1.b2[k] - R0.r00[k]) + t * (A[k] + R1.b4[k] - R0.r10[k]);
            D[k] = s * (B[k] + R1.b3[k] - R0.r01[k]) + t * (B[k] + R1.b5[k] - R0.r11[k]);
        }
    }
    // With zero height, the top curve alone is the image.
    if (R0.r11[1] == R0.r00[1]) return A;
    const double u = Clamp01((d[1] - R0.r00[1]) / (R0.r11[1] - R0.r00[1]));
    return Bez(A, C, D, B, u);
}

double rdGet(double px, double py, double qx, double qy) {
    const double dx = px - qx;
    const double dy = (py - qy) + 0.0;  // + 0.0 turns -0 into +0, so a leftward vector gives pi, never -pi
    // A zero dx is answered here, so a zero vector gives +pi/2.
    if (dx == 0) return dy < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
    return std::atan2(dy, dx);
}

void RengeSet0(TCS& CS, bool setPivot) {
    TRengeD& R = CS.R1;
    // r01 takes r00's x and r11's y, and r10 the reverse. For example, a width of 0.005 is within
    // 1/128, so the pivot's x stays on r00's x.
    R.r01 = TDbl2D{R.r00[0], R.r11[1]};
    R.r10 = TDbl2D{R.r11[0], R.r00[1]};
    if (!setPivot) return;
    // A frame no wider than one sculpt-map step keeps its pivot on its edge line in that axis.
    for (int k = 0; k < 2; ++k)
        R.rp[k] = std::fabs(R.r00[k] - R.r11[k]) <= 1.0 / 128 ? R.r00[k] : (R.r00[k] + R.r11[k]) / 2;
}

void RengeSet1(TCS& CS) {
    RengeSet0(CS, false);
    TRengeD& R = CS.R1;
    // The handles sit at thirds: r00.x = 0 and r10.x = 9 give b0.x = 3 and b1.x = 6. The opposite
    // edges copy them, so BezierTrans maps R0 onto itself until a handle moves.
    R.b0 = TDbl2D{(2 * R.r00[0] + R.r10[0]) / 3, R.r00[1]};
    R.b1 = TDbl2D{(2 * R.r10[0] + R.r00[0]) / 3, R.r00[1]};
    R.b6 = TDbl2D{R.b0[0], R.r11[1]};
    R.b7 = TDbl2D{R.b1[0], R.r11[1]};
    R.b2 = TDbl2D{R.r00[0], (2 * R.r00[1] + R.r01[1]) / 3};
    R.b3 = TDbl2D{R.r00[0], (2 * R.r01[1] + R.r00[1]) / 3};
    R.b4 = TDbl2D{R.r11[0], R.b2[1]};
    R.b5 = TDbl2D{R.r11[0], R.b3[1]};
}

}  // namespace vortel
