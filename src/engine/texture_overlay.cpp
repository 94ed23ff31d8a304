#include "engine/texture_overlay.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "platform/pixel_blend.h"
#include "platform/qt_canvas.h"

bool DisplayMeshFlag = true;
TAlphaColor TxLineColor = 0xFFC0C0C0u;
TAlphaColor TxCurrentColor = 0xFFEF810Fu;
TAlphaColor TxSelectColor = 0xFFFF0000u;
TAlphaColor TxLockColor = 0xFF00FFFFu;

namespace {

constexpr int kCell = 16;                 // texture pixels per grid cell
constexpr int32_t kCellsPerPicture = 1024;  // cells a sculpt-map picture holds
constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kBandGrey = 0xFFDDDDDDu;
constexpr TAlphaColor kPieceColor = 0xFF00FF00u;
constexpr TAlphaColor kTopCapColor = 0xFFFF00FFu;
constexpr float kLockRadius = 6.5f;
constexpr float kSelectRadius = 5.5f;

// Whatever the overlay draws for a grid line or point stays within this many pixels of its grid position.
constexpr int kReach = 8;
// Pixel rows of the bands in which a full overlay is drawn.
constexpr int kBand = 64;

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

// Blocks of 2 x 2 cells, one label each.
struct LabelBlocks {
    int32_t na, nb, bw, bh;
};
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

    canvas.SetStrokeThickness(2);
    for (int32_t i = columns.first; i <= columns.last; ++i) {
        canvas.SetStrokeColor(CrI[i] == crNone ? TxLineColor : CPPenColor(i, I, 0));
        canvas.DrawLine({Px(i) + 0.5f, 0}, {Px(i) + 0.5f, h}, 1);
    }
    for (int32_t j = J - 1 - rows.last; j <= J - 1 - rows.first; ++j) {
        canvas.SetStrokeColor(CrJ[j] == crNone ? TxLineColor : CPPenColor(j, J, 1));
        canvas.DrawLine({0, Px(J - 1 - j) + 0.5f}, {w, Px(J - 1 - j) + 0.5f}, 1);
    }

