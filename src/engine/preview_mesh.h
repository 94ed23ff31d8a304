#pragma once

// The preview mesh: the grid thinned by the view level, its points quantised to the 8-bit steps a saved sculpt
// map holds.

#include <array>
#include <cstdint>

#include "engine/preview_model.h"
#include "engine/sculpt_grid.h"

namespace vortel {

// The pieces of a split sculpt map, by which large grids are quantised when AutoMaximize is on. Pieces share
// their border row (column); a row on such a border belongs to the piece that starts there, and the rows past
// the last whole piece belong to the last piece, whose extremes take them in.
struct TPieceTable {
    static constexpr int kMaxPieces = 64;

    bool Used = false;        // false: the fixed scale of 1/128 steps
    bool Horizontal = true;   // pieces of rows (DividedHorizontal) or of columns
    int32_t Span = 0;         // rows (columns) from one piece's start to the next
    int32_t Count = 0;        // number of pieces
    std::array<TDbl3D, kMaxPieces> Min{};
    std::array<TDbl3D, kMaxPieces> Range{};

    // The piece of a grid row (Horizontal) or column.
    int32_t PieceOf(int32_t line) const { return line / Span < Count ? line / Span : Count - 1; }
};

// The preview size: vertex columns and rows (each at least 5) and the grid steps between them.
struct TPreviewSize {
    int32_t NI, NJ, si, sj;
};
TPreviewSize PreviewSize(const TCS& CS);

// Rebuild the vertex and index lists from the grid and raise their change counters. The index list is rebuilt
// only when the preview size changed.
void CSToMesh(const TCS& CS, TPreviewModel& mesh);
// Size the vertex list to NI * NJ and fill it: vertex row 0 is the top grid row.
void VTsSet(int32_t NI, int32_t NJ, const TCS& CS, TPreviewModel& mesh);
// Per-axis extremes of the columns I0 .. I0 + NI - 1 and rows J0 .. J0 + NJ - 1; Max starts at -2 and Min at 2.
void CPMaxMin(const TACP256& points, int32_t I0, int32_t J0, int32_t NI, int32_t NJ, TDbl3D& Max, TDbl3D& Min);
// A coordinate quantised to 255 steps of a range: minimum when range is 0.
double FDbl(double value, double range, double minimum);
// The piece table for the grid and the current settings.
void PieceTableSet(const TCS& CS, TPieceTable& table);

}  // namespace vortel
