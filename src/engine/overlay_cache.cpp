#include "engine/overlay_cache.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "engine/texture_pictures.h"
#include "platform/pixel_blend.h"
#include "platform/canvas.h"

namespace vortel {

using namespace overlay_parts;
using overlay_cache::kComposeThreads;
using overlay_cache::kThreadedPixels;
using overlay_cache::RunOnThreads;

namespace {

// The overlay is kept in TxCtrlPBmp alone: TxBmp with the overlay's lines (which change only with the side marks),
// the dots and the labels. What it was drawn from is remembered, so an update redraws only the areas whose inputs
// changed, from TxBmp; an area is restored and drawn clipped, which gives the pixels of one drawing over the whole
// picture. The line layer (TxBmp with the lines alone), which composing needs below the dots, is worked out pixel
// by pixel when wanted rather than kept: it would be as large as the texture.

// What a picture's drawing depends on besides the flags and marks it keeps itself.
struct LayerInputs {
    int32_t I, J, txW, txH, divStep, topCapRow, dpmX, dpmY;
    bool dividedHorizontal;
    TAlphaColor line, current;
    qint64 baseKey;  // TxBmp's contents (its resolution, above, may change without them)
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

overlay_cache::UpdateWay gLastWay = overlay_cache::UpdateWay::kCopied;

// Areas of TxCtrlPBmp changed since the last TextureUpdate.
std::vector<QRect> gTexturePending;
bool gTexturePendingAll = true;
constexpr std::size_t kMaxPendingAreas = 1024;
qint64 gCtrlKey = 0;  // TxCtrlPBmp's contents after the last update
const TPreviewModel* gTextureMesh = nullptr;
uint64_t gTextureMeshVersion = 0;

uint8_t PointMarks(const TCS& CS, int32_t i, int32_t j) { return uint8_t(CS.SP[i][j] | (CS.RP[i][j] << 1)); }

LayerInputs LayerInputsNow(const TCS& CS) {
    return {CS.CPMaxI, CS.CPMaxJ, TxW, TxH, DivStep, TopCapRow, TxBmp.DotsPerMeterX(), TxBmp.DotsPerMeterY(),
            DividedHorizontal, TxLineColor, TxCurrentColor, TxBmp.ContentKey()};
}

MarksInputs MarksInputsNow(const TCS& CS) { return {CS.CPMaxI, CS.CPMaxJ, TxSelectColor, TxLockColor}; }

bool LayerCurrent(const TCS& CS) {
    return gLayer.valid && gLayer.inputs == LayerInputsNow(CS);
}

bool MarksCurrent(const TCS& CS) {
    return gMarks.valid && gMarks.inputs == MarksInputsNow(CS) && gMarks.ctrlKey == TxCtrlPBmp.ContentKey() &&
           TxCtrlPBmp.Width() == TxBmp.Width() && TxCtrlPBmp.Height() == TxBmp.Height();
}

// Copy the area from below and draw this picture's part of the overlay in it.
void Redraw(Bitmap& picture, Canvas& canvas, const Bitmap& below, const QRect& area,
            void (*draw)(Canvas&, const TCS&, const QRect*), const TCS& CS) {
    picture.CopyRect(below, area.x(), area.y(), area.width(), area.height(), area.x(), area.y());
    draw(canvas, CS, &area);
}

// Band by band, each copied and drawn while it is in the cache. The picture's own buffer is reused when it has the
// size: a fresh one costs more than the copy.
void RedrawAll(Bitmap& picture, const Bitmap& below, void (*draw)(Canvas&, const TCS&, const QRect*),
               const TCS& CS) {
    if (picture.Width() != below.Width() || picture.Height() != below.Height()) picture.Assign(below);
    const auto scene = NewCanvas(picture);
    Canvas& canvas = *scene;  // from here on the picture's pixels are its own
    // Bands centred on grid rows, so that no dot is cut between two of them.
    for (int top = -kCell / 2; top < below.Height(); top += kBand)
        Redraw(picture, canvas, below, QRect(0, top, below.Width(), kBand) & QRect(0, 0, below.Width(), below.Height()),
               draw, CS);
}


// A full redraw of TxCtrlPBmp composes the pixels instead of drawing them: every row is the line layer's with the
// labels blended in from their per-pixel alphas (which is what a point without dots shows), and the tile of every
// point with dots is put together from the dot masks, the line layer and the label alphas, blended as the canvas
// blends. The masks and alphas are taken from the canvas itself, by drawing in black on white, so the result is
// pixel for pixel the drawing's. This holds while every label's ink stays within its block and every dot within
// its tile; when they do not, the overlay is drawn as before. When only marks changed, only the pixels that the
// change of each point's marks touches are composed again.

constexpr int kTile = kCell;  // a point's tile: 16 x 16 pixels from 8 left of and above its grid position

// What a change of a point's marks does to each pixel of its tile: nothing (the dots leave it as it was), a fixed
// colour whatever was below, or a blend of the lock and selection colours (either may be absent) over the line
// layer. Tiles are made for every change of marks, from none to some (a full compose, over the line layer) and
// between any two, so that a change costs only the pixels it touches: selecting locked points blends the selection
// dots over the lock dots and leaves the rest of the tile as it is.
struct DotPixel {
    enum Kind : uint8_t { kKeep, kFixed, kBlend } kind = kKeep;
    uint8_t lock = 0, select = 0;  // alphas of the two dots the point has now
    // Bits, so that a pixel stays 8 bytes: the tiles are read for every changed point.
    bool lined : 1 = false;  // the pixel holds the bare line layer once its row's line run is put back
    bool over : 1 = false;   // it holds the line layer with the lock dot it keeps: only the selection goes on
    uint32_t word = 0;       // the fixed colour as a pixel word
};
static_assert(sizeof(DotPixel) == 8);
struct DotTile {
    std::array<DotPixel, kTile * kTile> pixels{};
    int x0 = kTile, x1 = -1, y0 = kTile, y1 = -1;  // bounds of the pixels that change
    // Per row, the run of the line layer to put back first (where dots that go away leave pixels not covered
    // whole by the new ones), lineX0 > lineX1 when none.
    std::array<int8_t, kTile> lineX0{}, lineX1{};
    bool lined = false;  // some row has a line run
    // Per row, the run of fixed pixels (runX0 > runX1 when none) and their words, copied in one go.
    std::array<int8_t, kTile> runX0{}, runX1{};
    std::array<uint32_t, kTile * kTile> words{};
    // Per row, the other pixels the dots change (mostly their antialiased rims); pixels of the line run that no dot
    // covers are done with the run.
    std::array<uint8_t, kTile> edges{};
    std::array<std::array<int8_t, kTile>, kTile> edgeX{};
    // Per row, the blends that take every pixel of it from what was there to what the change makes of it, where
    // neither a label nor the line run is over it (ComposeTileRowLanes). First one colour a pixel: the fixed colour
    // at alpha 255, or the lock or the selection dot, alpha 0 where nothing changes; kept as the colour times its
    // alpha plus 128 (the rounding of the division by 255 to come) and 255 - alpha, in four 16-bit lanes a pixel.
    // Then, where both dots go over a pixel, the selection dot (some in the row: secondRow).
    struct Lanes {
        std::array<uint16_t, 4 * kTile> colourAlpha{}, rest{};
    };
    std::array<Lanes, kTile> first{};
    std::array<std::array<uint8_t, kTile>, kTile> second{};
    std::array<bool, kTile> secondRow{};
    // Per row, 255 for the pixels the change writes (the label goes over them again) and 0 for the others.
    std::array<std::array<uint8_t, kTile>, kTile> changed{};
    // Per row, 255 for the pixels the change blends (not fixed), and the alphas of the dots that go over the line
    // layer there: such a pixel is made afresh from the line layer in the line run, and where a label's partial ink
    // is over it.
    std::array<std::array<uint8_t, kTile>, kTile> blended{}, blendLock{}, blendSelect{};
    std::array<std::array<uint8_t, kTile>, kTile> lineRun{};  // per row, 255 for the pixels of the line run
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
    // Per tile (i, t) at t * I + i, a bit per pixel row of it (bit 0 the top): some label alpha in that row.
    std::vector<uint16_t> labelRows;
    std::vector<DotTile> dots;  // the change from marks a to marks b at 4 a + b (PointMarks: 1 selected, 2 locked)
    uint32_t lockWord = 0, selectWord = 0, blackWord = 0;  // the dots' and labels' colours as pixel words
};
ComposeState gCompose;

ComposeInputs ComposeInputsNow(const TCS& CS) {
    return {CS.CPMaxI,         CS.CPMaxJ,    TxW, TxH, TxBmp.DotsPerMeterX(), TxBmp.DotsPerMeterY(),
            TxSelectColor, TxLockColor};
}

// A white picture with the resolution of the overlay's (the size of text follows it), for taking alphas.
Bitmap WhitePicture(int width, int height, const ComposeInputs& in) {
    Bitmap picture(width, height);
    picture.Clear(kWhite);
    picture.SetDotsPerMeter(in.dpmX, in.dpmY);
    return picture;
}

// Black at alpha a over opaque white leaves 255 - a in every colour channel.
uint8_t AlphaOverWhite(const Bitmap& picture, int x, int y) { return uint8_t(255 - (picture.Pixel(x, y) & 0xFF)); }

// The line layer worked out. A pixel is reached by the lines of its nearest grid column and row only (kReach is
// half a cell), each line a rectangle which the canvas blends with one alpha per pixel column (or row) along its
// length; those alphas are taken from the canvas, by drawing in black on white, and the pixel gets the blends in
// the order the lines are drawn: the column's line, the row's line, the column's marks, the row's marks.
struct LineAlphas {
    std::array<uint8_t, kTile> at{};  // by pixel offset from the grid position, + kTile / 2
    std::array<int8_t, kTile> offsets{};  // the offsets with an alpha
    int count = 0;
};
struct AxisLines {  // of one column or row
    uint32_t word = 0, markWord = 0;
    const LineAlphas* line = nullptr;
    std::array<const LineAlphas*, 2> marks{};  // left and right (above and below); null without a side mark
};
struct LineModel {
    bool exact = false;
    std::vector<AxisLines> columns, rows;  // rows in picture order, t = J - 1 - j
    // By direction (0 columns), line (0, or 1 and 2 the marks) and colour alpha; never moved once made.
    std::map<std::tuple<int, int, uint8_t>, LineAlphas> alphas;
    const uint8_t* base = nullptr;  // TxBmp's pixels, read only
    std::size_t basePitch = 0;
};
LineModel gLines;

// The alphas of one line of a column (vertical) or row, from a drawing in black on white; null when its ink leaves
// the tile or changes along the line.
const LineAlphas* TakeLineAlphas(bool vertical, int which, uint8_t colourAlpha) {
    const auto key = std::tuple{vertical ? 0 : 1, which, colourAlpha};
    if (const auto found = gLines.alphas.find(key); found != gLines.alphas.end()) return &found->second;
    Bitmap picture(3 * kTile, 3 * kTile);
    picture.Clear(kWhite);
    {
        const auto scene = NewCanvas(picture);
        Canvas& canvas = *scene;
        canvas.SetStrokeThickness(which == 0 ? kLineWidth : kMarkWidth);
        canvas.SetStrokeColor(TAlphaColor(colourAlpha) << 24);
        const float at = float(kTile + kTile / 2) +
                         (which == 0 ? kLineOffset : which == 1 ? -kMarkOffset : kMarkOffset);
        const float end = float(3 * kTile);
        if (vertical)
            canvas.DrawLine({at, 0}, {at, end}, 1);
        else
            canvas.DrawLine({0, at}, {end, at}, 1);
    }
    LineAlphas alphas;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const int across = vertical ? x : y, along = vertical ? y : x;
            const uint8_t alpha = AlphaOverWhite(picture, x, y);
            const bool inside = across >= kTile && across < 2 * kTile;
            if (!inside) {
                if (alpha != 0) return nullptr;
            } else if (along == 0) {
                alphas.at[std::size_t(across - kTile)] = alpha;
            } else if (alphas.at[std::size_t(across - kTile)] != alpha) {
                return nullptr;
            }
        }
    for (int k = 0; k < kTile; ++k)
        if (alphas.at[std::size_t(k)]) alphas.offsets[std::size_t(alphas.count++)] = int8_t(k);
    return &gLines.alphas.emplace(key, alphas).first->second;
}

// The lines of a column or row with the given marks and line colour.
bool TakeAxisLines(bool vertical, TCrI mark, TAlphaColor colour, AxisLines& lines) {
    lines.word = OpaqueWord(colour);
    lines.line = TakeLineAlphas(vertical, 0, uint8_t(colour >> 24));
    lines.marks = {};
    const TAlphaColor markColour = MarkColor(mark);
    if (markColour != 0) {
        lines.markWord = OpaqueWord(markColour);
        lines.marks = {TakeLineAlphas(vertical, 1, uint8_t(markColour >> 24)),
                       TakeLineAlphas(vertical, 2, uint8_t(markColour >> 24))};
        if (!lines.marks[0] || !lines.marks[1]) return false;
    }
    return lines.line != nullptr;
}

// The model for the grid's marks and colours now; false (composing not possible) when a line does not fit it.
bool TakeLines(const TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    gLines.exact = false;
    gLines.base = std::as_const(TxBmp).Bits();
    gLines.basePitch = std::size_t(TxBmp.Pitch());
    if (TxW != kCell * (I - 1) || TxH != kCell * (J - 1)) return false;
    gLines.columns.resize(std::size_t(I));
    gLines.rows.resize(std::size_t(J));
    for (int32_t i = 0; i < I; ++i)
        if (!TakeAxisLines(true, CrI[i], CrI[i] == crNone ? TxLineColor : CPPenColor(i, I, 0),
                           gLines.columns[std::size_t(i)]))
            return false;
    for (int32_t j = 0; j < J; ++j)
        if (!TakeAxisLines(false, CrJ[j], CrJ[j] == crNone ? TxLineColor : CPPenColor(j, J, 1),
                           gLines.rows[std::size_t(J - 1 - j)]))
            return false;
    gLines.exact = true;
    return true;
}

// The nearest of count grid lines to a pixel.
inline int32_t NearestLine(int pixel, int32_t count) { return std::min(count - 1, (pixel + kTile / 2) / kCell); }

// One line's blends over pixels x0 .. x1 of a row (dst at x0), for the column i.
inline void BlendColumnLine(uint8_t* dst, int x0, int x1, int32_t i, uint32_t word, const LineAlphas& alphas) {
    const int left = kCell * i - kTile / 2;
    for (int k = 0; k < alphas.count; ++k) {
        const int offset = alphas.offsets[std::size_t(k)], x = left + offset;
        if (x >= x0 && x <= x1) BlendPixel(dst + 4 * std::size_t(x - x0), word, alphas.at[std::size_t(offset)]);
    }
}
inline void BlendRowLine(uint8_t* dst, int n, uint32_t word, uint8_t alpha) {
    if (alpha == 0) return;
    for (int k = 0; k < n; ++k) BlendPixel(dst + 4 * std::size_t(k), word, alpha);
}

// Pixel (x, y) of the line layer, into p: LineSegment for one pixel. It lies in the tile of column i and row t
// (every pixel of a tile lies nearest to its own point's column and row), at (dx, dy) in it.
inline void LinePixel(int x, int y, int32_t i, int32_t t, std::size_t dx, std::size_t dy, uint8_t* p) {
    std::memcpy(p, gLines.base + std::size_t(y) * gLines.basePitch + 4 * std::size_t(x), 4);
    const AxisLines& column = gLines.columns[std::size_t(i)];
    const AxisLines& row = gLines.rows[std::size_t(t)];
    if (const uint8_t a = column.line->at[dx]) BlendPixel(p, column.word, a);
    if (const uint8_t a = row.line->at[dy]) BlendPixel(p, row.word, a);
    for (const LineAlphas* mark : column.marks)
        if (mark && mark->at[dx]) BlendPixel(p, column.markWord, mark->at[dx]);
    for (const LineAlphas* mark : row.marks)
        if (mark && mark->at[dy]) BlendPixel(p, row.markWord, mark->at[dy]);
}

// The lines over pixels x0 .. x1 of row y, which dst holds as TxBmp has them and which lie nearest to the columns
// i0 .. i1 and the row t: they become the line layer's.
inline void BlendLines(int y, int x0, int x1, int32_t i0, int32_t i1, int32_t t, uint8_t* dst) {
    const int n = x1 - x0 + 1;
    const AxisLines& row = gLines.rows[std::size_t(t)];
    const std::size_t dy = std::size_t(y - (kCell * t - kTile / 2));
    for (int32_t i = i0; i <= i1; ++i) {
        const AxisLines& column = gLines.columns[std::size_t(i)];
        BlendColumnLine(dst, x0, x1, i, column.word, *column.line);
    }
    BlendRowLine(dst, n, row.word, row.line->at[dy]);
    for (int32_t i = i0; i <= i1; ++i) {
        const AxisLines& column = gLines.columns[std::size_t(i)];
        for (const LineAlphas* mark : column.marks)
            if (mark) BlendColumnLine(dst, x0, x1, i, column.markWord, *mark);
    }
    for (const LineAlphas* mark : row.marks)
        if (mark) BlendRowLine(dst, n, row.markWord, mark->at[dy]);
}

// Pixels x0 .. x1 of row y of the line layer, into dst.
void LineSegment(int y, int x0, int x1, uint8_t* dst) {
    const int32_t I = int32_t(gLines.columns.size()), J = int32_t(gLines.rows.size());
    const std::size_t n = std::size_t(x1 - x0 + 1);
    std::memcpy(dst, gLines.base + std::size_t(y) * gLines.basePitch + 4 * std::size_t(x0), 4 * n);
    BlendLines(y, x0, x1, NearestLine(x0, I), NearestLine(x1, I), NearestLine(y, J), dst);
}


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
                    const auto scene = NewCanvas(picture);
                    Canvas& canvas = *scene;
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
            const auto scene = NewCanvas(picture);
            Canvas& canvas = *scene;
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
    s.lockWord = lockWord;
    s.selectWord = selectWord;
    s.blackWord = OpaqueWord(kBlack);
    // What the dots of a point with the given marks leave in pixel k of its tile.
    const auto dotsOf = [&](uint8_t marks, std::size_t k) {
        DotPixel p;
        p.lock = (marks & 2) ? alphas[0][k] : 0;
        p.select = (marks & 1) ? alphas[1][k] : 0;
        if (p.select == 255 || p.lock == 255) {
            // A dot covers what was below whole: the result is fixed.
            uint8_t word[4];
            std::memcpy(word, &lockWord, 4);
            if (p.select) BlendPixel(word, selectWord, p.select);
            p.kind = DotPixel::kFixed;
            std::memcpy(&p.word, word, 4);
        } else if (p.lock || p.select) {
            p.kind = DotPixel::kBlend;
        }
        return p;
    };
    s.dots.assign(16, DotTile{});
    for (uint8_t kept = 0; kept < 4; ++kept)
        for (uint8_t marks = 0; marks < 4; ++marks) {
            if (kept == marks) continue;
            DotTile& tile = s.dots[std::size_t(4 * kept + marks)];
            for (int y = 0; y < kTile; ++y) {
                DotPixel* row = tile.pixels.data() + std::size_t(y) * kTile;
                // The line layer goes back under pixels whose old dots are not covered whole by the new ones (but
                // for a selection dot that only comes over them): the run from the first to the last of them is put
                // back and drawn again.
                int l0 = kTile, l1 = -1;
                for (int x = 0; x < kTile; ++x) {
                    const std::size_t k = std::size_t(y) * kTile + x;
                    const DotPixel was = dotsOf(kept, k);
                    row[x] = dotsOf(marks, k);
                    if (was.lock == row[x].lock && was.select == row[x].select) {
                        row[x].kind = DotPixel::kKeep;
                    } else {
                        if (row[x].kind != DotPixel::kFixed) row[x].kind = DotPixel::kBlend;
                        // The selection is drawn over the lock dot: one that comes where the lock dot stays (or
                        // stays away) goes over the pixel as it is.
                        row[x].over = row[x].kind == DotPixel::kBlend && was.lock == row[x].lock && was.select == 0;
                        if (row[x].kind == DotPixel::kBlend && (was.lock || was.select) && !row[x].over) {
                            l0 = std::min(l0, x);
                            l1 = std::max(l1, x);
                        }
                    }
                }
                tile.lineX0[y] = int8_t(l0);
                tile.lineX1[y] = int8_t(l1);
                tile.lined = tile.lined || l0 <= l1;
                for (int x = l0; x <= l1; ++x) {
                    row[x].lined = true;
                    if (row[x].kind == DotPixel::kKeep) row[x].kind = DotPixel::kBlend;
                }
                for (int x = 0; x < kTile; ++x) {
                    if (row[x].kind == DotPixel::kKeep) continue;
                    tile.x0 = std::min(tile.x0, x);
                    tile.x1 = std::max(tile.x1, x);
                    tile.y0 = std::min(tile.y0, y);
                    tile.y1 = std::max(tile.y1, y);
                }
                int a = 0;
                while (a < kTile && row[a].kind != DotPixel::kFixed) ++a;
                int b = a;
                while (b + 1 < kTile && row[b + 1].kind == DotPixel::kFixed) ++b;
                tile.runX0[y] = int8_t(a);
                tile.runX1[y] = int8_t(a < kTile ? b : -1);
                for (int x = 0; x < kTile; ++x) {
                    const DotPixel& p = row[x];
                    if (p.kind == DotPixel::kKeep || (x >= a && x <= tile.runX1[y])) continue;
                    if (p.kind == DotPixel::kFixed || p.lock || p.select) tile.edgeX[y][tile.edges[y]++] = int8_t(x);
                }
                for (int x = 0; x < kTile; ++x) {
                    const DotPixel& p = row[x];
                    tile.words[std::size_t(y) * kTile + x] = p.word;
                    uint32_t colour = 0;
                    unsigned alpha = 0;
                    if (p.kind == DotPixel::kFixed) {
                        colour = p.word;
                        alpha = 255;
                    } else if (p.kind == DotPixel::kBlend) {
                        const unsigned lock = p.over ? 0 : p.lock;
                        colour = lock ? lockWord : selectWord;
                        alpha = lock ? lock : p.select;
                        if (lock && p.select) {
                            tile.second[y][x] = p.select;
                            tile.secondRow[y] = true;
                        }
                    }
                    if (p.kind != DotPixel::kKeep) tile.changed[y][x] = 255;
                    if (p.kind == DotPixel::kBlend) {
                        tile.blended[y][x] = 255;
                        tile.blendLock[y][x] = p.lined && p.over ? 0 : p.lock;
                        if (p.lined) tile.lineRun[y][x] = 255;
                        tile.blendSelect[y][x] = p.select;
                    }
                    for (int c = 0; c < 4; ++c) {
                        tile.first[y].colourAlpha[std::size_t(4 * x + c)] =
                            uint16_t(((colour >> (8 * c)) & 0xFF) * alpha + 128);
                        tile.first[y].rest[std::size_t(4 * x + c)] = uint16_t(255 - alpha);
                    }
                }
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
    if (!gCompose.exact) {
        gCompose.labelAlpha = {};
        return false;
    }
    // Most rows of most tiles hold no label: their composing never looks at the alphas.
    const int32_t I = in.I, J = in.J;
    gCompose.labelRows.assign(std::size_t(I) * J, 0);
    for (int32_t t = 0; t < J; ++t)
        for (int32_t i = 0; i < I; ++i) {
            const int left = std::max(0, kCell * i - kTile / 2), right = std::min(in.txW, kCell * i + kTile / 2);
            const int top = kCell * t - kTile / 2;
            uint16_t rows = 0;
            for (int y = std::max(0, -top); y < kTile && top + y < in.txH; ++y) {
                const uint8_t* a = gCompose.labelAlpha.data() + std::size_t(top + y) * in.txW;
                if (std::any_of(a + left, a + right, [](uint8_t v) { return v != 0; })) rows |= uint16_t(1u << y);
            }
            gCompose.labelRows[std::size_t(t) * I + i] = rows;
        }
    return true;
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

// Pixels x0 .. x1 of a row of a tile from its words. A run is short: a plain loop beats a string copy here.
inline void CopyRun(uint8_t* row, const uint32_t* words, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) std::memcpy(row + 4 * x, words + x, 4);
}

// A change of a point's marks in TxCtrlPBmp, whose tile holds what the old marks showed: the line layer, the dots
// and the labels. Only the pixels the change touches are written.
struct TileChange {
    const DotTile* tile;
    int32_t i;
    int left, x0, x1;  // the tile's left edge in the picture, and the pixels of it within the picture
    uint16_t labelRows;  // the rows of the tile with some label alpha, a bit each
};

// Whether row y of a change's tile in the tile row t holds some label alpha, and the alphas from its left edge.
inline bool RowLabelled(const TileChange& change, int y) { return (change.labelRows >> y) & 1u; }
inline const uint8_t* LabelRow(const TileChange& change, int32_t t, int y) {
    if (!RowLabelled(change, y)) return nullptr;
    const int py = kCell * t - kTile / 2 + y;
    return gCompose.labelAlpha.data() + std::size_t(py) * std::size_t(gCompose.inputs.txW) + change.left;
}

// The edge pixels of row y of a tile (those the dots change outside its fixed run) in a row without labels, which
// holds the line layer with the dots that were there; the line run, where there is one, is put back already.
inline void EdgesOverLines(const DotTile& tile, int y, int x0, int x1, uint8_t* row) {
    const DotPixel* dots = tile.pixels.data() + std::size_t(y) * kTile;
    const uint32_t lockWord = gCompose.lockWord, selectWord = gCompose.selectWord;
    for (int k = 0; k < tile.edges[y]; ++k) {
        const int x = tile.edgeX[y][k];
        if (x < x0 || x > x1) continue;
        const DotPixel& d = dots[x];
        uint8_t* p = row + 4 * x;
        if (d.kind == DotPixel::kFixed) {
            std::memcpy(p, &d.word, 4);
            continue;
        }
        if (d.lock && !d.over) BlendPixel(p, lockWord, d.lock);
        if (d.select) BlendPixel(p, selectWord, d.select);
    }
}

#if defined(__SSE2__)
// Where the processor has SSE2 (every x86-64 one does), a row of a tile is composed 16 pixels at once: a pixel a
// change leaves alone gets blends of alpha 0, which keep it as it is. This is most of the time Select All takes.

// The lanes (BlendOpaqueLanes) of 16 pixels' alphas, two pixels a vector.
inline void SpreadAlphas(const uint8_t* alphas, __m128i* lanes) {
    const __m128i zero = _mm_setzero_si128(), a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas));
    const __m128i pairs[2] = {_mm_unpacklo_epi8(a, a), _mm_unpackhi_epi8(a, a)};
    for (int h = 0; h < 2; ++h) {
        const __m128i quads[2] = {_mm_unpacklo_epi16(pairs[h], pairs[h]), _mm_unpackhi_epi16(pairs[h], pairs[h])};
        for (int q = 0; q < 2; ++q) {
            lanes[4 * h + 2 * q] = _mm_unpacklo_epi8(quads[q], zero);
            lanes[4 * h + 2 * q + 1] = _mm_unpackhi_epi8(quads[q], zero);
        }
    }
}

constexpr unsigned kAllPairs = 0xFF;

// The vectors (two pixels each) of the pixels whose bits are set among 16: bit k when bit 2k or 2k + 1 is.
inline unsigned PairsOf(unsigned pixels) {
    unsigned pairs = (pixels | (pixels >> 1)) & 0x5555u;
    pairs = (pairs | (pairs >> 1)) & 0x3333u;
    pairs = (pairs | (pairs >> 2)) & 0x0F0Fu;
    return (pairs | (pairs >> 4)) & 0x00FFu;
}

// 16 opaque pixels, two a vector, blended with a colour (its pixel word) at an alpha for each; only the vectors of
// pairs (bit k for vector k) where some alpha is not 0.
inline void BlendLanes(__m128i* pixels, uint32_t word, const uint8_t* alphas, unsigned pairs = kAllPairs) {
    const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas));
    pairs &= PairsOf(~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a16, _mm_setzero_si128()))) & 0xFFFFu);
    if (pairs == 0) return;
    __m128i a[8];
    SpreadAlphas(alphas, a);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(word)), _mm_setzero_si128());
    for (int k = 0; k < 8; ++k)  // unrolled: the pixels stay in registers
        if ((pairs >> k) & 1u) pixels[k] = BlendOpaqueLanes(pixels[k], colour, a[k]);
}

