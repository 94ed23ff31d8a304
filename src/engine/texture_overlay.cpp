#include "engine/texture_overlay.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/grid_setup.h"
#include "engine/overlay_cache.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "platform/pixel_blend.h"
#include "platform/canvas.h"

namespace vortel {

bool DisplayMeshFlag = true;
TAlphaColor TxLineColor = 0xFFC0C0C0u;
TAlphaColor TxCurrentColor = 0xFFEF810Fu;
TAlphaColor TxSelectColor = 0xFFFF0000u;
TAlphaColor TxLockColor = 0xFF00FFFFu;

namespace overlay_parts {

TAlphaColor StepColor(int32_t N) {
    if (N % 8 == 0) return 0xFFFF0000u;
    if (N % 4 == 0) return 0xFF0000FFu;
    if (N % 2 == 0) return kBlack;
    return 0xFF808080u;
}

bool PieceLine(int32_t N, int32_t count, bool horizontalSplit) {
    return DivStep > 0 && DivStep != count - 1 && DividedHorizontal == horizontalSplit && N % DivStep == 0;
}

float Px(int32_t line) { return float(kCell * line); }

// Index range [first, last] of the grid lines 0 .. count - 1 (at 16 k) whose reach meets the pixels lo .. hi - 1.
struct IndexRange {
    int32_t first, last;
};
IndexRange LinesNear(int lo, int hi, int32_t count) {
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return {std::max(0, floorDiv(lo - kReach, kCell)), std::min(count - 1, floorDiv(hi - 1 + kReach, kCell) + 1)};
}

LabelBlocks LabelBlocksOf(int32_t I, int32_t J) {
    const int32_t na = (I - 1) / 2, nb = (J - 1) / 2;
    return {na, nb, TxW / na, TxH / nb};
}

void BeginLabels(Canvas& canvas, const LabelBlocks& k) {
    canvas.SetFillKind(TBrushKind::Solid);
    canvas.SetFillColor(kBlack);
    canvas.SetFontSize(0.75f * float(k.bw));
}

std::string LabelText(int32_t a, int32_t b, int32_t I, int32_t J) {
    return IntToMeshNo(2 * a, I) + IntToMeshNo(2 * b, J);
}

// The label of a block whose top left corner is at (left, top).
void DrawLabel(Canvas& canvas, const LabelBlocks& k, const std::string& text, int left, int top) {
    const TRectF block{float(left), float(top), float(left + k.bw), float(top + k.bh)};
    canvas.FillText(block, text, false, 1, true, TTextAlign::Center, TTextAlign::Center);
}

// The labels, all of them or those that can reach an area (text is centred in its block and stays well within
// half a block of it).
void DrawLabels(Canvas& canvas, int32_t I, int32_t J, const QRect* area) {
    const LabelBlocks k = LabelBlocksOf(I, J);
    const int32_t bw = k.bw, bh = k.bh;
    BeginLabels(canvas, k);
    int32_t a0 = 0, a1 = k.na - 1, b0 = 0, b1 = k.nb - 1;
    if (area) {
        a0 = std::max(a0, (area->left() - bw / 2) / bw);
        a1 = std::min(a1, (area->right() + bw / 2) / bw);
        b0 = std::max(b0, (area->top() - bh / 2) / bh);
        b1 = std::min(b1, (area->bottom() + bh / 2) / bh);
    }
    for (int32_t a = a0; a <= a1; ++a)
        for (int32_t b = b0; b <= b1; ++b) DrawLabel(canvas, k, LabelText(a, b, I, J), a * bw, b * bh);
}

TAlphaColor MarkColor(TCrI mark) {
    switch (mark) {
    case crCurrent: return TxCurrentColor;
    case crSide0: return kTxSide0Color;
    case crSide1: return kTxSide1Color;
    default: return 0;
    }
}

// Index ranges of the columns and rows (rows in picture order, t = J - 1 - j) whose drawing can reach an area,
// with the canvas clipped to it; all of them without an area.
struct Reach {
    IndexRange columns, rows;
};
void ClipTo(Canvas& canvas, const QRect& area) {
    canvas.SetClip({float(area.left()), float(area.top()), float(area.right() + 1), float(area.bottom() + 1)});
}
Reach ReachOf(Canvas& canvas, int32_t I, int32_t J, const QRect* area) {
    if (!area) return {{0, I - 1}, {0, J - 1}};
    ClipTo(canvas, *area);
    return {LinesNear(area->left(), area->right() + 1, I), LinesNear(area->top(), area->bottom() + 1, J)};
}

// The overlay's lines (the first part of the drawing); with an area, only what can reach it, clipped to it.
void DrawLines(Canvas& canvas, const TCS& CS, const QRect* area) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const auto [columns, rows] = ReachOf(canvas, I, J, area);
    const float w = float(TxW), h = float(TxH);