    canvas.SetStrokeThickness(3);
    for (int32_t i = columns.first; i <= columns.last; ++i) {
        const TAlphaColor color = MarkColor(CrI[i]);
        if (color == 0) continue;
        canvas.SetStrokeColor(color);
        canvas.DrawLine({Px(i) - 2.5f, 0}, {Px(i) - 2.5f, h}, 1);
        canvas.DrawLine({Px(i) + 2.5f, 0}, {Px(i) + 2.5f, h}, 1);
    }
    for (int32_t j = J - 1 - rows.last; j <= J - 1 - rows.first; ++j) {
        const TAlphaColor color = MarkColor(CrJ[j]);
        if (color == 0) continue;
        canvas.SetStrokeColor(color);
        canvas.DrawLine({0, Px(J - 1 - j) - 2.5f}, {w, Px(J - 1 - j) - 2.5f}, 1);
        canvas.DrawLine({0, Px(J - 1 - j) + 2.5f}, {w, Px(J - 1 - j) + 2.5f}, 1);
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

// The overlay is kept in two pictures: the line layer, TxBmp with the overlay's lines (which change only with the
// side marks), and TxCtrlPBmp, the line layer with the dots and labels. Each remembers what it was drawn from, so an
// update redraws only the areas whose inputs changed, from the picture below it; an area is restored and drawn
// clipped, which gives the pixels of one drawing over the whole picture.
Bitmap gLineLayer;

// What a picture's drawing depends on besides the flags and marks it keeps itself.
struct LayerInputs {
    int32_t I, J, txW, txH, divStep, topCapRow;
    bool dividedHorizontal;
    TAlphaColor line, current;
    qint64 baseKey;  // TxBmp's contents
    bool operator==(const LayerInputs&) const = default;
};
struct MarksInputs {
    int32_t I, J;
    TAlphaColor select, lock;
    bool operator==(const MarksInputs&) const = default;
};

struct LayerState {
    bool valid = false;
    LayerInputs inputs{};
    TCrIs crI{}, crJ{};
};
LayerState gLayer;

struct MarksState {
    bool valid = false;
    MarksInputs inputs{};
    qint64 ctrlKey = 0;          // TxCtrlPBmp's contents after the update
    std::vector<uint8_t> marks;  // per point, index i * J + j: bit 0 selected, bit 1 locked
};
MarksState gMarks;

// Areas of TxCtrlPBmp changed since the last TextureUpdate.
std::vector<QRect> gTexturePending;
bool gTexturePendingAll = true;
constexpr std::size_t kMaxPendingAreas = 1024;
qint64 gCtrlKey = 0;  // TxCtrlPBmp's contents after the last update
const TPreviewModel* gTextureMesh = nullptr;
uint64_t gTextureMeshVersion = 0;

uint8_t PointMarks(const TCS& CS, int32_t i, int32_t j) { return uint8_t(CS.SP[i][j] | (CS.RP[i][j] << 1)); }

LayerInputs LayerInputsNow(const TCS& CS) {
    return {CS.CPMaxI, CS.CPMaxJ, TxW, TxH, DivStep, TopCapRow, DividedHorizontal, TxLineColor, TxCurrentColor,
            TxBmp.Image().cacheKey()};
}

MarksInputs MarksInputsNow(const TCS& CS) { return {CS.CPMaxI, CS.CPMaxJ, TxSelectColor, TxLockColor}; }

bool LayerCurrent(const TCS& CS) {
    return gLayer.valid && gLayer.inputs == LayerInputsNow(CS) && gLineLayer.Width() == TxBmp.Width() &&
           gLineLayer.Height() == TxBmp.Height();
}

bool MarksCurrent(const TCS& CS) {
    return gMarks.valid && gMarks.inputs == MarksInputsNow(CS) && gMarks.ctrlKey == TxCtrlPBmp.Image().cacheKey() &&
           TxCtrlPBmp.Width() == gLineLayer.Width() && TxCtrlPBmp.Height() == gLineLayer.Height();
}

// Copy the area from below and draw this picture's part of the overlay in it.
void Redraw(Bitmap& picture, QtCanvas& canvas, const Bitmap& below, const QRect& area,
            void (*draw)(Canvas&, const TCS&, const QRect*), const TCS& CS) {
    picture.CopyRect(below, area.x(), area.y(), area.width(), area.height(), area.x(), area.y());
    draw(canvas, CS, &area);
}

// Band by band, each copied and drawn while it is in the cache. The picture's own buffer is reused when it has the
// size: a fresh one costs more than the copy.
void RedrawAll(Bitmap& picture, const Bitmap& below, void (*draw)(Canvas&, const TCS&, const QRect*),
               const TCS& CS) {
    if (picture.Width() != below.Width() || picture.Height() != below.Height()) picture.Assign(below);
    QtCanvas canvas(picture);  // from here on the picture's pixels are its own
    // Bands centred on grid rows, so that no dot is cut between two of them.
    for (int top = -kCell / 2; top < below.Height(); top += kBand)
        Redraw(picture, canvas, below, QRect(0, top, below.Width(), kBand) & QRect(0, 0, below.Width(), below.Height()),
               draw, CS);
}

QRect ColumnStrip(int32_t i) { return QRect(kCell * i - kCell / 2, 0, kCell, TxH) & QRect(0, 0, TxW, TxH); }
QRect RowStrip(int32_t t) { return QRect(0, kCell * t - kCell / 2, TxW, kCell) & QRect(0, 0, TxW, TxH); }

// A full redraw of TxCtrlPBmp composes the pixels instead of drawing them: every row is the line layer's with the
// labels blended in from their per-pixel alphas (which is what a point without dots shows), and the tile of every
// point with dots is put together from the dot masks, the line layer and the label alphas, blended as the canvas
// blends. The masks and alphas are taken from the canvas itself, by drawing in black on white, so the result is
// pixel for pixel the drawing's. This holds while every label's ink stays within its block and every dot within
// its tile; when they do not, the overlay is drawn as before. When only marks changed, only the tiles of the points
// whose marks changed are put back and composed.

constexpr int kTile = kCell;  // a point's tile: 16 x 16 pixels from 8 left of and above its grid position
// Pictures of this many pixels and more are composed on up to so many threads.
constexpr std::size_t kThreadedPixels = std::size_t(1) << 20;
constexpr int kComposeThreads = 8;

// What the dots of a point leave in each pixel of its tile: nothing, a fixed colour whatever was below, or a blend
// of the lock and selection colours over the line layer.
struct DotPixel {
    enum Kind : uint8_t { kNone, kFixed, kBlend } kind = kNone;
    uint8_t lock = 0, select = 0;  // alphas of the two dots
    uint32_t word = 0;             // the fixed colour as a pixel word
};
struct DotTile {
    std::array<DotPixel, kTile * kTile> pixels{};
    int x0 = kTile, x1 = -1, y0 = kTile, y1 = -1;  // bounds of what the dots touch
    // Per row, the run of fixed pixels (runX0 > runX1 when none) and their words, copied in one go.
    std::array<int8_t, kTile> runX0{}, runX1{};
    std::array<uint32_t, kTile * kTile> words{};
};

struct ComposeInputs {
    int32_t I, J, txW, txH, dpmX, dpmY;
    TAlphaColor select, lock;
    bool operator==(const ComposeInputs&) const = default;
};
struct ComposeState {
    bool valid = false;
    bool exact = false;  // labels within their blocks, dots within their tiles
    ComposeInputs inputs{};
    std::vector<uint8_t> labelAlpha;  // per pixel, row by row
    std::array<DotTile, 4> dots;      // by PointMarks: 1 selected, 2 locked, 3 both
};
ComposeState gCompose;

ComposeInputs ComposeInputsNow(const TCS& CS) {
    const QImage& below = gLineLayer.Image();
    return {CS.CPMaxI, CS.CPMaxJ, TxW, TxH, below.dotsPerMeterX(), below.dotsPerMeterY(), TxSelectColor, TxLockColor};
}

// A white picture with the resolution of the overlay's (the size of text follows it), for taking alphas.
Bitmap WhitePicture(int width, int height, const ComposeInputs& in) {
    Bitmap picture(width, height);
    picture.Clear(kWhite);
    picture.Image().setDotsPerMeterX(in.dpmX);
    picture.Image().setDotsPerMeterY(in.dpmY);
    return picture;
}

// Black at alpha a over opaque white leaves 255 - a in every colour channel.
uint8_t AlphaOverWhite(const Bitmap& picture, int x, int y) { return uint8_t(255 - (picture.Pixel(x, y) & 0xFF)); }

// The alphas of the labels, block by block from one drawing of each distinct text; false when some text's ink
// leaves its block (labels might then overlap).
bool TakeLabelAlphas(ComposeState& s) {
    const ComposeInputs& in = s.inputs;
    const LabelBlocks k = LabelBlocksOf(in.I, in.J);
    s.labelAlpha.assign(std::size_t(in.txW) * in.txH, 0);
    std::unordered_map<std::string, std::vector<uint8_t>> sprites;
    for (int32_t a = 0; a < k.na; ++a)
        for (int32_t b = 0; b < k.nb; ++b) {
            const std::string text = LabelText(a, b, in.I, in.J);
            auto found = sprites.find(text);
            if (found == sprites.end()) {
                Bitmap picture = WhitePicture(3 * k.bw, 3 * k.bh, in);
                {
                    QtCanvas canvas(picture);
                    BeginLabels(canvas, k);
                    DrawLabel(canvas, k, text, k.bw, k.bh);
                }
                std::vector<uint8_t> sprite(std::size_t(k.bw) * k.bh);
                for (int y = 0; y < picture.Height(); ++y)
                    for (int x = 0; x < picture.Width(); ++x) {
                        const uint8_t alpha = AlphaOverWhite(picture, x, y);
                        const bool inside = x >= k.bw && x < 2 * k.bw && y >= k.bh && y < 2 * k.bh;
                        if (inside)
                            sprite[std::size_t(y - k.bh) * k.bw + (x - k.bw)] = alpha;
                        else if (picture.Pixel(x, y) != kWhite)
                            return false;
                    }
                found = sprites.emplace(text, std::move(sprite)).first;
            }
            for (int y = 0; y < k.bh; ++y)
                std::copy_n(found->second.begin() + std::ptrdiff_t(y) * k.bw, k.bw,
                            s.labelAlpha.begin() + std::ptrdiff_t(b * k.bh + y) * in.txW + a * k.bw);
        }
    return true;
}

// The dot tiles of the three kinds of marked point; false when a dot reaches out of its tile.
bool TakeDots(ComposeState& s) {
    const ComposeInputs& in = s.inputs;
    // The tile in the middle of a picture of three tiles, its grid position at (24, 24).
    std::array<std::vector<uint8_t>, 2> alphas;  // lock, select
    const std::array<std::pair<TAlphaColor, float>, 2> dots{std::pair{in.lock, kLockRadius},
                                                            std::pair{in.select, kSelectRadius}};
    for (int d = 0; d < 2; ++d) {
        Bitmap picture = WhitePicture(3 * kTile, 3 * kTile, in);
        {
            QtCanvas canvas(picture);
            canvas.SetFillKind(TBrushKind::Solid);
            canvas.SetFillColor(dots[d].first & 0xFF000000u);  // the colour's alpha scales the mask
            const float c = float(kTile + kTile / 2) + 0.5f, r = dots[d].second;
            canvas.FillEllipse({c - r, c - r, c + r, c + r}, 1);
        }
        alphas[d].assign(kTile * kTile, 0);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const bool inside = x >= kTile && x < 2 * kTile && y >= kTile && y < 2 * kTile;
                if (inside)
                    alphas[d][std::size_t(y - kTile) * kTile + (x - kTile)] = AlphaOverWhite(picture, x, y);
                else if (picture.Pixel(x, y) != kWhite)
                    return false;
            }
    }
    const uint32_t lockWord = OpaqueWord(in.lock), selectWord = OpaqueWord(in.select);
    for (uint8_t marks = 1; marks < 4; ++marks) {
        DotTile& tile = s.dots[marks];
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                DotPixel& p = tile.pixels[std::size_t(y) * kTile + x];
                p.lock = (marks & 2) ? alphas[0][std::size_t(y) * kTile + x] : 0;
                p.select = (marks & 1) ? alphas[1][std::size_t(y) * kTile + x] : 0;
                if (p.lock == 0 && p.select == 0) continue;
                tile.x0 = std::min(tile.x0, x);
                tile.x1 = std::max(tile.x1, x);
                tile.y0 = std::min(tile.y0, y);
                tile.y1 = std::max(tile.y1, y);
                if (p.select == 255 || p.lock == 255) {
                    // A dot covers what was below whole: the result is fixed.
                    uint8_t word[4];
                    std::memcpy(word, &lockWord, 4);
                    if (p.select) BlendPixel(word, selectWord, p.select);
                    p.kind = DotPixel::kFixed;
                    std::memcpy(&p.word, word, 4);
                } else {
                    p.kind = DotPixel::kBlend;
                }
            }
        for (int y = 0; y < kTile; ++y) {
            int a = 0;
            while (a < kTile && tile.pixels[std::size_t(y) * kTile + a].kind != DotPixel::kFixed) ++a;
            int b = a;
            while (b + 1 < kTile && tile.pixels[std::size_t(y) * kTile + b + 1].kind == DotPixel::kFixed) ++b;
            tile.runX0[y] = int8_t(a);
            tile.runX1[y] = int8_t(a < kTile ? b : -1);
            for (int x = 0; x < kTile; ++x) tile.words[std::size_t(y) * kTile + x] = tile.pixels[std::size_t(y) * kTile + x].word;
        }
    }
    return true;
}

