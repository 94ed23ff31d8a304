#pragma once

// The compositing cache behind TxCtrlPBmpUpdate and TextureUpdate, private to the texture overlay: the line, label
// and dot masks, the areas still to hand to the preview, and the threads that compose large pictures. It draws through the overlay's own parts, declared here and defined with the overlay.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QRect>

#include "engine/preview_model.h"
#include "engine/sculpt_grid.h"
#include "platform/canvas.h"

namespace vortel {

namespace overlay_parts {

constexpr int kCell = 16;                 // texture pixels per grid cell
constexpr int32_t kCellsPerPicture = 1024;  // cells a sculpt-map picture holds
constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kBandGrey = 0xFFDDDDDDu;
constexpr TAlphaColor kPieceColor = 0xFF00FF00u;
constexpr TAlphaColor kTopCapColor = 0xFFFF00FFu;
constexpr float kLockRadius = 6.5f;
constexpr float kSelectRadius = 5.5f;

// The lines of a grid column (of a row likewise): one kLineWidth wide, kLineOffset right of its grid position, and
// for a side mark two kMarkWidth wide, kMarkOffset left and right of it.
constexpr float kLineWidth = 2, kLineOffset = 0.5f, kMarkWidth = 3, kMarkOffset = 2.5f;
// Whatever the overlay draws for a grid line or point stays within this many pixels of its grid position.
constexpr int kReach = 8;
// Pixel rows of the bands in which a full overlay is drawn.
constexpr int kBand = 64;

// Blocks of 2 x 2 cells, one label each.
struct LabelBlocks {
    int32_t na, nb, bw, bh;
};
LabelBlocks LabelBlocksOf(int32_t I, int32_t J);
void BeginLabels(Canvas& canvas, const LabelBlocks& k);
std::string LabelText(int32_t a, int32_t b, int32_t I, int32_t J);
// The label of a block whose top left corner is at (left, top).
void DrawLabel(Canvas& canvas, const LabelBlocks& k, const std::string& text, int left, int top);
// The colour of a column's or row's side-mark lines; 0 for none.
TAlphaColor MarkColor(TCrI mark);
// The overlay's lines, and its dots and labels, each all of it or (area) what can reach an area, clipped to it.
void DrawLines(Canvas& canvas, const TCS& CS, const QRect* area);
void DrawMarks(Canvas& canvas, const TCS& CS, const QRect* area);

}  // namespace overlay_parts

namespace overlay_cache {

// Pictures of this many pixels and more are composed on up to so many threads.
constexpr std::size_t kThreadedPixels = std::size_t(1) << 20;
constexpr int kComposeThreads = 8;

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

// What TxCtrlPBmpUpdate does: TxCtrlPBmp brought up to date from what is kept.
void Update(const TCS& CS);
// How the last Update did it. Every way gives the pixels of a full redraw; composing is the quick one, and drawing
// whole is what is left when composing cannot give those pixels.
enum class UpdateWay { kNothingChanged, kCopied, kComposedChanges, kDrawnAreas, kComposedWhole, kDrawnWhole };
UpdateWay LastUpdateWay();
// What TextureUpdate does: the preview model gets what changed.
void HandOver(TPreviewModel& mesh);

}  // namespace overlay_cache

}  // namespace vortel