// The same with one alpha for all.
inline void BlendLanes(__m128i* pixels, uint32_t word, uint8_t alpha, unsigned pairs = kAllPairs) {
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(word)), _mm_setzero_si128());
    const __m128i a = _mm_set1_epi16(alpha);
    for (int k = 0; k < 8; ++k)
        if ((pairs >> k) & 1u) pixels[k] = BlendOpaqueLanes(pixels[k], colour, a);
}

// 16 pixels from four vectors of four, two a vector; false when one is not opaque.
inline bool OpaqueLanes(const uint8_t* from, __m128i* pixels) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    __m128i all = ones;
    for (int g = 0; g < 4; ++g) {
        const __m128i quad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * g));
        all = _mm_and_si128(all, quad);
        pixels[2 * g] = _mm_unpacklo_epi8(quad, zero);
        pixels[2 * g + 1] = _mm_unpackhi_epi8(quad, zero);
    }
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) & 0x8888) == 0x8888;  // the alpha bytes
}

// The line layer over the pixels (pairs, as BlendLanes) of row y of the tile of column i and row t, from TxBmp's
// 16 pixels there (base): LinePixel for each. False when one of the 16 is not opaque.
inline bool LineLanes(const uint8_t* base, int32_t i, int32_t t, int y, unsigned pairs, __m128i* pixels) {
    if (!OpaqueLanes(base, pixels)) return false;
    const AxisLines& column = gLines.columns[std::size_t(i)];
    const AxisLines& row = gLines.rows[std::size_t(t)];
    BlendLanes(pixels, column.word, column.line->at.data(), pairs);
    if (const uint8_t a = row.line->at[std::size_t(y)]) BlendLanes(pixels, row.word, a, pairs);
    for (const LineAlphas* mark : column.marks)
        if (mark) BlendLanes(pixels, column.markWord, mark->at.data(), pairs);
    for (const LineAlphas* mark : row.marks)
        if (mark && mark->at[std::size_t(y)]) BlendLanes(pixels, row.markWord, mark->at[std::size_t(y)], pairs);
    return true;
}