// Make the masks and alphas for the grid and colours now; false when composing would not give the drawing.
bool ComposeReady(const TCS& CS) {
    const ComposeInputs in = ComposeInputsNow(CS);
    if (gCompose.valid && gCompose.inputs == in) return gCompose.exact;
    gCompose = ComposeState{};
    gCompose.valid = true;
    gCompose.inputs = in;
    gCompose.exact = TakeDots(gCompose) && TakeLabelAlphas(gCompose);
    if (!gCompose.exact) gCompose.labelAlpha = {};
    return gCompose.exact;
}

// The labels over one row of pixels that holds the line layer's.
void BlendLabels(uint8_t* row, const uint8_t* alpha, int w) {
    const uint32_t black = OpaqueWord(kBlack);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        uint64_t any;
        std::memcpy(&any, alpha + x, 8);
        if (any == 0) continue;
        for (int k = x; k < x + 8; ++k)
            if (alpha[k]) BlendPixel(row + 4 * k, black, alpha[k]);
    }
    for (; x < w; ++x)
        if (alpha[x]) BlendPixel(row + 4 * x, black, alpha[x]);
}

// What a point without dots shows where its dots were: the line layer with the labels.
void RestoreTile(const DotTile& tile, int32_t i, int32_t t, uint8_t* out, std::size_t outPitch, const uint8_t* lines,
                 std::size_t linesPitch) {
    const ComposeInputs& in = gCompose.inputs;
    const int left = kCell * i - kTile / 2, top = kCell * t - kTile / 2;
    const int x0 = std::max(tile.x0, -left), x1 = std::min(tile.x1, in.txW - 1 - left);
    const int y0 = std::max(tile.y0, -top), y1 = std::min(tile.y1, in.txH - 1 - top);
    if (x0 > x1) return;
    for (int y = y0; y <= y1; ++y) {
        const std::size_t py = std::size_t(top + y);
        uint8_t* row = out + py * outPitch + 4 * std::size_t(left + x0);
        std::memcpy(row, lines + py * linesPitch + 4 * std::size_t(left + x0), 4 * std::size_t(x1 - x0 + 1));
        BlendLabels(row, gCompose.labelAlpha.data() + py * std::size_t(in.txW) + left + x0, x1 - x0 + 1);
    }
}

