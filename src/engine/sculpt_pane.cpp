/*
 * Implements the sculpt pane's coordinate maps, edit pipeline, geometric commands, arrow-key nudge
 * and click or rubber-band selection. The maps turn plane points into pane pixels by scaling with
 * Edit_Zoom times bx or by, then shifting by the pane centre minus the scroll. Every command
 * rebuilds CP from the backup DP through the subclass's D3ToD2 and D2ToD3, then passes through
 * CSEditAfter. Selection first asks the subclass which points were hit, then spreads the new state
 * over groups and over the repeated copies of the sculpt type.
 */
#include "engine/sculpt_pane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/selection.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// Gives 0 for zero and for NaN, since both comparisons are false.
double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Calls f(i, j) for every selected, unlocked point of the grid region.
template <class F>
void ForEditable(const TCS& CS, F&& f) {
    // Locked points are skipped even when selected; nothing outside the grid region is visited.
    for (int i = 0; i < CS.CPMaxI; ++i)
        for (int j = 0; j < CS.CPMaxJ; ++j)
            if (CS.SP[i][j] && !CS.RP[i][j]) f(i, j);
}

}  // namespace

// ---- coordinate maps ----

TPointF TScBase::D2ToF2(const TDbl2D& d) const {
    // The 0.5 moves the result onto the pixel centre; for example d[0] = 0.5, zoom 100, bx 1,
    // Edit_ZX 200, Edit_X 0 gives 250.5.
    return TPointF{float(d[0] * Edit_Zoom * bx + Edit_ZX - Edit_X + 0.5),
                   float(d[1] * Edit_Zoom * by + Edit_ZY - Edit_Y + 0.5)};
}

TPointF TScBase::D2ToI2(const TDbl2D& d) const {
    return TPointF{float(Round(d[0] * Edit_Zoom * bx + Edit_ZX - Edit_X)),
                   float(Round(d[1] * Edit_Zoom * by + Edit_ZY - Edit_Y))};
}

// Solves x = d * sx + Edit_ZX - Edit_X for d.
TDbl2D TScBase::XYToD2(float x, float y) const {
    const double sx = Edit_Zoom * bx;
    const double sy = Edit_Zoom * by;
    if (sx == 0 || sy == 0) return TDbl2D{0, 0};
    const TDbl2D d{(x - Edit_ZX + Edit_X) / sx, (y - Edit_ZY + Edit_Y) / sy};
    // A non-finite quotient, for instance from an infinite pane position, also falls back to the
    // origin.
    if (!std::isfinite(d[0]) || !std::isfinite(d[1])) return TDbl2D{0, 0};
    return d;
}

// The centre and scroll terms cancel, so this is (x1 - x0) / sx and (y1 - y0) / sy.
TDbl2D TScBase::FMoved(float x0, float y0, float x1, float y1) const {
    const TDbl2D a = XYToD2(x0, y0);
    const TDbl2D b = XYToD2(x1, y1);
    return TDbl2D{b[0] - a[0], b[1] - a[1]};
}

// The swaps keep the rectangle ordered when a scale is negative, and the + 1 includes the last
// pixel column and row.
TRectF TScBase::F2D2DRect() const {
    TPointF a = D2ToF2(TDbl2D{-1, -1});
    TPointF b = D2ToF2(TDbl2D{1, 1});
    if (b.x < a.x) std::swap(a.x, b.x);
    if (b.y < a.y) std::swap(a.y, b.y);
    return TRectF{a.x, a.y, b.x + 1, b.y + 1};
}

// The scroll offsets are limited to plus or minus the rounded ScrollRange().
void TScBase::EditZXYSet(const TPaneImage& Image) {
    Edit_ZX = Image.Width / 2.0;
    Edit_ZY = Image.Height / 2.0;
    const float m = float(Round(ScrollRange()));
    Edit_X = std::clamp(Edit_X, -m, m);
    Edit_Y = std::clamp(Edit_Y, -m, m);
}

// ---- life cycle ----

void TScBase::Setup(TCS&) { _Grid = Grid; }

void TScBase::Init(TCS&) { CrSide = 0; }

// ---- edits ----

void TScBase::CSGridMod(TCS& CS) {
    // A Grid of 0 or less means no snapping.
    if (Grid <= 0) return;
    // For example Grid 4 gives a step of 1/32, and 0.1 becomes Round(3.2) / 32 = 0.09375.
    const double g = Grid / 128.0;
    ForEditable(CS, [&](int i, int j) {
        for (double& v : CS.CP[i][j]) v = Round(v / g) * g;
    });
}

// Snapping uses _Grid, the setting as Setup last saw it. The clamp and fix-ups run before CSMod so
// that it carries over valid points, and again after it because the carried-over points may leave
// the range. Counting comes last because the fix-ups can change the selection.
void TScBase::CSEditAfter(TCS& CS, bool isMod) {
    if (isMod && _Grid > 0) CSGridMod(CS);
    CSCheckPos(CS);
    CSModScType(CS);
    if (isMod) {
        CSMod(CS);
        CSCheckPos(CS);
        CSModScType(CS);
    }
    CSGetCount(CS);
}

// Computed from the backup, so d is the whole offset since the backup, and repeated calls during
// one drag do not accumulate.
void TScBase::EditMove(TCS& CS, const TDbl2D& d) {
    ForEditable(CS, [&](int i, int j) {
        const TDbl2D p = D3ToD2(CS.DP[i][j]);
        CS.CP[i][j] = D2ToD3(TDbl2D{p[0] + d[0], p[1] + d[1]}, CS.DP[i][j]);
        CSSymmetry(CS, i, j);
    });
}