// Row y of a change's tile in the tile row t, the 16 pixels at once (row is the picture's row at the tile's left
// edge, label its label alphas or null when it has none): every pixel gets the blends of its row, which leave alone
// what does not change; those of the line run and those under a label's partial ink are made afresh from the line
// layer; the label goes over what changed. False, with nothing written, for a tile cut by the picture's edge or a
// pixel below that is not opaque.
bool ComposeTileRowLanes(const DotTile& tile, const TileChange& change, int32_t t, int y, uint8_t* row,
                         const uint8_t* label) {
    if (change.left < 0 || change.left + kTile > gCompose.inputs.txW) return false;
    __m128i pixels[8];
    if (!OpaqueLanes(row, pixels)) return false;
    const auto* colourAlpha = reinterpret_cast<const __m128i*>(tile.first[y].colourAlpha.data());
    const auto* rest = reinterpret_cast<const __m128i*>(tile.first[y].rest.data());
    for (int k = 0; k < 8; ++k)
        pixels[k] = DivideLanes255Rounded(_mm_add_epi16(_mm_loadu_si128(colourAlpha + k),
                                                        _mm_mullo_epi16(pixels[k], _mm_loadu_si128(rest + k))));
    if (tile.secondRow[y]) BlendLanes(pixels, gCompose.selectWord, tile.second[y].data());
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i labels = label ? load(label) : _mm_setzero_si128();
    // The blended pixels of the line run, and those under a label's partial ink (which hold the label over the line
    // layer), are made afresh from the line layer.
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i partial =
        _mm_xor_si128(_mm_or_si128(_mm_cmpeq_epi8(labels, _mm_setzero_si128()), _mm_cmpeq_epi8(labels, ones)), ones);
    const __m128i fresh = _mm_and_si128(_mm_or_si128(partial, load(tile.lineRun[y].data())),
                                        load(tile.blended[y].data()));
    if (const unsigned chosen = unsigned(_mm_movemask_epi8(fresh))) {
        const unsigned pairs = PairsOf(chosen);
        __m128i lines[8];
        const int py = kCell * t - kTile / 2 + y;
        if (!LineLanes(gLines.base + std::size_t(py) * gLines.basePitch + 4 * std::size_t(change.left), change.i, t,
                       y, pairs, lines))
            return false;
        BlendLanes(lines, gCompose.lockWord, tile.blendLock[y].data(), pairs);
        BlendLanes(lines, gCompose.selectWord, tile.blendSelect[y].data(), pairs);
        alignas(16) uint8_t masks[kTile];
        _mm_store_si128(reinterpret_cast<__m128i*>(masks), fresh);
        __m128i mask[8];
        SpreadAlphas(masks, mask);  // 255 in every lane of a chosen pixel
        for (int k = 0; k < 8; ++k)
            if ((pairs >> k) & 1u)
                pixels[k] = _mm_or_si128(_mm_and_si128(mask[k], lines[k]), _mm_andnot_si128(mask[k], pixels[k]));
    }
    if (label) {
        alignas(16) uint8_t alphas[kTile];
        _mm_store_si128(reinterpret_cast<__m128i*>(alphas), _mm_and_si128(labels, load(tile.changed[y].data())));
        BlendLanes(pixels, gCompose.blackWord, alphas);
    }
    for (int g = 0; g < 4; ++g)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * g), _mm_packus_epi16(pixels[2 * g], pixels[2 * g + 1]));
    return true;
}
#endif