// The tile of a point with dots, over what a point without dots shows (RestoreTile) in TxCtrlPBmp.
void ComposeTile(const DotTile& tile, int32_t i, int32_t t, uint8_t* out, std::size_t outPitch, const uint8_t* lines,
                 std::size_t linesPitch) {
    const ComposeInputs& in = gCompose.inputs;
    const uint32_t lockWord = OpaqueWord(in.lock), selectWord = OpaqueWord(in.select), black = OpaqueWord(kBlack);
    const int left = kCell * i - kTile / 2, top = kCell * t - kTile / 2;
    const int x0 = std::max(tile.x0, -left), x1 = std::min(tile.x1, in.txW - 1 - left);
    const int y0 = std::max(tile.y0, -top), y1 = std::min(tile.y1, in.txH - 1 - top);
    for (int y = y0; y <= y1; ++y) {
        const std::size_t py = std::size_t(top + y);
        uint8_t* row = out + py * outPitch + 4 * std::size_t(left);
        const uint8_t* below = lines + py * linesPitch + 4 * std::size_t(left);
        const uint8_t* label = gCompose.labelAlpha.data() + py * std::size_t(in.txW) + left;
        const DotPixel* dots = tile.pixels.data() + std::size_t(y) * kTile;
        // The run of fixed pixels is copied whole and the labels blended over it; the rest pixel by pixel.
        const int r0 = std::max(x0, int(tile.runX0[y])), r1 = std::min(x1, int(tile.runX1[y]));
        const auto one = [&](int x) {
            const DotPixel& d = dots[x];
            if (d.kind == DotPixel::kNone) return;
            uint8_t* p = row + 4 * x;
            const unsigned a = label[x];
            if (d.kind == DotPixel::kFixed) {
                std::memcpy(p, &d.word, 4);
            } else {
                // Without a label here the pixel already holds the line layer's.
                if (a) std::memcpy(p, below + 4 * x, 4);
                if (d.lock) BlendPixel(p, lockWord, d.lock);
                if (d.select) BlendPixel(p, selectWord, d.select);
            }
            if (a) BlendPixel(p, black, a);
        };
        if (r0 > r1) {
            for (int x = x0; x <= x1; ++x) one(x);
            continue;
        }
        for (int x = x0; x < r0; ++x) one(x);
        std::memcpy(row + 4 * r0, tile.words.data() + std::size_t(y) * kTile + r0, 4 * std::size_t(r1 - r0 + 1));
        BlendLabels(row + 4 * r0, label + r0, r1 - r0 + 1);
        for (int x = r1 + 1; x <= x1; ++x) one(x);
    }
}

