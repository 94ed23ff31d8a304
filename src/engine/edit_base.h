#pragma once

// The 2-D editing pane's base: the view (zoom, scroll offsets, pane centre), the gestures every pane shares (hand
// scroll with Space held, the rubber band, handing press, drag, hover and release to the subclass), keyboard zoom and
// the mapping between the view and the main window's scroll bars. It knows nothing of the sculpt's geometry; the
// sculpt pane (sculpt_pane.h) adds that. Input arrives as plain values, so the pane needs no window.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/sculpt_grid.h"
#include "platform/bitmap.h"
#include "platform/input.h"

namespace vortel {

// The edit pages of the main window. Only pVORTEL is ever shown; pNone means no page.
enum TEPage : uint8_t { pGLORIN, pVORTEL, pFLURMANTE, pZOLT, pZOLTTorus, pHUNEV, pDraw, pBMP, pNone };
using TSPage = std::array<TEPage, 7>;
// Titles of the pages pGLORIN .. pBMP (the two ZOLT pages share one).
inline constexpr std::array<std::string_view, 8> PageNames = {"GLORIN", "VORTEL", "FLURMANTE", "ZOLT",
                                                              "ZOLT",   "HUNEV",  "Texture",   "Bitmap"};
inline constexpr TSPage DefaultPages = {pVORTEL, pNone, pNone, pNone, pNone, pNone, pNone};

// The modifier keys and mouse buttons of an input event. Moves must carry the buttons held: a move while dragging
// without the left button ends the gesture (its release was lost).
struct TShiftState {
    TModifiers Keys = kNoModifier;
    TMouseButtons Buttons = kNoButton;
};
bool ssShift(TShiftState s);
bool ssAlt(TShiftState s);
bool ssCommand(TShiftState s);

// The pane control: its size and the picture the pane draws into. The pane sizes Picture on a full repaint and
// calls Repaint (when set) whenever it has drawn into it, so the control shows it anew.
struct TPaneImage {
    float Width = 0;
    float Height = 0;
    Bitmap Picture;
    std::function<void()> Repaint;
};

// A repaint routine: draws the sculpt into the pane's picture.
using TDisp = std::function<void(TCS& CS, TPaneImage& Image)>;

// Results of TEditBase::MouseMove.
enum TMoveResult : int {
    mrNone = 0,     // nothing to do
    mrRepaint = 1,  // repaint the pane with MainDispMove
    mrCommit = 2,   // a lost release ended the gesture and it changed the sculpt: commit as after MouseLUp
};

// RangeMode values of the gestures this class runs itself.
inline constexpr int kModeHandScroll = -4;
inline constexpr int kModeRubberBand = -2;
inline constexpr int kModeIdle = -1;

class TEditBase {
public:
    virtual ~TEditBase() = default;
    TEditBase(const TEditBase&) = delete;
    TEditBase& operator=(const TEditBase&) = delete;

    // The second step of construction: what creation does through the slots (the range display, the repaint
    // routines), which C++ does not dispatch inside a constructor. NewPane runs it.
    void Created();

    int RgMode = 0;  // range edit mode: 0 Normal (range box), 1 Warp (Bezier patch)

    // Full repaint: sizes the picture to the control, sets the origin and scroll limits, runs Disp.
    void MainDisp(TCS& CS, TPaneImage& Image);
    // The repaint used while the mouse drags.
    void MainDispMove(TCS& CS, TPaneImage& Image);

    // The pane lost the mouse while a gesture is open (its release went to a window that opened, or elsewhere): the
    // gesture ends where it was last seen, with the modifiers last seen. True when it asks for a commit, as after
    // MouseLUp. Nothing happens when no gesture is open.
    bool MouseLLost(TCS& CS, TPaneImage& Image);
    // Left button pressed at (X, Y), pane pixels: a new gesture starts. A gesture still open must have been ended
    // first (MouseLLost), so that what it changed is committed apart from what the press changes.
    void MouseLDown(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y);
    // Mouse moved; see TMoveResult.
    int MouseMove(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y);
    // A button released: True when the main window must commit the gesture.
    bool MouseLUp(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y);
    // A key released with the pane focused: 0 not handled, 1 the view changed, 2 the sculpt changed.
    int KeyLUp(TCS& CS, TKey& Key, TShiftState Shift);