    canvas.SetStrokeThickness(kLineWidth);
    for (int32_t i = columns.first; i <= columns.last; ++i) {
        canvas.SetStrokeColor(CrI[i] == crNone ? TxLineColor : CPPenColor(i, I, 0));
        canvas.DrawLine({Px(i) + kLineOffset, 0}, {Px(i) + kLineOffset, h}, 1);
    }
    for (int32_t j = J - 1 - rows.last; j <= J - 1 - rows.first; ++j) {
        canvas.SetStrokeColor(CrJ[j] == crNone ? TxLineColor : CPPenColor(j, J, 1));
        canvas.DrawLine({0, Px(J - 1 - j) + kLineOffset}, {w, Px(J - 1 - j) + kLineOffset}, 1);
    }

    canvas.SetStrokeThickness(kMarkWidth);
    for (int32_t i = columns.first; i <= columns.last; ++i) {
        const TAlphaColor color = MarkColor(CrI[i]);
        if (color == 0) continue;
        canvas.SetStrokeColor(color);
        canvas.DrawLine({Px(i) - kMarkOffset, 0}, {Px(i) - kMarkOffset, h}, 1);
        canvas.DrawLine({Px(i) + kMarkOffset, 0}, {Px(i) + kMarkOffset, h}, 1);
    }
    for (int32_t j = J - 1 - rows.last; j <= J - 1 - rows.first; ++j) {
        const TAlphaColor color = MarkColor(CrJ[j]);
        if (color == 0) continue;
        canvas.SetStrokeColor(color);
        canvas.DrawLine({0, Px(J - 1 - j) - kMarkOffset}, {w, Px(J - 1 - j) - kMarkOffset}, 1);
        canvas.DrawLine({0, Px(J - 1 - j) + kMarkOffset}, {w, Px(J - 1 - j) + kMarkOffset}, 1);
    }
    if (area) canvas.ClearClip();
}

// The lock and selection dots and the labels, drawn over the lines.
void DrawMarks(Canvas& canvas, const TCS& CS, const QRect* area) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const auto [columns, rows] = ReachOf(canvas, I, J, area);
    canvas.SetStrokeThickness(1);
    canvas.SetFillKind(TBrushKind::Solid);
    for (int32_t j = J - 1 - rows.last; j <= J - 1 - rows.first; ++j)
        for (int32_t i = columns.first; i <= columns.last; ++i) {
            const float x = Px(i) + 0.5f, y = Px(J - 1 - j) + 0.5f;
            if (CS.RP[i][j]) {
                canvas.SetFillColor(TxLockColor);
                canvas.FillEllipse({x - kLockRadius, y - kLockRadius, x + kLockRadius, y + kLockRadius}, 1);
            }
            if (CS.SP[i][j]) {
                canvas.SetFillColor(TxSelectColor);
                canvas.FillEllipse({x - kSelectRadius, y - kSelectRadius, x + kSelectRadius, y + kSelectRadius}, 1);
            }
        }
    DrawLabels(canvas, I, J, area);
    if (area) canvas.ClearClip();
}

}  // namespace overlay_parts