// run(0) .. run(threads - 1), each on a thread of its own (this one included).
template <typename Run>
void RunOnThreads(int threads, const Run& run) {
    if (threads <= 1) {
        run(0);
        return;
    }
    std::vector<std::jthread> pool;
    pool.reserve(std::size_t(threads - 1));
    int started = 1;
    try {
        for (; started < threads; ++started) pool.emplace_back(run, started);
    } catch (const std::system_error&) {
        // No more threads to be had: this one does the rest.
    }
    run(0);
    for (int first = started; first < threads; ++first) run(first);
}

// TxCtrlPBmp composed: whole, or (changedOnly) only the tiles of the points whose marks differ from those kept,
// over a picture that holds the composition of the kept marks. False when it must be drawn instead. A few changed
// points (few) are not worth starting threads for.
bool Compose(const TCS& CS, bool changedOnly, bool few = false) {
    if (!ComposeReady(CS)) return false;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ, w = gLineLayer.Width(), h = gLineLayer.Height();
    if (w != TxW || h != TxH) return false;  // the label alphas are laid out for the grid's picture size
    if (changedOnly && (TxCtrlPBmp.Width() != w || TxCtrlPBmp.Height() != h ||
                        gMarks.marks.size() != std::size_t(I) * std::size_t(J)))
        return false;
    if (TxCtrlPBmp.Width() != w || TxCtrlPBmp.Height() != h) TxCtrlPBmp.Assign(gLineLayer);
    // Text is sized by the resolution of the picture it is drawn on.
    const QImage& ctrl = std::as_const(TxCtrlPBmp).Image();
    if (ctrl.dotsPerMeterX() != gCompose.inputs.dpmX || ctrl.dotsPerMeterY() != gCompose.inputs.dpmY) return false;
    uint8_t* out = TxCtrlPBmp.Bits();
    const std::size_t outPitch = std::size_t(TxCtrlPBmp.Pitch());
    const uint8_t* lines = std::as_const(gLineLayer).Bits();  // reading leaves its key
    const std::size_t linesPitch = std::size_t(gLineLayer.Pitch());
    const uint8_t* labels = gCompose.labelAlpha.data();
    // Band by band, each composed while it is in the cache; a band holds whole tile rows, so that bands share no
    // pixel and can go to a few threads for a large picture.
    constexpr int32_t kBandTiles = kBand / kTile;
    const int32_t bands = (J + kBandTiles - 1) / kBandTiles;
    const auto compose = [&](int32_t band) {
        const int32_t t0 = band * kBandTiles, t1 = std::min(J, t0 + kBandTiles);
        if (!changedOnly) {
            const int top = std::max(0, kCell * t0 - kTile / 2), bottom = std::min(h, kCell * t1 - kTile / 2);
            for (int y = top; y < (t1 == J ? h : bottom); ++y) {
                uint8_t* row = out + std::size_t(y) * outPitch;
                std::memcpy(row, lines + std::size_t(y) * linesPitch, 4 * std::size_t(w));
                BlendLabels(row, labels + std::size_t(y) * std::size_t(w), w);
            }
        }
        for (int32_t t = t0; t < t1; ++t)
            for (int32_t i = 0; i < I; ++i) {
                const int32_t j = J - 1 - t;
                const uint8_t marks = PointMarks(CS, i, j);
                if (changedOnly) {
                    const uint8_t kept = gMarks.marks[std::size_t(i) * J + j];
                    if (kept == marks) continue;
                    if (kept) RestoreTile(gCompose.dots[kept], i, t, out, outPitch, lines, linesPitch);
                }
                if (marks) ComposeTile(gCompose.dots[marks], i, t, out, outPitch, lines, linesPitch);
            }
    };
    const int threads = std::size_t(w) * h >= kThreadedPixels && !few
                            ? std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kComposeThreads, bands))
                            : 1;
    RunOnThreads(threads, [&](int first) {
        for (int32_t band = first; band < bands; band += threads) compose(band);
    });
    return true;
}