// Row y of the tile of a change that puts no line run back, as most do (all from a point without dots), in the tile
// row t (row is the picture's row at the tile's left edge). The pixels it writes hold the line layer with the dots
// that were there and the label over them: the dots it adds go in between.
void ComposeTileRowOver(const TileChange& change, int32_t t, int y, uint8_t* row) {
    const DotTile& tile = *change.tile;
    const uint8_t* label = LabelRow(change, t, y);
#if defined(__SSE2__)
    if (ComposeTileRowLanes(tile, change, t, y, row, label)) return;
#endif
    const int x0 = change.x0, x1 = change.x1;
    const uint32_t* words = tile.words.data() + std::size_t(y) * kTile;
    const int r0 = std::max(x0, int(tile.runX0[y])), r1 = std::min(x1, int(tile.runX1[y]));
    const uint32_t lockWord = gCompose.lockWord, selectWord = gCompose.selectWord, black = gCompose.blackWord;
    const DotPixel* dots = tile.pixels.data() + std::size_t(y) * kTile;
    if (!label) {
        if (r0 <= r1) CopyRun(row, words, r0, r1);
        EdgesOverLines(tile, y, x0, x1, row);
        return;
    }
    // The fixed pixels are opaque.
    for (int x = r0; x <= r1; ++x) {
        uint32_t w = words[x];
        if (const unsigned a = label[x]) w = BlendOpaque(w, black, a);
        std::memcpy(row + 4 * x, &w, 4);
    }
    for (int k = 0; k < tile.edges[y]; ++k) {
        const int x = tile.edgeX[y][k];
        if (x < x0 || x > x1) continue;
        const unsigned a = label[x];
        // Under a label's full ink the pixel is the label's, before and after.
        if (a == 255) continue;
        const DotPixel& d = dots[x];
        uint8_t* p = row + 4 * x;
        if (d.kind == DotPixel::kFixed) {
            const uint32_t w = a ? BlendOpaque(d.word, black, a) : d.word;
            std::memcpy(p, &w, 4);
            continue;
        }
        // Where a label is over the pixel, it is made afresh from the line layer.
        if (a) LinePixel(change.left + x, kCell * t - kTile / 2 + y, change.i, t, std::size_t(x), std::size_t(y), p);
        if (d.lock && (a || !d.over)) BlendPixel(p, lockWord, d.lock);
        if (d.select) BlendPixel(p, selectWord, d.select);
        if (a) BlendPixel(p, black, a);
    }
}