using namespace overlay_parts;
using overlay_cache::kComposeThreads;
using overlay_cache::kThreadedPixels;
using overlay_cache::RunOnThreads;

TAlphaColor CPPenColor(int32_t N, int32_t count, int32_t direction) {
    switch (direction) {
    case 0:
        if (PieceLine(N, count, false)) return kPieceColor;
        return StepColor(N);
    case 1:
        if (PieceLine(N, count, true)) return kPieceColor;
        if (N == TopCapRow) return kTopCapColor;
        return StepColor(N);
    case 2:
        if (N % 4 == 0) return 0xFFFF0000u;  // every fourth line, the eighths included
        if (N % 2 == 0) return 0xFF009900u;
        return 0xFF000099u;
    default: return kWhite;
    }
}

std::string IntToMeshNo(int32_t N, int32_t count) {
    if (N == count - 1) return "G";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string(1, kDigits[((N / 2) % 16 + 16) % 16]);
}

std::string IntToMeshNo2(int32_t N, int32_t count) {
    if (N == count - 1) return "G0";
    return IntToMeshNo(N, count) + char('0' + (N % 2 + 2) % 2);
}

void MeshBitmapChar(Canvas& canvas, int32_t I, int32_t J) { DrawLabels(canvas, I, J, nullptr); }

void TxBaseBG(Canvas& canvas, int32_t I, int32_t J) {
    canvas.SetStrokeThickness(1);
    canvas.SetFillKind(TBrushKind::Solid);
    const float w = float(TxW), h = float(TxH);
    if ((I - 1) * (J - 1) <= kCellsPerPicture) {
        canvas.SetFillColor(kWhite);
        canvas.FillRect({0, 0, w, h}, 1);
        return;
    }
    // Alternate bands, one per piece of the split sculpt map, from the top of the picture.
    const bool rows = DividedHorizontal;
    const int32_t step = kCellsPerPicture / (rows ? I - 1 : J - 1) + 1;
    const int32_t end = rows ? J - 1 : I - 1;
    const auto band = [&](int32_t k, TAlphaColor color) {
        canvas.SetFillColor(color);
        if (rows)
            canvas.FillRect({0, Px(k), w, Px(k + step - 1)}, 1);
        else
            canvas.FillRect({Px(k), 0, Px(k + step - 1), h}, 1);
    };
    for (int32_t k = 0; k < end;) {
        band(k, kWhite);
        k += step - 1;
        band(k, kBandGrey);
        k += step - 1;
    }
}

void TxBaseBmpInit(Canvas& canvas, int32_t I, int32_t J) {
    TxBaseBG(canvas, I, J);
    const float w = float(TxW), h = float(TxH);
    // Every inner grid line covers the two pixels on either side of 16 k, each border line one.
    for (int32_t k = 1; k <= I - 1; ++k) {
        canvas.SetStrokeColor(CPPenColor(k, I, 0));
        canvas.DrawLine({Px(k) - 0.5f, 0}, {Px(k) - 0.5f, h}, 1);
    }
    for (int32_t k = 1; k <= J - 1; ++k) {
        canvas.SetStrokeColor(CPPenColor(J - 1 - k, J, 1));
        canvas.DrawLine({0, Px(k) - 0.5f}, {w, Px(k) - 0.5f}, 1);
    }
    for (int32_t k = 0; k <= I - 2; ++k) {
        canvas.SetStrokeColor(CPPenColor(k, I, 0));
        canvas.DrawLine({Px(k) + 0.5f, 0}, {Px(k) + 0.5f, h}, 1);
    }
    for (int32_t k = 0; k <= J - 2; ++k) {
        canvas.SetStrokeColor(CPPenColor(J - 1 - k, J, 1));
        canvas.DrawLine({0, Px(k) + 0.5f}, {w, Px(k) + 0.5f}, 1);
    }
    MeshBitmapChar(canvas, I, J);
}