bool LayerUpdate(const TCS& CS, std::vector<int32_t>& columns, std::vector<int32_t>& rows) {
    columns.clear();
    rows.clear();
    if (!LayerCurrent(CS)) {
        RedrawAll(gLineLayer, TxBmp, DrawLines, CS);
        return false;
    }
    for (int32_t i = 0; i < CS.CPMaxI; ++i)
        if (gLayer.crI[i] != CrI[i]) columns.push_back(i);
    for (int32_t j = 0; j < CS.CPMaxJ; ++j)
        if (gLayer.crJ[j] != CrJ[j]) rows.push_back(CS.CPMaxJ - 1 - j);
    if (columns.empty() && rows.empty()) return true;
    // One strip after the other: each is restored and drawn whole, so strips may overlap.
    QtCanvas canvas(gLineLayer);
    for (int32_t i : columns) Redraw(gLineLayer, canvas, TxBmp, ColumnStrip(i), DrawLines, CS);
    for (int32_t t : rows) Redraw(gLineLayer, canvas, TxBmp, RowStrip(t), DrawLines, CS);
    return true;
}

void LayerSave(const TCS& CS) {
    gLayer = {true, LayerInputsNow(CS), CrI, CrJ};
}

void MarksSave(const TCS& CS) {
    MarksState& s = gMarks;
    s.valid = true;
    s.inputs = MarksInputsNow(CS);
    s.ctrlKey = TxCtrlPBmp.Image().cacheKey();
    s.marks.resize(std::size_t(CS.CPMaxI) * CS.CPMaxJ);
    for (int32_t i = 0; i < CS.CPMaxI; ++i)
        for (int32_t j = 0; j < CS.CPMaxJ; ++j) s.marks[std::size_t(i) * CS.CPMaxJ + j] = PointMarks(CS, i, j);
}