    // One zoom step about the pane point at (ix, iy) from the centre; positive WheelDelta zooms in.
    void Zoom(int WheelDelta, int ix, int iy);
    void ZoomKey(int WheelDelta) { Zoom(WheelDelta, 0, 0); }
    // Every third wheel event zooms one step; an event with no vertical movement is ignored.
    void ZoomWheel(int WheelDelta, int ix, int iy);
    // The View menu's fixed zoom levels (bai x 128 pixels per unit) and the level shown checked.
    void ZoomAbs(int bai);
    int ZoomGet() const;

    void Default();
    void DefaultPos();
    void DefaultZoom();

    // Scroll bars, values 0..100 covering the offsets -M..M, M = zoom x 1.5 x ObjectAspectMax.
    void Scroll1W(float X);
    void Scroll1H(float Y);
    void Scroll1Update(int& X, int& Y) const;

    // Slots the subclasses fill.
    virtual int KeyUp(TCS& CS, TKey& Key, TShiftState Shift);
    virtual bool MouseDown(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y);
    virtual void MouseHover(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y);
    virtual bool MouseDrag(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y);
    virtual bool MouseUp(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y);
    virtual void EditZXYSet(const TPaneImage& Image);
    // Marks every column of CrI and every row of CrJ crSelected.
    virtual void CrIJSet(int MaxI, int MaxJ);
    // Chooses Disp and DispMove.
    virtual void DispSet() = 0;
    virtual void RgModeSet(int i) { RgMode = i; }

    // The editor's menu commands: True when the sculpt changed; the Can forms tell whether a command is enabled.
    virtual bool EditEQLine(TCS&) { return false; }
    virtual bool EditEQLineCan(TCS&) { return false; }
    virtual bool EditEQDist(TCS&) { return false; }
    virtual bool EditEQDistCan(TCS&) { return false; }
    virtual bool EditEQCurvesCan(TCS&) { return false; }
    virtual bool EditSmooth(TCS&, int /*FIRType*/) { return false; }
    virtual bool EditMagnet(TCS&) { return false; }
    virtual bool EditSameWidthCan(TCS&) { return false; }
    virtual bool EditTwistCanV(TScType) { return false; }
    virtual bool EditTwistCanE(TCS&) { return false; }

protected:
    TEditBase() = default;

    // Whether Space is down now, and showing a cursor of the drawn set: the platform's, replaceable in tests.
    virtual bool isSpaceDown() const;
    virtual void CursorSet(int Index);

    // A gesture is under way (the left button went down on the pane and has not come up).
    bool isDragging() const { return isDrag; }

    // Hand scroll: the picture follows the mouse.
    bool MouseScroll(float X, float Y);
    void Scroll2(float dx, float dy);
    // The largest scroll offset M of the scroll bars.
    double ScrollRange() const;

    float Edit_X = 0;       // horizontal scroll offset in pane pixels
    float Edit_Y = 0;       // vertical scroll offset
    double Edit_ZX = 0;     // pane x of the 2-D origin: half the pane's width
    double Edit_ZY = 0;     // pane y of the 2-D origin
    double Edit_Zoom = 256; // pane pixels per 2-D unit
    int ZOOM_Count = 0;     // wheel events since the last zoom step
    float mx0 = 0, my0 = 0; // the press point (moved along during a hand scroll)
    float mx1 = 0, my1 = 0; // the moving corner of the rubber band
    int RangeMode = kModeIdle;
    TDisp Disp;             // full repaint
    TDisp DispMove;         // repaint while the mouse drags
    Bitmap XorBitmap;       // the pane's picture when the rubber band started

private:
    void RubberBandDraw(TPaneImage& Image);
    bool Release(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y);

    bool isDrag = false;
    float lastX = 0, lastY = 0;  // the last point of the current gesture
    bool lastShift = false;      // whether Shift was held there
};

// Makes a pane and runs the second step of its construction.
template <class Pane, class... Args>
std::unique_ptr<Pane> NewPane(Args&&... args) {
    auto pane = std::make_unique<Pane>(std::forward<Args>(args)...);
    pane->Created();
    return pane;
}

}  // namespace vortel