void TScBase::WarpSettle(TCS& CS) {
    // Only an uncommitted warp leaves the points away from their backup between gestures; an edit that recomputes
    // from the backup would otherwise drop it. The points are backed up, the rest frame stays; the edit's own commit
    // records both. During a gesture the backup is the gesture's start and stays.
    if (isDragging()) return;
    for (int i = 0; i < CS.CPMaxI; ++i)
        for (int j = 0; j < CS.CPMaxJ; ++j)
            if (CSisMove(CS, i, j)) {
                // CSBackup copies R1 into R0, so R0 is saved around it.
                const TRengeD rest = CS.R0;
                CSBackup(CS);
                CS.R0 = rest;
                return;
            }
}

// Turns every editable point about the pivot kept at the last backup. For example 90 degrees takes
// the plane point (1, 0) about (0, 0) to about (0, 1).
bool TScBase::EditRotate(TCS& CS, double degree) {
    WarpSettle(CS);
    const double a = degree * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const TDbl2D centre = CS.R0.rp;
    ForEditable(CS, [&](int i, int j) {
        const TDbl2D p = D3ToD2(CS.DP[i][j]);
        const double px = p[0] - centre[0], py = p[1] - centre[1];
        const TDbl2D q{c * px - s * py + centre[0], s * px + c * py + centre[1]};
        CS.CP[i][j] = D2ToD3(q, CS.DP[i][j]);
    });
    CSEditAfter(CS, true);
    return true;
}

bool TScBase::EditAlign(TCS& CS, int vh) {
    WarpSettle(CS);
    // Any vh other than 0 aligns the y coordinate.
    const int axis = vh == 0 ? 0 : 1;
    ForEditable(CS, [&](int i, int j) {
        TDbl2D p = D3ToD2(CS.DP[i][j]);
        p[axis] = CS.R0.rp[axis];
        CS.CP[i][j] = D2ToD3(p, CS.DP[i][j]);
    });
    CSEditAfter(CS, true);
    return true;
}

void TScBase::CSMove(TCS& CS, float x0, float y0, float x1, float y1) {
    EditMove(CS, FMoved(x0, y0, x1, y1));
    CSEditAfter(CS, true);
}

void TScBase::CSMoveKey(TCS& CS, int x, int y, bool isGrid) {
    WarpSettle(CS);
    TDbl2D d;
    if (isGrid) {
        // Map steps of 1/128 in the direction the pane shows a one-pixel move.
        const TDbl2D f = FMoved(0, 0, float(Sign(x)), float(Sign(y)));
        // Only the signs of one pixel's move are kept, so a flipped axis still moves the right
        // way. For example x = -4 with a positive scale gives -4/128.
        d = TDbl2D{Sign(f[0]) * std::abs(x) / 128.0, Sign(f[1]) * std::abs(y) / 128.0};
    } else {
        d = FMoved(0, 0, float(x), float(y));
    }
    // Applied to the backup, so it replaces any move that is not yet backed up.
    EditMove(CS, d);
    CSEditAfter(CS, true);
}

int TScBase::KeyUp(TCS& CS, TKey& Key, TShiftState Shift) {
    int dx = 0, dy = 0;
    switch (Key) {
    case kKeyLeft: dx = -1; break;
    case kKeyRight: dx = 1; break;
    case kKeyUp: dy = -1; break;
    case kKeyDown: dy = 1; break;
    default: return 0;
    }
    bool isGrid = true;
    // Without a grid the step is 1 (4 with Shift) in map steps, or in pixels when Command is held.
    // With a grid it is Grid, doubled with Shift: Grid 8, Shift and Left move by -16/128.
    int step;
    if (Grid == 0) {
        isGrid = !ssCommand(Shift);
        step = ssShift(Shift) ? 4 : 1;
    } else {
        step = ssShift(Shift) ? 2 * Grid : Grid;
    }
    CSMoveKey(CS, dx * step, dy * step, isGrid);
    // 2 reports the key as handled; 0 means any other key.
    return 2;
}

// ---- selection ----

bool TScBase::CheckOne(TCS& CS, float x, float y, bool ss) {
    bool v = false;
    const bool hit = _CheckOne(CS, ss, x, y, v);
    // A click on nothing leaves the selection as it is.
    if (hit) {
        GPSelectM(CS, v);
        CheckAfter(CS, v);
    }
    return hit;
}

void TScBase::CheckM(TCS& CS, float x0, float y0, float x1, float y1, bool ss) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Read before any clearing, so the band's state reflects the selection as it was.
    const bool v = _CheckM0(CS, x0, y0, x1, y1);
    if (!ss) SRPInit(CS.SP, CS.CPMaxI, CS.CPMaxJ, false);
    _CheckM1(CS, v, x0, y0, x1, y1);
    GPSelectM(CS, v);
    CheckAfter(CS, v);
}

// Selecting with OR makes one selected copy select all of its copies; deselecting with AND makes
// one cleared copy clear them all.
void TScBase::CheckAfter(TCS& CS, bool v) {
    if (v)
        SPMargeOR(CS, CS.SP);
    else
        SPMargeAND(CS, CS.SP);
    CSModScType(CS);
    CSGetCount(CS);
}

}  // namespace vortel