// Row y of the tile of a change in the tile row t that puts a line run back (row is the picture's row at the tile's
// left edge).
void ComposeTileRowLined(const TileChange& change, int32_t t, int y, uint8_t* row) {
    const DotTile& tile = *change.tile;
    const int32_t i = change.i;
    const int left = change.left, x0 = change.x0, x1 = change.x1, py = kCell * t - kTile / 2 + y;
#if defined(__SSE2__)
    if (ComposeTileRowLanes(tile, change, t, y, row, LabelRow(change, t, y))) return;
#endif
    // The line run is put back bare and the fixed run copied; the labels go over both once the dots are in.
    const int l0 = std::max(x0, int(tile.lineX0[y])), l1 = std::min(x1, int(tile.lineX1[y]));
    if (l0 <= l1) {
        // Copied as the fixed run is: a string copy, which the compiler makes of a short memcpy here, starts slowly,
        // and a call to the library's costs more than these few pixels.
        const uint8_t* base = gLines.base + std::size_t(py) * gLines.basePitch + 4 * std::size_t(left + l0);
        CopyRun(row + 4 * l0, reinterpret_cast<const uint32_t*>(base), 0, l1 - l0);
        // Every pixel of a tile lies nearest to its own point's column and row.
        BlendLines(py, left + l0, left + l1, i, i, t, row + 4 * l0);
    }
    const int r0 = std::max(x0, int(tile.runX0[y])), r1 = std::min(x1, int(tile.runX1[y]));
    if (r0 <= r1) CopyRun(row, tile.words.data() + std::size_t(y) * kTile, r0, r1);
    if (!RowLabelled(change, y)) {
        EdgesOverLines(tile, y, x0, x1, row);
        return;
    }
    const uint32_t lockWord = gCompose.lockWord, selectWord = gCompose.selectWord, black = gCompose.blackWord;
    const uint8_t* label = gCompose.labelAlpha.data() + std::size_t(py) * std::size_t(gCompose.inputs.txW) + left;
    const DotPixel* dots = tile.pixels.data() + std::size_t(y) * kTile;
    for (int k = 0; k < tile.edges[y]; ++k) {
        const int x = tile.edgeX[y][k];
        if (x < x0 || x > x1) continue;
        const DotPixel& d = dots[x];
        uint8_t* p = row + 4 * x;
        // Outside the line run the label is this pixel's own business.
        const unsigned a = d.lined ? 0 : label[x];
        if (d.kind == DotPixel::kFixed) {
            std::memcpy(p, &d.word, 4);
        } else {
            // A pixel outside the line run holds the line layer (and the lock dot where it stays), with the label
            // over it where there is one: then it is made afresh.
            if (a) LinePixel(left + x, py, i, t, std::size_t(x), std::size_t(y), p);
            if (d.lock && (a || !d.over)) BlendPixel(p, lockWord, d.lock);
            if (d.select) BlendPixel(p, selectWord, d.select);
        }
        if (a) BlendPixel(p, black, a);
    }
    const auto labels = [&](int a, int b) {
        if (a <= b) BlendLabels(row + 4 * a, label + a, b - a + 1);
    };
    if (l0 <= l1) {
        labels(l0, l1);
        labels(r0, std::min(r1, l0 - 1));
        labels(std::max(r0, l1 + 1), r1);
    } else {
        labels(r0, r1);
    }
}

