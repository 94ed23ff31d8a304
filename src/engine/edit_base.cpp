/*
 * Implements the pane base's view and gestures: the zoom and scroll offsets, their mapping to the
 * scroll bars, and the routing of press, move and release. MouseLDown opens a gesture, either a
 * hand scroll when Space is down or the subclass's MouseDown, which may set RangeMode to the
 * rubber band. MouseMove then scrolls, redraws the band over the saved picture, or passes the drag
 * to MouseDrag. Release ends every gesture, handing non-idle, non-scroll modes to MouseUp, and
 * always returns RangeMode to idle.
 */
#include "engine/edit_base.h"

#include <algorithm>

#include "engine/selection.h"
#include "engine/settings_values.h"
#include "platform/canvas.h"
#include "platform/cursors.h"
#include "platform/numbers.h"
#include "platform/platform_utils.h"

namespace vortel {

namespace {

// Cursor indices passed to CursorSet: open while Space is held over the pane, closed during a hand
// scroll.
constexpr int kCursorHandOpen = 5;
constexpr int kCursorHandClosed = 6;
constexpr TAlphaColor kRubberBandColor = 0xFF808080u;

}  // namespace

bool ssShift(TShiftState s) { return HasModifier(s.Keys, kShiftModifier); }
bool ssAlt(TShiftState s) { return HasModifier(s.Keys, kAltModifier); }
bool ssCommand(TShiftState s) { return HasModifier(s.Keys, kCommandModifier); }

void TEditBase::Created() {
    // RgModeSet and DispSet are virtual, so the subclass's versions run here and not in the
    // constructor.
    Default();
    RangeMode = kModeIdle;
    isDrag = false;
    RgModeSet(0);
    DispSet();
}

bool TEditBase::isSpaceDown() const { return FMXGetKeyState(kFMXKeySpace); }

void TEditBase::CursorSet(int Index) { FMXCursorSet(Index); }

void TEditBase::MainDisp(TCS& CS, TPaneImage& Image) {
    // The picture takes the control's size in whole pixels, and EditZXYSet sets the origin before
    // Disp draws against it.
    Image.Picture.SetSize(Trunc(Image.Width), Trunc(Image.Height));
    EditZXYSet(Image);
    if (Disp) Disp(CS, Image);
}

void TEditBase::MainDispMove(TCS& CS, TPaneImage& Image) {
    if (DispMove) DispMove(CS, Image);
}

// ---- zoom ----

void TEditBase::Zoom(int WheelDelta, int ix, int iy) {
    const double z0 = Edit_Zoom;
    if (WheelDelta > 0) {
        Edit_Zoom = std::min(Edit_Zoom * ZoomStep, ZoomMax);
    } else {
        Edit_Zoom = std::max(Edit_Zoom / ZoomStep, ZoomMin);
    }
    // Keep the pane point at (ix, iy) from the centre where it is.
    Edit_X = float(Round((Edit_X - ix) * Edit_Zoom / z0 + ix));
    // Same for y. For x: with Edit_X 0, ix 100 and the zoom doubled, Edit_X becomes (0 - 100) x 2
    // + 100 = -100.
    Edit_Y = float(Round((Edit_Y - iy) * Edit_Zoom / z0 + iy));
    // A zoom step restarts the wheel count, so the next wheel zoom needs three more events.
    ZOOM_Count = 0;
}

void TEditBase::ZoomWheel(int WheelDelta, int ix, int iy) {
    // Horizontal scrolling and touchpad phase events carry no vertical movement; they would otherwise zoom out.
    if (WheelDelta == 0) return;
    // The first two events only count; the third zooms, and Zoom resets the count to 0.
    if (++ZOOM_Count > 2) Zoom(WheelDelta, ix, iy);
}

void TEditBase::ZoomAbs(int bai) {
    if (bai <= 0) return;  // a zoom of 0 would leave no scale to map the pane with
    ZOOM_Count = 0;
    const double z0 = Edit_Zoom;
    // bai 2 gives 256, the default zoom; the offsets scale by the same ratio as the zoom.
    Edit_Zoom = bai * 128.0;
    Edit_X = float(Round(Edit_X * Edit_Zoom / z0));
    Edit_Y = float(Round(Edit_Y * Edit_Zoom / z0));
}

// Inverse of ZoomAbs, rounded: 256 gives 2.
int TEditBase::ZoomGet() const { return Round(Edit_Zoom / 128); }

void TEditBase::Default() {
    DefaultPos();
    DefaultZoom();
}

void TEditBase::DefaultPos() {
    Edit_X = 0;
    Edit_Y = 0;
}

void TEditBase::DefaultZoom() {
    Edit_Zoom = 256;
    ZOOM_Count = 0;
}

// ---- scroll bars ----

double TEditBase::ScrollRange() const { return Edit_Zoom * 1.5 * ObjectAspectMax; }

// Bar 50 gives offset 0, 100 gives +M and 0 gives -M.
void TEditBase::Scroll1W(float X) { Edit_X = float(Round((X - 50.0) / 50.0 * ScrollRange())); }

void TEditBase::Scroll1H(float Y) { Edit_Y = float(Round((Y - 50.0) / 50.0 * ScrollRange())); }

void TEditBase::Scroll1Update(int& X, int& Y) const {
    const double M = ScrollRange();
    // Until the object size is first set the range is 0: the bars rest in the middle.
    if (!(M > 0)) {
        X = 50;
        Y = 50;
        return;
    }
    // Inverse of Scroll1W: Edit_X = M gives 100, Edit_X = -M gives 0.
    X = Round((Edit_X / M + 1) * 50);
    Y = Round((Edit_Y / M + 1) * 50);
}

bool TEditBase::MouseScroll(float X, float Y) {
    // The offset moves by the press point minus the mouse; updating mx0/my0 makes each move apply
    // only its own step.
    Scroll2(mx0 - X, my0 - Y);
    mx0 = X;
    my0 = Y;
    return true;
}

void TEditBase::Scroll2(float dx, float dy) {
    Edit_X += dx;
    Edit_Y += dy;
}

// ---- gestures ----

void TEditBase::RubberBandDraw(TPaneImage& Image) {
    {
        // The canvas is gone at the block's end, so drawing is finished before Repaint shows the
        // picture.
        const std::unique_ptr<Canvas> canvas = NewCanvas(Image.Picture);
        canvas->SetStrokeColor(kRubberBandColor);
        canvas->SetStrokeDash(TStrokeDash::Dot);
        canvas->SetStrokeThickness(1);
        // The corners are ordered so the rectangle is valid whichever way the band is dragged.
        canvas->DrawRect(TRectF{std::min(mx0, mx1), std::min(my0, my1), std::max(mx0, mx1), std::max(my0, my1)}, 1);
    }
    if (Image.Repaint) Image.Repaint();
}

bool TEditBase::MouseLLost(TCS& CS, TPaneImage& Image) {
    return isDrag && Release(CS, Image, lastShift, lastX, lastY);
}

void TEditBase::MouseLDown(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y) {
    isDrag = true;
    // Both band corners and the last point start at the press.
    mx0 = mx1 = lastX = X;
    my0 = my1 = lastY = Y;
    lastShift = ssShift(Shift);
    // Space at the press wins: the subclass's MouseDown is not called.
    if (isSpaceDown()) {
        CursorSet(kCursorHandClosed);
        RangeMode = kModeHandScroll;
        return;
    }
    MouseDown(CS, Image, Shift, X, Y);
    if (RangeMode == kModeRubberBand) {
        // The picture without the band is kept so each move can restore it and draw the band anew.
        XorBitmap.Assign(Image.Picture);
        RubberBandDraw(Image);
    }
}

int TEditBase::MouseMove(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y) {
    int result = mrNone;
    // The release went elsewhere (a pop-up, a focus change): the gesture ends at its last point.
    if (!HasButton(Shift.Buttons, kLeftButton) && MouseLLost(CS, Image)) result = mrCommit;
    // After MouseLLost isDrag is false, so a lost release falls through to hover and returns
    // mrCommit.
    if (isDrag) {
        lastX = X;
        lastY = Y;
        lastShift = ssShift(Shift);
        switch (RangeMode) {
        case kModeHandScroll: return MouseScroll(X, Y) ? mrRepaint : mrNone;
        case kModeRubberBand:
            // Restoring first erases the previous band.
            Image.Picture.Assign(XorBitmap);
            mx1 = X;
            my1 = Y;
            RubberBandDraw(Image);
            return mrNone;  // the band is already on screen
        default: return MouseDrag(CS, Image, ssShift(Shift), X, Y) ? mrRepaint : mrNone;
        }
    }
    if (isSpaceDown())
        CursorSet(kCursorHandOpen);
    else
        MouseHover(CS, Image, Shift, X, Y);
    return result;
}

bool TEditBase::Release(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y) {
    bool result = false;
    if (isDrag) {
        // Cleared before the slot runs, so a second release of the same gesture does nothing.
        isDrag = false;
        switch (RangeMode) {
        case kModeHandScroll: result = MouseScroll(X, Y); break;
        case kModeIdle: break;
        default: result = MouseUp(CS, Image, isShift, X, Y); break;
        }
    }
    RangeMode = kModeIdle;
    return result;
}

bool TEditBase::MouseLUp(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y) {
    return Release(CS, Image, ssShift(Shift), X, Y);
}

int TEditBase::KeyLUp(TCS& CS, TKey& Key, TShiftState Shift) {
    // Command with plus or minus zooms whatever CS holds; other keys reach KeyUp only when
    // CS.Count is above 0.
    if (ssCommand(Shift)) {
        // '+' arrives as '=' on the main keyboard and as '+' (with the keypad flag) on the keypad.
        if (Key == kKeyPlus || Key == kKeyEqual) {
            ZoomKey(1);
            return 1;
        }
        if (Key == kKeyMinus) {
            ZoomKey(-1);
            return 1;
        }
    }
    if (CS.Count > 0) return KeyUp(CS, Key, Shift);
    return 0;
}

// ---- default slots ----

int TEditBase::KeyUp(TCS&, TKey&, TShiftState) { return 0; }
bool TEditBase::MouseDown(TCS&, TPaneImage&, TShiftState, float, float) { return false; }
void TEditBase::MouseHover(TCS&, TPaneImage&, TShiftState, float, float) {}
bool TEditBase::MouseDrag(TCS&, TPaneImage&, bool, float, float) { return false; }
bool TEditBase::MouseUp(TCS&, TPaneImage&, bool, float, float) { return false; }
void TEditBase::EditZXYSet(const TPaneImage&) {}

void TEditBase::CrIJSet(int, int) {
    // The size arguments are not used here.
    CrIAll(CrI, crSelected);
    CrIAll(CrJ, crSelected);
}

}  // namespace vortel
