#pragma once

// The sculpt pane: turns the editing pane into an editor of the sculpt grid. It maps between grid points, the
// pane's 2-D plane (the sculpt square is -1..1 on both axes, y down on the screen) and pane pixels, keeps the range
// frame and the background picture, runs the edit pipeline every change of the sculpt passes through
// (CSEditAfter), and carries the move, rotate, align and nudge commands and the selection by click and by rubber
// band. The range box and warp patch are in range_box.cpp, the mouse modes in pane_modes.cpp, the drawing in
// pane_drawing.cpp. Which 2-D view of the grid is shown is the subclass's: the slots marked abstract.

#include <string>

#include "engine/edit_base.h"
#include "engine/range_box.h"
#include "engine/range_transforms.h"
#include "platform/canvas.h"

namespace vortel {

class TScBase;
// A range display: draws the range frame of the current RgMode.
using TD2DRgDisp = void (TScBase::*)(TCS& CS, Canvas& canvas);

// Stroke thickness of the Normal box's outline.
inline constexpr float RangeLineWidth = 3.0f;

// RangeMode values of the frame drags (the others are in edit_base.h).
inline constexpr int kModeMove = 0;
inline constexpr int kModeRotate = 9;
inline constexpr int kModePivot = 10;
inline constexpr int kModePointHover = 12;
inline constexpr int kModeWarpFirst = 300;
inline constexpr int kModeWarpLast = 311;

class TScBase : public TEditBase {
public:
    // ---- coordinate maps ----
    // Pane position for drawing (on pixel centres).
    TPointF D2ToF2(const TDbl2D& d) const;
    // Pane pixel, each coordinate rounded half to even.
    TPointF D2ToI2(const TDbl2D& d) const;
    TPointF D3ToF2(const TDbl3D& P) const { return D2ToF2(D3ToD2(P)); }
    TPointF D3ToI2(const TDbl3D& P) const { return D2ToI2(D3ToD2(P)); }
    // The 2-D point of a pane pixel (the inverse of D2ToI2 without rounding); (0, 0) when the scale is 0.
    TDbl2D XYToD2(float x, float y) const;
    TDbl2D I2ToD2(TPointF p) const { return XYToD2(p.x, p.y); }
    // The 2-D offset of a mouse move from (x0, y0) to (x1, y1).
    TDbl2D FMoved(float x0, float y0, float x1, float y1) const;
    // The pane rectangle of the sculpt square.
    TRectF F2D2DRect() const;

    // ---- edits ----
    // Every change the pane makes to the sculpt ends here: grid snap, clamp, type fix-ups, the subclass's carrying
    // over of the edit, clamp and fix-ups again, recount.
    void CSEditAfter(TCS& CS, bool isMod);
    void CSMove(TCS& CS, float x0, float y0, float x1, float y1);
    // The arrow-key nudge: with isGrid x and y count map steps of 1/128, otherwise pane pixels.
    void CSMoveKey(TCS& CS, int x, int y, bool isGrid);

    // ---- selection ----
    // Click selection at the pane point; ss = Shift held (toggle). True when a point was hit.
    bool CheckOne(TCS& CS, float x, float y, bool ss);
    // Rubber-band selection of the pane rectangle; ss = Shift held (add instead of replace).
    void CheckM(TCS& CS, float x0, float y0, float x1, float y1, bool ss);
    void CheckAfter(TCS& CS, bool v);

    // ---- range frame (range_box.cpp) ----
    int RgChk0(TCS& CS, float x, float y) const;
    int RgChk1(TCS& CS, float x, float y) const;
    // Build R1 round the selection; with isSetRP also the pivot, and R0 := R1.
    void RgSet(TCS& CS, bool isSetRP);
    // Ends a warp: the frame is rebuilt round the warped points (the main window then commits).
    void RgUpdate(TCS& CS);
    void RgModeSet(int i) override;
    // One step of a Normal drag from the press (x0, y0) to the mouse (x1, y1).
    void RgModify0(TCS& CS, float x0, float y0, float x1, float y1, TFTrans FTrans, TRTrans RTrans, bool isGrid);
    TDbl2D RgDiff(const TDbl2D& p, float x0, float y0, float x1, float y1) const;
    // One step of a Warp drag, after one patch point of R1 has moved.
    void RgModify1(TCS& CS);
    // Move the pivot.
    void RgMove(TCS& CS, float x0, float y0, float x1, float y1);

    // ---- mouse modes (pane_modes.cpp) ----
    // The mode a press at (x, y) would start; 12 over a point a press would select.
    int MouseMode(TCS& CS, TShiftState Shift, float x, float y);
    bool MouseDown(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y) override;
    bool MouseDrag(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y) override;
    bool MouseUp(TCS& CS, TPaneImage& Image, bool isShift, float X, float Y) override;
    void MouseHover(TCS& CS, TPaneImage& Image, TShiftState Shift, float X, float Y) override;

