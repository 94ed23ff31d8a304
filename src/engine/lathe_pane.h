#pragma once

// The lathe pane, the one editing pane of the program. It shows one meridian of the sculpt (the grid column CrSide)
// as a profile: profile x is the distance from the z axis divided by VortelM, profile y is -z. Every edit works on
// that profile, and after each edit the change is carried over to every meridian linked to the shown one, each
// keeping its own azimuth. Picking is in lathe_picking.cpp, the commands in lathe_commands.cpp, the drawing in
// lathe_drawing.cpp.

#include <span>
#include <string>

#include "engine/sculpt_pane.h"
#include "engine/shapes.h"

namespace vortel {

class TScVORTEL : public TScBase, public ShapeHost {
public:
    TScVORTEL();

    // ---- the profile map ----
    // (distance from the z axis / VortelM, -z); (0, 0) when that is not a finite point.
    TDbl2D D3ToD2(const TDbl3D& P) const override;
    // The profile point d placed in the half-plane of P (P's azimuth is kept; a point P on the axis gives the
    // current meridian's azimuth). A negative profile x gives the same point as its absolute value.
    TDbl3D D2ToD3(const TDbl2D& d, const TDbl3D& P) const override;

    // ---- life cycle ----
    // A new or loaded sculpt: the quarter-turn column becomes the current meridian and every meridian is linked.
    void Init(TCS& CS) override;
    // Before every full repaint: the azimuth and radial scale of the current meridian and the pane's scales.
    void Setup(TCS& CS) override;
    // Side marks of the grid lines: every row, the linked meridians and the current one (and its seam twin).
    void CrIJSet(int MaxI, int MaxJ) override;

    // ---- the edit pipeline ----
    // Snap the selected, unlocked points of the current meridian to the grid step Setup saw.
    void CSGridMod(TCS& CS) override;
    // On a sphere, the poles of column 0 take the current meridian's flags and, with FixedToAxis, sit on the axis.
    void CSModScType(TCS& CS) override;
    // After every edit that moves points: rebuild the in-between rows of the profile, carry the change of the
    // current meridian over to the linked meridians, then rebuild the levels of the whole grid.
    void CSMod(TCS& CS) override;
    // The Catmull-Clark rebuild of the profile round its selected key rows (level 2 or 4).
    void CSModSubDiv(TCS& CS, int level);

    // ---- picking (lathe_picking.cpp) ----
    // True when a point of the current meridian lies within PointerSize pixels of (x, y).
    bool CheckMode(TCS& CS, float x, float y) override;
    // Selects (or with ss toggles) the first point of the current meridian under (x, y); sv is the state given.
    bool _CheckOne(TCS& CS, bool ss, float x, float y, bool& sv) override;
    // The state a rubber band gives: False when every current-meridian point inside is selected or none is inside.
    bool _CheckM0(TCS& CS, float x0, float y0, float x1, float y1) override;
    void _CheckM1(TCS& CS, bool v, float x0, float y0, float x1, float y1) override;
    // Selected points of the current meridian, twins of poles and seams included.
    int EditCount(TCS& CS) override;
    // The frame drags: each step starts again from the backup, moves the current meridian's selected, unlocked
    // points, and leaves a point at its backup when the transform gives no finite position.
    TATrans RgTrans0(TCS& CS, const TDbl2D& d0, const TDbl2D& d1, TFTrans FTrans, TRTrans RTrans,
                     bool isGrid) override;
    void RgTrans1(TCS& CS, TBTrans BTrans) override;
    // A move step starts again from the backup too, so that linked meridians follow a point back to its start.
    void EditMove(TCS& CS, const TDbl2D& d) override;

    // ---- commands (lathe_commands.cpp) ----
    bool EditSmooth(TCS& CS, int FIRType) override;
    bool EditMagnet(TCS& CS) override;
    bool EditTwist(TCS& CS, int degTag) override;
    bool EditTwistCanV(TScType ScType) override;
    bool EditTwistCanE(TCS& CS) override;
    bool EditEQLine(TCS& CS) override;
    bool EditEQLineCan(TCS& CS) override;
    bool EditEQDist(TCS& CS) override;
    bool EditEQDistCan(TCS& CS) override;
    void SideDn(TCS& CS) override;
    void SideUp(TCS& CS) override;
    void SideMD() override;
    bool SideisDn() override;
    std::string SideCaption(TCS& CS) override;
    // The Shape menu: round or polygonal rows or torus rings, and the profile shapes of the linked meridians.
    void ShapeI(TCS& CS, int columns, bool isAll) override;
    void ShapeITorus(TCS& CS, int columns) override;
    void ShapeJ(TCS& CS, int SType) override;

    // What the shape commands ask of the pane that runs them.
    int32_t ShapeSide() const override { return CrSide; }
    bool ShapeLinked(int32_t i) const override { return isLinked(i); }
    TDbl2D ShapeD3ToD2(const TDbl3D& P) const override { return D3ToD2(P); }
    TDbl3D ShapeD2ToD3(const TDbl2D& d, const TDbl3D& P) const override { return D2ToD3(d, P); }
    void ShapeEditAfter(TCS& CS) override { CSEditAfter(CS, false); }

    // ---- drawing (lathe_drawing.cpp) ----
    void D2DCtrlDisp(TCS& CS, Canvas& canvas) override;
    void D2DGrid6(Canvas& canvas) override;
    void D2DAxisDraw(Canvas& canvas) override;
    void D2DObjDisp(TCS& CS, Canvas& canvas) override;

    // Whether meridian i follows the edits of the current one.
    bool isLinked(int i) const { return i >= 0 && i < kGridCapacity && VORTELCrs[i] == crSelected; }
    // The current meridian, first re-derived when the grid's column count changed since Init (undo, redo or a
    // load can change it) or it lies outside the grid.
    int Side(const TCS& CS);

protected:
    double VortelRD = 0;  // azimuth of the current meridian in radians, set by Setup
    double VortelM = 1;   // radial scale of the profile, 1 .. sqrt 2, set by Setup

private:
    void VortelEQLineSphere(TCS& CS);
    void VortelEQLineTorus(TCS& CS);
    void VortelEQDistSphere(TCS& CS);
    void VortelEQDistTorus(TCS& CS);
    // The whole ring of column i made a circle (rows 0 .. CPMaxJ - 2; the caller copies row 0 to the last row).
    void VortelCircle(TCS& CS, int i);
    // The current meridian's point of row j as the profile point q, keeping its backup's azimuth.
    void ProfileSet(TCS& CS, int j, const TDbl2D& q) const;
    // Pane pixel of the current meridian's point of row j.
    TPointF ProfilePixel(const TCS& CS, int j) const;
    // The pane point of a grid point on the opposite meridian, drawn left of the axis.
    TPointF MirroredF2(const TDbl3D& P) const;

    TCrIs VORTELCrs{};  // crSelected: the meridian is linked and follows the edited profile; crNone: free
    int InitMaxI = 0;   // the column count CrSide was derived for
};

// The closed polygon P (its last point repeats the first) replaced by points evenly spaced by angle on a circle with
// the polygon's centroid, mean radius and direction of travel, starting at the direction of its farthest point.
void CSCircle(std::span<TDbl2D> P);

// The one lathe pane of the program: null until CreateVortelEditor, which the program calls once the application
// object exists, and again after DestroyVortelEditor.
extern TScVORTEL* VortelEditor;
void CreateVortelEditor();
void DestroyVortelEditor();

}  // namespace vortel