// The areas of TxCtrlPBmp to redraw: a tile of 16 x 16 pixels round every point whose flags changed and round
// every point of the columns and rows whose lines changed, joined into few rectangles. Returns false when so much
// changed that a redraw of everything is as cheap.
bool ChangedAreas(const TCS& CS, const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
                  std::vector<QRect>& areas) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    static std::vector<uint8_t> tiles;  // tile (i, t) at index t * I + i, t = J - 1 - j
    tiles.assign(std::size_t(I) * J, 0);
    std::size_t dirty = 0;
    const auto mark = [&](int32_t i, int32_t t) {
        uint8_t& tile = tiles[std::size_t(t) * I + i];
        dirty += !tile;
        tile = 1;
    };
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j)
            if (gMarks.marks[std::size_t(i) * J + j] != PointMarks(CS, i, j)) mark(i, J - 1 - j);
    for (int32_t i : columns)
        for (int32_t t = 0; t < J; ++t) mark(i, t);
    for (int32_t t : rows)
        for (int32_t i = 0; i < I; ++i) mark(i, t);
    areas.clear();
    if (dirty * 4 > std::size_t(I) * J * 3) return false;
    const QRect picture(0, 0, TxW, TxH);
    for (int32_t t = 0; t < J; ++t)
        for (int32_t i = 0; i < I; ++i) {
            if (!tiles[std::size_t(t) * I + i]) continue;
            int32_t i1 = i, t1 = t;
            while (i1 + 1 < I && tiles[std::size_t(t) * I + i1 + 1]) ++i1;
            const auto rowDirty = [&](int32_t row) {
                for (int32_t k = i; k <= i1; ++k)
                    if (!tiles[std::size_t(row) * I + k]) return false;
                return true;
            };
            while (t1 + 1 < J && rowDirty(t1 + 1)) ++t1;
            for (int32_t row = t; row <= t1; ++row)
                std::fill_n(tiles.begin() + std::ptrdiff_t(std::size_t(row) * I + i), i1 - i + 1, uint8_t(0));
            const QRect area = QRect(QPoint(kCell * i - kCell / 2, kCell * t - kCell / 2),
                                     QPoint(kCell * i1 + kCell / 2 - 1, kCell * t1 + kCell / 2 - 1)) &
                               picture;
            if (!area.isEmpty()) areas.push_back(area);
            i = i1;
        }
    return true;
}