    // ---- drawing (pane_drawing.cpp) ----
    void DispSet() override;
    // One full repaint into the pane's picture; isObj draws the silhouette.
    void D2DDisp(TCS& CS, TPaneImage& Image, bool isObj);
    void D2DDisp0(TCS& CS, TPaneImage& Image) { D2DDisp(CS, Image, true); }
    void D2DDisp1(TCS& CS, TPaneImage& Image) { D2DDisp(CS, Image, true); }
    void D2DDisp2(TCS& CS, TPaneImage& Image) { D2DDisp(CS, Image, false); }
    // The layers of a repaint, in their order, on any canvas.
    void D2DPaint(TCS& CS, Canvas& canvas, bool isObj);
    void D2DbgDraw(Canvas& canvas, const Bitmap& picture) const;
    // One grid point's marker at P: a ring in the group's colour, then the marker filled by lock and selection.
    void D2DCPDraw(Canvas& canvas, TAlphaColor Color, bool isLocked, bool isSelected, int Group, TPointF P,
                   bool isSquare) const;
    void D2DRgDisp0(TCS& CS, Canvas& canvas);
    void D2DRgDisp1(TCS& CS, Canvas& canvas);
    // The status-bar text for the pane point: the map values of x and y, "000" with the sign before the digits.
    std::string LBXYCaption(float x, float y) const;

    // ---- slots of the 2-D view, filled by the subclass ----
    virtual TDbl2D D3ToD2(const TDbl3D& P) const = 0;
    // The grid point whose image is d, taking from P what the plane does not show.
    virtual TDbl3D D2ToD3(const TDbl2D& d, const TDbl3D& P) const = 0;
    // Snap x, y and z of every selected, unlocked point to the nearest multiple of Grid / 128.
    virtual void CSGridMod(TCS& CS);
    // Carry the edit of the shown points over to the points linked to them.
    virtual void CSMod(TCS& CS) = 0;
    // Fix-ups of the sculpt type.
    virtual void CSModScType(TCS&) {}
    // Called by EditMove for every point it moves.
    virtual void CSSymmetry(TCS&, int /*i*/, int /*j*/) {}
    // Picking: a point under (x, y); select (or with ss toggle) the first point under it, sv the state given;
    // the state a rubber band gives; give the points inside the rectangle the state v.
    virtual bool CheckMode(TCS& CS, float x, float y) = 0;
    virtual bool _CheckOne(TCS& CS, bool ss, float x, float y, bool& sv) = 0;
    virtual bool _CheckM0(TCS& CS, float x0, float y0, float x1, float y1) = 0;
    virtual void _CheckM1(TCS& CS, bool v, float x0, float y0, float x1, float y1) = 0;
    // Drawing layers.
    virtual void D2DbgDisp(Canvas& canvas);
    virtual void D2DCtrlDisp(TCS& CS, Canvas& canvas) = 0;
    virtual void D2DGrid6(Canvas&) {}
    virtual void D2DGridX(Canvas& canvas);
    virtual void D2DAxisDraw(Canvas&) {}
    virtual void D2DObjDisp(TCS&, Canvas&) {}
    // Life cycle: Setup before each full repaint and when the grid setting changes, Init for a new or loaded
    // sculpt. Subclasses call these first.
    virtual void Setup(TCS& CS);
    virtual void Init(TCS& CS);
    virtual int EditCount(TCS&) { return 0; }
    // Geometric commands; the main window commits after them.
    virtual void EditMove(TCS& CS, const TDbl2D& d);
    virtual bool EditRotate(TCS& CS, double degree);
    virtual bool EditAlign(TCS& CS, int vh);
    virtual bool EditEQCurves(TCS&) { return false; }
    virtual bool EditTwist(TCS&, int /*degTag*/) { return false; }
    virtual bool EditSameWidth(TCS&) { return false; }
    virtual bool EditOptimaize(TCS&) { return false; }
    virtual bool EditOptimaizeCan(TCS&) { return false; }
    // The drag transforms of the shown points: build the transform, apply it from the backup; the warp likewise.
    virtual TATrans RgTrans0(TCS& CS, const TDbl2D& d0, const TDbl2D& d1, TFTrans FTrans, TRTrans RTrans,
                             bool isGrid) = 0;
    virtual void RgTrans1(TCS& CS, TBTrans BTrans) = 0;
    // Meridian stepping.
    virtual void SideDn(TCS&) {}
    virtual void SideUp(TCS&) {}
    virtual void SideMD() {}
    virtual bool SideisDn() { return false; }
    virtual std::string SideCaption(TCS&) { return "-"; }
    // Shape commands.
    virtual void ShapeI(TCS&, int /*columns*/, bool /*isAll*/) {}
    virtual void ShapeITorus(TCS&, int /*columns*/) {}
    virtual void ShapeJ(TCS&, int /*SType*/) {}

    int KeyUp(TCS& CS, TKey& Key, TShiftState Shift) override;
    void EditZXYSet(const TPaneImage& Image) override;

    int CrSide = 0;          // the grid column the pane shows and edits
    bool isBitmap = false;   // the background picture is shown
    bool bkLoaded = false;   // a background picture has been loaded
    Bitmap bgBitmap;         // the background picture

protected:
    TScBase() = default;

    double bx = 0;   // x scale of the plane on the pane (aspect factor)
    double by = 0;   // y scale
    int _Grid = 0;   // the Grid setting as Setup saw it: 0 no grid, else the step in 1/128 units

private:
    // A Warp drag is not committed: before an edit recomputes from the backup, the warped points become the backup.
    void WarpSettle(TCS& CS);

    TD2DRgDisp D2DRgDisp = &TScBase::D2DRgDisp0;
    TRengeD R2{};  // R1 when the current Warp drag started
};

}  // namespace vortel