// The changes of a tile row t, all of them putting line runs back (Lined) or none. They go pixel row by pixel row
// across the tile row, so that the picture (and the line layer's picture below, which line runs read) is gone
// through in order, as the memory likes it, rather than 16 rows apart tile by tile.
template <bool Lined>
void ComposeTileRows(const std::vector<TileChange>& changes, int32_t t, uint8_t* out, std::size_t outPitch) {
    const int top = kCell * t - kTile / 2;
    for (int y = std::max(0, -top), last = std::min(kTile - 1, gCompose.inputs.txH - 1 - top); y <= last; ++y) {
        uint8_t* row = out + std::size_t(top + y) * outPitch;
        for (const TileChange& change : changes)
            if (y >= change.tile->y0 && y <= change.tile->y1) {
                if constexpr (Lined)
                    ComposeTileRowLined(change, t, y, row + 4 * std::ptrdiff_t(change.left));
                else
                    ComposeTileRowOver(change, t, y, row + 4 * std::ptrdiff_t(change.left));
            }
    }
}

// TxCtrlPBmp composed: whole, or (changedOnly) only the tiles of the points whose marks differ from those kept,
// over a picture that holds the composition of the kept marks. False when it must be drawn instead. A few changed
// points (few) are not worth starting threads for.
bool Compose(const TCS& CS, bool changedOnly, bool few = false) {
    if (!ComposeReady(CS)) return false;
    if (!gLines.exact) return false;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ, w = TxBmp.Width(), h = TxBmp.Height();
    if (w != TxW || h != TxH) return false;  // the label alphas are laid out for the grid's picture size
    if (changedOnly && (TxCtrlPBmp.Width() != w || TxCtrlPBmp.Height() != h ||
                        gMarks.marks.size() != std::size_t(I) * std::size_t(J)))
        return false;
    if (TxCtrlPBmp.Width() != w || TxCtrlPBmp.Height() != h) TxCtrlPBmp.Assign(TxBmp);
    // Text is sized by the resolution of the picture it is drawn on, which Update gives TxCtrlPBmp from TxBmp.
    if (TxCtrlPBmp.DotsPerMeterX() != gCompose.inputs.dpmX || TxCtrlPBmp.DotsPerMeterY() != gCompose.inputs.dpmY)
        return false;
    uint8_t* out = TxCtrlPBmp.Bits();
    const std::size_t outPitch = std::size_t(TxCtrlPBmp.Pitch());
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
                LineSegment(y, 0, w - 1, row);
                BlendLabels(row, labels + std::size_t(y) * std::size_t(w), w);
            }
        }
        std::vector<TileChange> lined, unlined;
        for (int32_t t = t0; t < t1; ++t) {
            lined.clear();
            unlined.clear();
            const int32_t j = J - 1 - t;
            for (int32_t i = 0; i < I; ++i) {
                const uint8_t marks = PointMarks(CS, i, j);
                const uint8_t kept = changedOnly ? gMarks.marks[std::size_t(i) * J + j] : 0;
                if (kept == marks) continue;
                const DotTile& tile = gCompose.dots[std::size_t(4 * kept + marks)];
                const int left = kCell * i - kTile / 2;
                const TileChange change{&tile, i, left, std::max(tile.x0, -left), std::min(tile.x1, w - 1 - left),
                                        gCompose.labelRows[std::size_t(t) * I + i]};
                if (tile.lined)
                    lined.push_back(change);
                else
                    unlined.push_back(change);
            }
            if (!unlined.empty()) ComposeTileRows<false>(unlined, t, out, outPitch);
            if (!lined.empty()) ComposeTileRows<true>(lined, t, out, outPitch);
        }
    };
    const int threads = std::size_t(w) * h >= kThreadedPixels && !few
                            ? std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kComposeThreads, bands))
                            : 1;
    // Bands are handed out as threads come free: threads start at different times and labelled bands cost more.
    std::atomic<int32_t> next{0};
    RunOnThreads(threads, [&](int) {
        for (int32_t band = next++; band < bands; band = next++) compose(band);
    });
    return true;
}