namespace {

// What TxBaseBG and the grid lines of TxBaseBmpInit draw, painted straight into the picture row by row: every
// piece is opaque and covers whole pixels, so each pixel simply takes the colour of the last piece over it.
struct BaseLines {
    std::vector<uint32_t> columnColour, rowColour, columnLine, rowLine;
};

BaseLines BaseLinesOf(int w, int h, int32_t I, int32_t J) {
    BaseLines b;
    // The background: one colour per column or per row, the bands painted in the order TxBaseBG draws them.
    std::vector<uint32_t>& columnColour = b.columnColour;
    columnColour.assign(std::size_t(w), PixelWord(kWhite));
    if ((I - 1) * (J - 1) > kCellsPerPicture) {
        const bool rows = DividedHorizontal;
        const int32_t step = kCellsPerPicture / (rows ? I - 1 : J - 1) + 1;
        const int32_t end = rows ? J - 1 : I - 1;
        std::vector<uint32_t>& colour = rows ? b.rowColour : columnColour;
        colour.assign(std::size_t(rows ? h : w), PixelWord(kWhite));
        const auto band = [&](int32_t k, TAlphaColor c) {
            const int from = std::max(0, kCell * k), to = std::min(int(colour.size()), kCell * (k + step - 1));
            for (int x = from; x < to; ++x) colour[std::size_t(x)] = PixelWord(c);
        };
        for (int32_t k = 0; k < end;) {
            band(k, kWhite);
            k += step - 1;
            band(k, kBandGrey);
            k += step - 1;
        }
    }
    b.columnLine.resize(std::size_t(I));
    b.rowLine.resize(std::size_t(J));
    for (int32_t k = 0; k < I; ++k) b.columnLine[std::size_t(k)] = PixelWord(CPPenColor(k, I, 0));
    for (int32_t k = 0; k < J; ++k) b.rowLine[std::size_t(k)] = PixelWord(CPPenColor(J - 1 - k, J, 1));
    return b;
}

// Pixel rows y0 .. y1 - 1. Each inner line is two pixels wide: 16 k - 1 drawn first, 16 k after the lines of the
// other direction.
void PaintBaseLines(uint8_t* bits, std::size_t pitch, int w, const BaseLines& b, int32_t I, int32_t J, int y0,
                    int y1) {
    const std::vector<uint32_t>&columnColour = b.columnColour, &rowColour = b.rowColour,
                               &columnBefore = b.columnLine, &rowBefore = b.rowLine;
    for (int y = y0; y < y1; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(bits + std::size_t(y) * pitch);
        if (rowColour.empty())
            std::copy(columnColour.begin(), columnColour.end(), p);
        else
            std::fill(p, p + w, rowColour[std::size_t(y)]);
        const int32_t k = y / kCell;
        const bool lineBefore = y % kCell == kCell - 1 && k + 1 <= J - 1;  // y = 16 (k + 1) - 1
        const bool lineAfter = y % kCell == 0 && k <= J - 2;               // y = 16 k
        if (lineBefore) {
            std::fill(p, p + w, rowBefore[std::size_t(k + 1)]);
        } else if (!lineAfter) {
            for (int32_t c = 1; c <= I - 1 && kCell * c - 1 < w; ++c) p[kCell * c - 1] = columnBefore[std::size_t(c)];
        }
        if (lineAfter) {
            std::fill(p, p + w, rowBefore[std::size_t(k)]);
        } else {
            for (int32_t c = 0; c <= I - 2 && kCell * c < w; ++c) p[kCell * c] = columnBefore[std::size_t(c)];
        }
    }
}

}  // namespace