void AddPending(const QRect& area) {
    if (gTexturePendingAll) return;
    if (gTexturePending.size() >= kMaxPendingAreas) {
        gTexturePendingAll = true;
        gTexturePending.clear();
        return;
    }
    gTexturePending.push_back(area);
}

}  // namespace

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
    const QImage& whole = TxBaseBmp.Image();
    const auto band = [&](int first) {
        for (int32_t b = first; b < k.nb; b += threads) {
            const int y0 = b * k.bh, y1 = b + 1 == k.nb ? h : std::min(h, y0 + k.bh);
            PaintBaseLines(bits, pitch, w, lines, I, J, y0, y1);
            Bitmap picture;
            {
                QImage rows(bits + std::size_t(y0) * pitch, w, y1 - y0, qsizetype(pitch), QImage::Format_RGBA8888);
                rows.setDotsPerMeterX(whole.dotsPerMeterX());  // text is sized by the picture's resolution
                rows.setDotsPerMeterY(whole.dotsPerMeterY());
                picture.SetImage(rows);
            }  // the band's only holder is now the picture: drawing does not copy it
            QtCanvas canvas(picture);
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
        QtCanvas canvas(TxBaseBmp);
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
    QtCanvas canvas(TxCtrlPBmp);
    TxCtrlBmpDraw(canvas, CS);
}

void TxCtrlPBmpUpdate(const TCS& CS) {
    if (!CSSizeValid(CS.CPMaxI, CS.CPMaxJ)) return;
    if (!DisplayMeshFlag || TxBmp.IsEmpty()) {
        TxCtrlPBmp.Assign(TxBmp);
        gMarks.valid = false;
        gTexturePendingAll = true;
        gCtrlKey = TxCtrlPBmp.Image().cacheKey();
        return;
    }
    static std::vector<int32_t> columns, rows;
    static std::vector<QRect> areas;
    const bool layerKept = LayerUpdate(CS, columns, rows);
    LayerSave(CS);
    const bool marksKept = layerKept && MarksCurrent(CS);
    const bool few = marksKept && ChangedAreas(CS, columns, rows, areas);
    if (few && areas.empty()) return;
    // A few tiles are drawn quicker than every point is looked at.
    std::size_t tiles = 0;
    for (const QRect& r : areas) tiles += std::size_t((r.width() + kTile - 1) / kTile) * ((r.height() + kTile - 1) / kTile);
    constexpr std::size_t kDrawnTiles = 64;
    if (marksKept && columns.empty() && rows.empty() && !(few && tiles <= kDrawnTiles) && Compose(CS, true, few)) {
        // Only marks changed: the tiles of those points are composed again.
        if (few)
            for (const QRect& r : areas) AddPending(r);
        else
            gTexturePendingAll = true;
    } else if (few) {
        QtCanvas canvas(TxCtrlPBmp);
        for (const QRect& r : areas) {
            Redraw(TxCtrlPBmp, canvas, gLineLayer, r, DrawMarks, CS);
            AddPending(r);
        }
    } else {
        if (!Compose(CS, false)) RedrawAll(TxCtrlPBmp, gLineLayer, DrawMarks, CS);
        gTexturePendingAll = true;
    }
    MarksSave(CS);
    gCtrlKey = gMarks.ctrlKey;
}

void TextureUpdate(TPreviewModel& mesh) {
    const Bitmap& source = TxCtrlPBmp;
    // Anything the overlay did not draw itself (a resize, a copy with the overlay off), or a change the model has
    // not been told about, goes over in full.
    const bool full = gTexturePendingAll || &mesh != gTextureMesh || mesh.TextureVersion != gTextureMeshVersion ||
                      gCtrlKey != source.Image().cacheKey();
    if (!full && gTexturePending.empty()) return;  // nothing changed
    if (full || mesh.Texture.Width() != source.Width() || mesh.Texture.Height() != source.Height()) {
        // Shared, not copied: the first of the two pictures to change next gets its own pixels.
        mesh.Texture.Assign(source);
    } else {
        for (const QRect& r : gTexturePending)
            mesh.Texture.CopyRect(source, r.x(), r.y(), r.width(), r.height(), r.x(), r.y());
    }
    if (full || mesh.TextureDirty.size() + gTexturePending.size() > kMaxPendingAreas)
        mesh.TextureDirty.assign(1, QRect(0, 0, source.Width(), source.Height()));
    else
        mesh.TextureDirty.insert(mesh.TextureDirty.end(), gTexturePending.begin(), gTexturePending.end());
    gTexturePending.clear();
    gTexturePendingAll = false;
    gTextureMesh = &mesh;
    gTextureMeshVersion = ++mesh.TextureVersion;
}