// The columns and rows whose lines changed since the last update; false when everything is to be redrawn.
bool LayerUpdate(const TCS& CS, std::vector<int32_t>& columns, std::vector<int32_t>& rows) {
    columns.clear();
    rows.clear();
    if (!LayerCurrent(CS)) return false;
    for (int32_t i = 0; i < CS.CPMaxI; ++i)
        if (gLayer.crI[i] != CrI[i]) columns.push_back(i);
    for (int32_t j = 0; j < CS.CPMaxJ; ++j)
        if (gLayer.crJ[j] != CrJ[j]) rows.push_back(CS.CPMaxJ - 1 - j);
    return true;
}

// The whole overlay, or what reaches an area: lines, then dots and labels.
void DrawOverlay(Canvas& canvas, const TCS& CS, const QRect* area) {
    DrawLines(canvas, CS, area);
    DrawMarks(canvas, CS, area);
}

void LayerSave(const TCS& CS) {
    gLayer = {true, LayerInputsNow(CS), CrI, CrJ};
}

void MarksSave(const TCS& CS) {
    MarksState& s = gMarks;
    s.valid = true;
    s.inputs = MarksInputsNow(CS);
    s.ctrlKey = TxCtrlPBmp.ContentKey();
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

namespace overlay_cache {

void Update(const TCS& CS) {
    if (!CSSizeValid(CS.CPMaxI, CS.CPMaxJ)) return;
    if (!DisplayMeshFlag || TxBmp.IsEmpty()) {
        TxCtrlPBmp.Assign(TxBmp);
        gMarks.valid = false;
        gTexturePendingAll = true;
        gCtrlKey = TxCtrlPBmp.ContentKey();
        gLastWay = UpdateWay::kCopied;
        return;
    }
    // TxCtrlPBmp stands for a copy of TxBmp, and its pixels are redrawn in place: it must carry TxBmp's resolution
    // (by which text is sized) as a copy would. A texture picture of the grid's size read from a file keeps the
    // file's own.
    TxCtrlPBmp.TakePropertiesOf(TxBmp);
    static std::vector<int32_t> columns, rows;
    static std::vector<QRect> areas;
    const bool layerKept = LayerUpdate(CS, columns, rows);
    TakeLines(CS);
    LayerSave(CS);
    const bool marksKept = layerKept && MarksCurrent(CS);
    const bool few = marksKept && ChangedAreas(CS, columns, rows, areas);
    if (few && areas.empty()) {
        gLastWay = UpdateWay::kNothingChanged;
        return;
    }
    // A few tiles are drawn quicker than every point is looked at.
    std::size_t tiles = 0;
    for (const QRect& r : areas) tiles += std::size_t((r.width() + kTile - 1) / kTile) * ((r.height() + kTile - 1) / kTile);
    constexpr std::size_t kDrawnTiles = 64;
    if (marksKept && columns.empty() && rows.empty() && !(few && tiles <= kDrawnTiles) && Compose(CS, true, few)) {
        // Only marks changed: the tiles of those points are composed again.
        gLastWay = UpdateWay::kComposedChanges;
        if (few)
            for (const QRect& r : areas) AddPending(r);
        else
            gTexturePendingAll = true;
    } else if (few) {
        gLastWay = UpdateWay::kDrawnAreas;
        const auto scene = NewCanvas(TxCtrlPBmp);
        Canvas& canvas = *scene;
        for (const QRect& r : areas) {
            Redraw(TxCtrlPBmp, canvas, TxBmp, r, DrawOverlay, CS);
            AddPending(r);
        }
    } else {
        gLastWay = UpdateWay::kComposedWhole;
        if (!Compose(CS, false)) {
            RedrawAll(TxCtrlPBmp, TxBmp, DrawOverlay, CS);
            gLastWay = UpdateWay::kDrawnWhole;
        }
        gTexturePendingAll = true;
    }
    MarksSave(CS);
    gCtrlKey = gMarks.ctrlKey;
}

UpdateWay LastUpdateWay() { return gLastWay; }

void HandOver(TPreviewModel& mesh) {
    const Bitmap& source = TxCtrlPBmp;
    // Anything the overlay did not draw itself (a resize, a copy with the overlay off), or a change the model has
    // not been told about, goes over in full.
    const bool full = gTexturePendingAll || &mesh != gTextureMesh || mesh.TextureVersion != gTextureMeshVersion ||
                      gCtrlKey != source.ContentKey();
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

}  // namespace overlay_cache

}  // namespace vortel
