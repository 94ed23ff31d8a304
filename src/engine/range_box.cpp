/*
 * Finds which part of the selection frame a pane position hits, and fits or changes that frame.
 * Pixel positions become plane points through XYToD2, and every target is widened by PointerSize
 * over Edit_Zoom. RgSet fits R1 round the selected points and can copy it into the rest frame R0.
 * RgModify0, RgModify1 and RgMove then derive R1 from R0 on each drag step, so R0 must be set
 * before a drag begins. The hit tests, RgSet and RgMove do nothing when Count is one or less.
 */
#include "engine/range_box.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sculpt_pane.h"
#include "engine/settings_values.h"

namespace vortel {

bool RCheckOne(const TDbl2D& a, const TDbl2D& b, double r) {
    return b[0] - r <= a[0] && a[0] <= b[0] + r && b[1] - r <= a[1] && a[1] <= b[1] + r;
}

TDbl2D Avg2D(const TDbl2D& a, const TDbl2D& b) { return TDbl2D{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; }

// Tolerances are in plane units. For example, PointerSize 4 at Zoom 2 gives e1 = 2, e3 = 6 and e6
// = 12. Inside the widened box the first hit wins, so corners shadow edge handles and edge handles
// shadow the pivot.
int RengeCheck0(const TRengeD& R, const TDbl2D& p, double Zoom) {
    const double e1 = PointerSize / Zoom;
    const double e3 = 3 * PointerSize / Zoom;
    const double e6 = 6 * PointerSize / Zoom;
    const double W = R.r11[0] - R.r00[0];
    const double H = R.r11[1] - R.r00[1];

    // Beyond the box widened by e3, the only target is the pivot, which RgMove can place anywhere.
    if (p[0] < R.r00[0] - e3 || p[0] > R.r11[0] + e3 || p[1] < R.r00[1] - e3 || p[1] > R.r11[1] + e3)
        return RCheckOne(p, R.rp, e1) ? 10 : -1;
    // A pivot on the left or top edge line (a frame no wider or taller than one map step) switches the corners off.
    if (R.rp[0] != R.r00[0] && R.rp[1] != R.r00[1]) {
        if (RCheckOne(p, R.r11, e1)) return 4;
        if (RCheckOne(p, R.r00, e1)) return 1;
        if (RCheckOne(p, R.r10, e1)) return 3;
        if (RCheckOne(p, R.r01, e1)) return 2;
    }
    bool edgesTested = false;
    // An edge pair is tested only when the frame's extent across it is more than e6, so the two
    // handles stay apart. With e6 = 12, a frame 10 high has no top or bottom handle.
    if (H != 0 && std::abs(H) > e6) {
        edgesTested = true;
        if (RCheckOne(p, Avg2D(R.r00, R.r10), e1)) return 5;
        if (RCheckOne(p, Avg2D(R.r01, R.r11), e1)) return 6;
    }
    if (W != 0 && std::abs(W) > e6) {
        edgesTested = true;
        if (RCheckOne(p, Avg2D(R.r00, R.r01), e1)) return 7;
        if (RCheckOne(p, Avg2D(R.r10, R.r11), e1)) return 8;
    }
    // Inside the frame, the pivot can be hit only when some edge pair was tested; otherwise the
    // point falls through to inside (0).
    if (edgesTested && RCheckOne(p, R.rp, e1)) return 10;
    if (R.r00[0] - e1 <= p[0] && p[0] <= R.r11[0] + e1 && R.r00[1] - e1 <= p[1] && p[1] <= R.r11[1] + e1) return 0;
    // A point between the e1 and e3 widenings is in the rotation band. A frame of zero width and
    // height has no band and reports inside.
    return (W == 0 && H == 0) ? 0 : 9;
}

namespace {

// The patch points in the order of the Warp hit codes 300..311.
constexpr std::array<TDbl2D TRengeD::*, 12> kPatchPoints = {
    &TRengeD::r00, &TRengeD::r01, &TRengeD::r10, &TRengeD::r11, &TRengeD::b0, &TRengeD::b1,
    &TRengeD::b2,  &TRengeD::b3,  &TRengeD::b4,  &TRengeD::b5,  &TRengeD::b6, &TRengeD::b7,
};

// The order in which overlapping Warp points are tested: the corners r00, r11, r01, r10, then b0..b7.
constexpr std::array<int, 12> kPatchTestOrder = {0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

int RengeCheck1(const TRengeD& R, const TDbl2D& p, double Zoom) {
    const double e2 = 2 * PointerSize / Zoom;
    // Corners are tried before handles. Where a handle still lies on its corner, as after
    // RengeSet1 on a flat frame, the corner is picked.
    for (int k : kPatchTestOrder)
        if (RCheckOne(p, R.*kPatchPoints[k], e2)) return kModeWarpFirst + k;
    return -1;
}

// ---- the frame of the pane ----

int TScBase::RgChk0(TCS& CS, float x, float y) const {
    if (CS.Count <= 1) return -1;
    return RengeCheck0(CS.R1, XYToD2(x, y), Edit_Zoom);
}

int TScBase::RgChk1(TCS& CS, float x, float y) const {
    if (CS.Count <= 1) return -1;
    return RengeCheck1(CS.R1, XYToD2(x, y), Edit_Zoom);
}

void TScBase::RgSet(TCS& CS, bool isSetRP) {
    if (CS.Count <= 1) return;
    // The bounds start inverted and take in only the projected points whose SP flag is set.
    double minX = 2, minY = 2, maxX = -2, maxY = -2;
    for (int i = 0; i < CS.CPMaxI; ++i)
        for (int j = 0; j < CS.CPMaxJ; ++j) {
            if (!CS.SP[i][j]) continue;
            const TDbl2D d = D3ToD2(CS.CP[i][j]);
            minX = std::min(minX, d[0]);
            minY = std::min(minY, d[1]);
            maxX = std::max(maxX, d[0]);
            maxY = std::max(maxY, d[1]);
        }
    CS.R1.r00 = TDbl2D{minX, minY};
    CS.R1.r11 = TDbl2D{maxX, maxY};
    // Mode 0 completes the Normal box and places the pivot when isSetRP is true. Mode 1 also lays
    // out the warp handles and leaves the pivot where it is.
    if (RgMode == 0)
        RengeSet0(CS, isSetRP);
    else
        RengeSet1(CS);
    // RgUpdate passes false, so it refits R1 and leaves R0 and the pivot as they were.
    if (isSetRP) CS.R0 = CS.R1;
}

void TScBase::RgUpdate(TCS& CS) {
    RgSet(CS, false);
    Setup(CS);
}

void TScBase::RgModeSet(int i) {
    RgMode = i;
    D2DRgDisp = i == 0 ? &TScBase::D2DRgDisp0 : &TScBase::D2DRgDisp1;
}

void TScBase::RgModify0(TCS& CS, float x0, float y0, float x1, float y1, TFTrans FTrans, TRTrans RTrans,
                        bool isGrid) {
    const TDbl2D d0 = XYToD2(x0, y0);
    const TDbl2D d1 = XYToD2(x1, y1);
    // The transform comes from the rest frame and both drag points. Each step therefore recomputes
    // from the drag start rather than adding to the previous step.
    const TATrans a = RgTrans0(CS, d0, d1, FTrans, RTrans, isGrid);
    // The frame follows from its rest position; the warp handles stay.
    RTrans(a, CS.R0.r00, CS.R1.r00);
    RTrans(a, CS.R0.r11, CS.R1.r11);
    RTrans(a, CS.R0.r01, CS.R1.r01);
    RTrans(a, CS.R0.r10, CS.R1.r10);
    RTrans(a, CS.R0.rp, CS.R1.rp);
    CSEditAfter(CS, true);
}

TDbl2D TScBase::RgDiff(const TDbl2D& p, float x0, float y0, float x1, float y1) const {
    const TDbl2D a = XYToD2(x1, y1);
    const TDbl2D b = XYToD2(x0, y0);
    // The offset is taken in plane units, so it does not depend on Zoom.
    return TDbl2D{p[0] + a[0] - b[0], p[1] + a[1] - b[1]};
}

void TScBase::RgModify1(TCS& CS) {
    const TRengeD& R0 = CS.R0;
    TRengeD& R1 = CS.R1;
    if (R0.r00 == R0.r11) return;  // a rest frame that is one point maps nothing
    if (R0.r00[0] == R0.r11[0]) {
        // Zero width: the patch stays a line.
        R1.r10 = R1.r00;
        R1.b0 = R1.r00;
        R1.b1 = R1.r00;
        R1.b4 = R1.b2;
        R1.b5 = R1.b3;
        R1.r01 = R1.r11;
        R1.b6 = R1.r11;
        R1.b7 = R1.r11;
    } else if (R0.r00[1] == R0.r11[1]) {
        // Zero height.
        R1.r01 = R1.r00;
        R1.b2 = R1.r00;
        R1.b3 = R1.r00;
        R1.b6 = R1.b0;
        R1.b7 = R1.b1;
        R1.r10 = R1.r11;
        R1.b4 = R1.r11;
        R1.b5 = R1.r11;
    }
    // With the handles made consistent, RgTrans1 maps the points through BezierTrans from the rest
    // frame into R1.
    RgTrans1(CS, BezierTrans);
    CSEditAfter(CS, true);
}

void TScBase::RgMove(TCS& CS, float x0, float y0, float x1, float y1) {
    if (CS.Count <= 1) return;
    const TDbl2D d = FMoved(x0, y0, x1, y1);
    // Only the pivot moves. The FMoved offset is added to the rest pivot, so it counts from the
    // drag start.
    CS.R1.rp = TDbl2D{CS.R0.rp[0] + d[0], CS.R0.rp[1] + d[1]};
}

// The code must be one that RengeCheck1 returned, not -1. WarpPoint undoes its kModeWarpFirst
// offset.
TDbl2D& WarpPoint(TRengeD& R, int code) { return R.*kPatchPoints[code - kModeWarpFirst]; }

}  // namespace vortel
