#pragma once

// Whole-grid rearrangements: flips, mirrors, the cyclic shift and inside-out. They move points only; the
// selection, lock and group flags stay at their grid positions. Each ends by clamping and recounting.

#include <cstdint>

#include <QString>

#include "engine/sculpt_grid.h"

namespace vortel {

// The plane question of the flips and mirrors. The shell answers it with its mirror dialog, made afresh for each
// question, so the engine needs no window; tests answer it with a stub.
class MirrorPlaneChooser {
public:
    virtual ~MirrorPlaneChooser() = default;
    // Asks with `caption`, plane button `focused` (0, 1 or 2) focused first. Returns the chosen button 0, 1 or 2
    // (0 the XY plane, 1 the YZ plane, 2 the ZX plane), or -1 when the question was closed. Any other answer is
    // taken as -1.
    virtual int Execute(const QString& caption, int focused) = 0;
};

// Half turn about the chosen axis (button = the axis kept) with both grid directions reversed. Locked points stay.
void CSFlipVertical(TCS& CS, MirrorPlaneChooser& chooser);
// Reflection of the chosen axis (button = the axis negated) with the column order reversed. Locked points stay.
void CSFlipHorizontal(TCS& CS, MirrorPlaneChooser& chooser);
// Rebuilds the low rows from the high rows, reflected about each column's point on the middle row.
void CSMirrorV(TCS& CS, MirrorPlaneChooser& chooser);
// Rebuilds the high columns from the low columns, reflected about each row's point on the middle column.
void CSMirrorH(TCS& CS, MirrorPlaneChooser& chooser);
// Cyclic shift by di columns and dj rows over the grid's period; any shift, negative ones included, wraps.
void CSOffset(TCS& CS, int32_t di, int32_t dj);
// Reverses the column order, which turns the surface's faces to the other side.
void CSInsideOut(TCS& CS);

}  // namespace vortel
