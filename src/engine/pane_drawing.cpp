// Painting the sculpt pane: the layers of a repaint in their order, the background picture, the grid lines, the
// point markers, the Normal box and the Warp patch, and the coordinate read-out of the status bar.

#include "engine/selection.h"
#include "engine/sculpt_pane.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kGridColor = 0xFFC0C0C0u;
constexpr TAlphaColor kLockedSelected = 0xFFFFFF00u;
constexpr TAlphaColor kLockedFree = 0xFF00FFFFu;
constexpr TAlphaColor kRestFrameColor = 0xFF808080u;
constexpr TAlphaColor kPatchStroke = 0xFF202020u;
constexpr TAlphaColor kPatchFill = 0xFF404040u;
// The opacity passed with most strokes, 128 of 255, so a line blends about half with what lies
// beneath it.
constexpr float kHalf = 128.0f / 255.0f;

// A rectangle of half-size s centred on P; for example, P = (10, 10) with s = 3 gives (7, 7) to
// (13, 13).
TRectF Square(TPointF P, float s) { return TRectF{P.x - s, P.y - s, P.x + s, P.y + s}; }

TPointF Mid(TPointF a, TPointF b) { return TPointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

void TScBase::DispSet() {
    if (SimplifiedDisplay) {
        // The silhouette is left out while the mouse drags.
        Disp = [this](TCS& CS, TPaneImage& Image) { D2DDisp1(CS, Image); };
        DispMove = [this](TCS& CS, TPaneImage& Image) { D2DDisp2(CS, Image); };
    } else {
        Disp = [this](TCS& CS, TPaneImage& Image) { D2DDisp0(CS, Image); };
        // Both paths share one painter, so a drag repaints through the same layers as a still
        // frame.
        DispMove = Disp;
    }
}

void TScBase::D2DDisp(TCS& CS, TPaneImage& Image, bool isObj) {
    {
        // The canvas lives only in this block and is released before Repaint is called; Repaint is
        // called only when it is set.
        const std::unique_ptr<Canvas> canvas = NewCanvas(Image.Picture);
        D2DPaint(CS, *canvas, isObj);
    }
    if (Image.Repaint) Image.Repaint();
}

// Each layer paints over the ones before it: white, background, object, grid, axes, control
// points, then the range display chosen through the member pointer.
void TScBase::D2DPaint(TCS& CS, Canvas& canvas, bool isObj) {
    // The stroke and fill state is reset first because later layers rely on these defaults without
    // setting them.
    canvas.SetStrokeDash(TStrokeDash::Solid);
    canvas.SetStrokeThickness(1);
    canvas.SetFillKind(TBrushKind::Solid);
    canvas.Clear(kWhite);
    if (isBitmap) D2DbgDisp(canvas);
    if (isObj) D2DObjDisp(CS, canvas);
    if (_Grid == 0)
        D2DGrid6(canvas);
    else
        D2DGridX(canvas);
    D2DAxisDraw(canvas);
    D2DCtrlDisp(CS, canvas);
    (this->*D2DRgDisp)(CS, canvas);
}

void TScBase::D2DbgDisp(Canvas& canvas) {
    // A background of zero width is skipped, so an unloaded picture draws nothing.
    if (bgBitmap.Width() > 0) D2DbgDraw(canvas, bgBitmap);
}

void TScBase::D2DbgDraw(Canvas& canvas, const Bitmap& picture) const {
    const TRectF source{0, 0, float(picture.Width()), float(picture.Height())};
    // The whole picture is stretched onto the pane rectangle, whatever its own size.
    canvas.DrawBitmap(picture, source, F2D2DRect(), 1, false);
}

void TScBase::D2DGridX(Canvas& canvas) {
    // The step is the copy Setup took: the setting itself may have become 0 since.
    if (_Grid <= 0) return;
    // The grid spans -1 to 1 in n steps; with _Grid = 32, n = 8 and step = 0.25, giving 9 lines
    // each way. Integer division means _Grid = 100 gives n = 2 and lines at -1, 0 and 1.
    const int n = 256 / _Grid;
    const double step = 2.0 / n;
    canvas.SetStrokeColor(kGridColor);
    canvas.SetStrokeThickness(1);
    // k runs to n inclusive so that both edges, -1 and 1, are drawn.
    for (int k = 0; k <= n; ++k) {
        const double x = k * step - 1;
        canvas.DrawLine(D2ToF2(TDbl2D{x, -1}), D2ToF2(TDbl2D{x, 1}), kHalf);
    }
    for (int k = 0; k <= n; ++k) {
        const double y = k * step - 1;
        canvas.DrawLine(D2ToF2(TDbl2D{-1, y}), D2ToF2(TDbl2D{1, y}), kHalf);
    }
}

void TScBase::D2DCPDraw(Canvas& canvas, TAlphaColor Color, bool isLocked, bool isSelected, int Group, TPointF P,
                        bool isSquare) const {
    const auto outline = [&](const TRectF& r) {
        if (isSquare)
            canvas.DrawRect(r, 1);
        else
            canvas.DrawEllipse(r, 1);
    };
    const float ps = float(PointerSize);
    // A group ring one pixel wider than the marker is drawn first, so the marker covers its
    // inside.
    if (Group != -1) {
        canvas.SetStrokeColor(GPCol(Group));
        outline(Square(P, ps + 1));
    }
    canvas.SetStrokeColor(Color);
    const TRectF r = Square(P, ps);
    bool filled = true;
    // A locked point is yellow when selected and cyan when not. An unlocked selected point is
    // filled with its own colour. Any other point is only outlined.
    if (isLocked)
        canvas.SetFillColor(isSelected ? kLockedSelected : kLockedFree);
    else if (isSelected)
        canvas.SetFillColor(Color);
    else
        filled = false;
    if (filled) {
        if (isSquare)
            canvas.FillRect(r, 1);
        else
            canvas.FillEllipse(r, 1);
    }
    // The outline is drawn last so that it stays visible over the fill.
    outline(r);
}

void TScBase::D2DRgDisp0(TCS& CS, Canvas& canvas) {
    // With fewer than two points there is no frame to show.
    if (CS.Count < 2) return;
    const TRengeD& R = CS.R1;
    const TPointF p00 = D2ToF2(R.r00), p01 = D2ToF2(R.r01), p10 = D2ToF2(R.r10), p11 = D2ToF2(R.r11);
    const TPointF pp = D2ToF2(R.rp);
    canvas.SetStrokeColor(kBlack);
    canvas.SetStrokeThickness(RangeLineWidth);
    // Edges run 00, 01, 11, 10 and back, going round the frame rather than across a diagonal.
    canvas.DrawLine(p00, p01, kHalf);
    canvas.DrawLine(p01, p11, kHalf);
    canvas.DrawLine(p11, p10, kHalf);
    canvas.DrawLine(p10, p00, kHalf);

    canvas.SetStrokeThickness(1);
    canvas.SetFillColor(kWhite);
    const float ps = float(PointerSize);
    // The pivot is only outlined, which sets it apart from the white-filled handles.
    canvas.DrawRect(Square(pp, ps), 1);
    const auto handle = [&](TPointF p) {
        const TRectF r = Square(p, ps);
        canvas.FillRect(r, 1);
        canvas.DrawRect(r, 1);
    };
    for (TPointF p : {p00, p01, p10, p11}) handle(p);
    // There are eight handles: the four corners and the midpoints of the four edges.
    for (TPointF p : {Mid(p00, p01), Mid(p01, p11), Mid(p11, p10), Mid(p10, p00)}) handle(p);
}

void TScBase::D2DRgDisp1(TCS& CS, Canvas& canvas) {
    if (CS.Count < 2) return;
    // Warp handles are twice PointerSize in half-size, larger than the Normal handles.
    const float s = 2.0f * float(PointerSize);
    // The rest frame, faint: the patch before the warp.
    const TRengeD& R0 = CS.R0;
    const TPointF q00 = D2ToF2(R0.r00), q01 = D2ToF2(R0.r01), q10 = D2ToF2(R0.r10), q11 = D2ToF2(R0.r11);
    canvas.SetStrokeColor(kRestFrameColor);
    canvas.SetStrokeThickness(3);
    const float faint = 32.0f / 255.0f;
    canvas.DrawLine(q00, q01, faint);
    canvas.DrawLine(q01, q11, faint);
    canvas.DrawLine(q11, q10, faint);
    canvas.DrawLine(q10, q00, faint);

    const TRengeD& R = CS.R1;
    canvas.SetStrokeColor(kPatchStroke);
    canvas.SetFillColor(kPatchFill);
    const struct {
        const TDbl2D& corner;
        const TDbl2D& h0;
        const TDbl2D& h1;
    } corners[] = {{R.r00, R.b0, R.b2}, {R.r01, R.b3, R.b6}, {R.r10, R.b1, R.b4}, {R.r11, R.b5, R.b7}};
    for (const auto& c : corners) {
        const TPointF pc = D2ToF2(c.corner), p0 = D2ToF2(c.h0), p1 = D2ToF2(c.h1);
        canvas.SetStrokeThickness(2);
        canvas.DrawLine(pc, p0, kHalf);
        canvas.DrawLine(pc, p1, kHalf);
        canvas.FillRect(Square(pc, s), kHalf);
        canvas.FillEllipse(Square(p0, s), kHalf);
        canvas.FillEllipse(Square(p1, s), kHalf);
    }
    // Thickness is put back to 1 for whatever draws after this.
    canvas.SetStrokeThickness(1);
}

std::string TScBase::LBXYCaption(float x, float y) const {
    const TDbl2D d = XYToD2(x, y);
    // Each coordinate is converted through F256I and padded to width 3, then the two are joined by
    // a comma.
    return FormatIntPadded(F256I(d[0]), 3) + "," + FormatIntPadded(F256I(d[1]), 3);
}

}  // namespace vortel
