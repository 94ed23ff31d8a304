// The mouse modes of the sculpt pane: what a press starts, what each drag does, how it ends, and the cursor that
// shows what a press would start.

#include <array>

#include "engine/sculpt_pane.h"
#include "engine/selection.h"

namespace vortel {

namespace {

// Cursor pictures of the drawn set.
enum : int {
    kCurArrowW = 0, kCurArrowB = 1, kCurRoturn = 2, kCurRoNWSE = 3, kCurRoNESW = 4, kCurBtNWSE = 9, kCurBtNESW = 10,
    kCurBtNS = 11, kCurBtEW = 12, kCurCrAll = 13, kCurCrNWSE = 14, kCurCrNESW = 15, kCurCrNS = 16, kCurCrEW = 17,
};

// A drag of the range frame: the builder and applier that one mouse position turns into a frame transform.
struct TFrameDrag {
    int mode;
    TFTrans build;
    TRTrans apply;
    int cursor;
};

constexpr std::array<TFrameDrag, 21> kFrameDrags = {{
    {1, FTransALT, RTransA, kCurCrNWSE},   {2, FTransALB, RTransA, kCurCrNESW},   {3, FTransART, RTransA, kCurCrNESW},
    {4, FTransARB, RTransA, kCurCrNWSE},   {5, FTransAT, RTransA, kCurCrNS},      {6, FTransAB, RTransA, kCurCrNS},
    {7, FTransAL, RTransA, kCurCrEW},      {8, FTransAR, RTransA, kCurCrEW},      {9, FTransARot, RTransA, kCurRoturn},
    {101, FTransCLT, RTransA, kCurBtNWSE}, {102, FTransCLB, RTransA, kCurBtNESW}, {103, FTransCRT, RTransA, kCurBtNESW},
    {104, FTransCRB, RTransA, kCurBtNWSE}, {105, FTransCT, RTransA, kCurBtNS},    {106, FTransCB, RTransA, kCurBtNS},
    {107, FTransCL, RTransA, kCurBtEW},    {108, FTransCR, RTransA, kCurBtEW},
    {201, FTransBLT, RTransB, kCurRoNWSE}, {202, FTransBLB, RTransB, kCurRoNESW}, {203, FTransBRT, RTransB, kCurRoNESW},
    {204, FTransBRB, RTransB, kCurRoNWSE},
}};

const TFrameDrag* FrameDrag(int mode) {
    for (const TFrameDrag& d : kFrameDrags)
        if (d.mode == mode) return &d;
    return nullptr;
}

bool isWarpMode(int mode) { return mode >= kModeWarpFirst && mode <= kModeWarpLast; }

int ModeCursor(int mode) {
    if (const TFrameDrag* drag = FrameDrag(mode)) return drag->cursor;
    switch (mode) {
    case kModeMove: return kCurCrAll;
    case kModePointHover: return kCurArrowB;
    default: return kCurArrowW;  // rubber band, pivot, Warp points, the Command no-op modes
    }
}

// The mode a press would start, chosen by the modifiers and the handle under the mouse. In Normal mode -1 means that
// no handle is in reach: the press then looks for a point.
int ModeChoice(const TScBase& pane, TCS& CS, TShiftState Shift, float x, float y) {
    const bool shift = ssShift(Shift);
    const bool command = ssCommand(Shift);
    if (pane.RgMode == 0) {
        if (shift && command) {
            const int h = pane.RgChk0(CS, x, y);
            return (h >= 1 && h <= 4) ? h + 200 : h;
        }
        if (shift) return kModeIdle;
        if (ssAlt(Shift)) return kModeMove;
        const int h = pane.RgChk0(CS, x, y);
        return (command && h >= 0 && h != kModePivot) ? h + 100 : h;
    }
    if (shift) return kModeRubberBand;
    const int h = pane.RgChk1(CS, x, y);
    return h == -1 ? kModeRubberBand : h;
}

}  // namespace

int TScBase::MouseMode(TCS& CS, TShiftState Shift, float x, float y) {
    int m = ModeChoice(*this, CS, Shift, x, y);
    if (RgMode == 0 && m == kModeIdle) m = CheckMode(CS, x, y) ? kModePointHover : kModeRubberBand;
    return m;
}

bool TScBase::MouseDown(TCS& CS, TPaneImage&, TShiftState Shift, float X, float Y) {
    int m = ModeChoice(*this, CS, Shift, X, Y);
    if (RgMode == 0) {
        if (m == kModeIdle) {
            if (CheckOne(CS, X, Y, ssShift(Shift))) {
                // The press selects the point (or toggles it) and at once starts moving the new selection.
                CSBackup(CS);
                m = kModeMove;
                RgSet(CS, true);
            } else {
                CSBackup(CS);
                m = kModeRubberBand;
            }
        } else {
            CSBackup(CS);
        }
    } else if (m != kModeRubberBand) {
        // No backup: the warp keeps mapping from the rest frame of the last commit.
        R2 = CS.R1;
    }
    RangeMode = m;
    return RangeMode != kModeIdle;
}

bool TScBase::MouseDrag(TCS& CS, TPaneImage&, bool isShift, float X, float Y) {
    if (const TFrameDrag* drag = FrameDrag(RangeMode)) {
        RgModify0(CS, mx0, my0, X, Y, drag->build, drag->apply, isShift);
        return true;
    }
    if (isWarpMode(RangeMode)) {
        WarpPoint(CS.R1, RangeMode) = RgDiff(WarpPoint(R2, RangeMode), mx0, my0, X, Y);
        RgModify1(CS);
        return true;
    }
    switch (RangeMode) {
    case kModeMove:
        CSMove(CS, mx0, my0, X, Y);
        RgSet(CS, false);
        RgMove(CS, mx0, my0, X, Y);
        return true;
    case kModePivot: RgMove(CS, mx0, my0, X, Y); return true;
    default: return false;  // 100 and 109 (Command inside the box or on the band) do nothing
    }
}

bool TScBase::MouseUp(TCS& CS, TPaneImage&, bool isShift, float, float) {
    if (RangeMode == kModeRubberBand) {
        // The rectangle as last drawn, not the release point.
        CheckM(CS, mx0, my0, mx1, my1, isShift);
        RgSet(CS, true);
        Setup(CS);
        return true;
    }
    if (RangeMode >= kModeWarpFirst) return false;  // the main window's update command commits a warp
    if (RangeMode < 0) return false;
    if (RangeMode == kModeMove || RangeMode == kModePivot) {
        Setup(CS);
        return true;
    }
    RgSet(CS, false);  // round the transformed selection; the pivot stays
    Setup(CS);
    return true;
}

void TScBase::MouseHover(TCS& CS, TPaneImage&, TShiftState Shift, float X, float Y) {
    CursorSet(ModeCursor(MouseMode(CS, Shift, X, Y)));
}

}  // namespace vortel