void TxBaseBmpInit(int32_t I, int32_t J) {
    // TxBmp shares the old pixels: let go of them first, or painting would copy the whole picture.
    TxBmp = Bitmap();
    const int w = TxBaseBmp.Width(), h = TxBaseBmp.Height();
    uint8_t* bits = TxBaseBmp.Bits();
    const std::size_t pitch = std::size_t(TxBaseBmp.Pitch());
    const BaseLines lines = BaseLinesOf(w, h, I, J);
    const LabelBlocks k = LabelBlocksOf(I, J);
    if (bits == nullptr || k.nb <= 0 || k.bh <= 0) {
        TxBmp.Assign(TxBaseBmp);
        return;
    }
    // Bands of block rows, each painted whole (lines, then its labels) while it is in the cache, on a few threads
    // for a large picture. Every band is a picture of its own over the same pixels, so that each thread has its own
    // canvas; a label stays within its block and so within its band.
    const int threads = std::size_t(w) * h >= kThreadedPixels
                            ? std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kComposeThreads, k.nb))
                            : 1;
    const auto band = [&](int first) {
        for (int32_t b = first; b < k.nb; b += threads) {
            const int y0 = b * k.bh, y1 = b + 1 == k.nb ? h : std::min(h, y0 + k.bh);
            PaintBaseLines(bits, pitch, w, lines, I, J, y0, y1);
            Bitmap picture = TxBaseBmp.RowsOf(y0, y1);  // text is sized by the picture's resolution, which it keeps
            const auto scene = NewCanvas(picture);
            Canvas& canvas = *scene;
            BeginLabels(canvas, k);
            for (int32_t a = 0; a < k.na; ++a) DrawLabel(canvas, k, LabelText(a, b, I, J), a * k.bw, 0);
        }
    };
    RunOnThreads(threads, band);
    TxBmp.Assign(TxBaseBmp);
}

void TxBaseBmpDraw(Canvas& canvas, const TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    canvas.SetStrokeColor(PenColor);
    canvas.SetFillColor(PenColor);
    canvas.SetFillKind(TBrushKind::Solid);
    canvas.SetStrokeThickness(1);
    for (int32_t j = 0; j <= J - 2; ++j)
        for (int32_t i = 0; i <= I - 2; ++i) {
            const bool a = CS.SP[i][j], b = CS.SP[i + 1][j], c = CS.SP[i][j + 1], d = CS.SP[i + 1][j + 1];
            const float left = Px(i), right = Px(i + 1), top = Px(J - 2 - j), bottom = Px(J - 1 - j);
            if (a && b && c && d)
                canvas.FillRect({left, top, right, bottom}, 1);
            else if (a && b)  // the edge along row j
                canvas.DrawLine({left + 1.5f, bottom - 1.5f}, {right - 0.5f, bottom - 1.5f}, 1);
            else if (a && c)  // along column i
                canvas.DrawLine({left + 1.5f, top + 0.5f}, {left + 1.5f, bottom - 1.5f}, 1);
            else if (d && b)  // along column i + 1
                canvas.DrawLine({right - 1.5f, bottom - 0.5f}, {right - 1.5f, top + 1.5f}, 1);
            else if (d && c)  // along row j + 1
                canvas.DrawLine({left + 0.5f, top + 1.5f}, {right - 1.5f, top + 1.5f}, 1);
        }
}

void TxBaseBmpDraw(const TCS& CS) {
    {
        const auto scene = NewCanvas(TxBaseBmp);
        Canvas& canvas = *scene;
        TxBaseBmpDraw(canvas, CS);
    }
    TxBmp.Assign(TxBaseBmp);
}

void TxCtrlBmpDraw(Canvas& canvas, const TCS& CS) {
    DrawLines(canvas, CS, nullptr);
    DrawMarks(canvas, CS, nullptr);
}

void TxCtrlBmpDraw(Canvas& canvas, const TCS& CS, const QRect& area) {
    DrawLines(canvas, CS, &area);
    DrawMarks(canvas, CS, &area);
}

void TxCtrlBmpDraw(const TCS& CS) {
    const auto scene = NewCanvas(TxCtrlPBmp);
    Canvas& canvas = *scene;
    TxCtrlBmpDraw(canvas, CS);
}

void TxCtrlPBmpUpdate(const TCS& CS) { overlay_cache::Update(CS); }

void TextureUpdate(TPreviewModel& mesh) { overlay_cache::HandOver(mesh); }

}  // namespace vortel
