#pragma once

// Size and start shape of a sculpt, its seam and pole copies, and the values that follow from its size.

#include <cstdint>
#include <string>

#include "engine/sculpt_grid.h"

namespace vortel {

// Size-derived values, recomputed by ARSet (0 until its first run).
extern int32_t MidRow;     // (J - 1) div 2
extern int32_t CapRows;    // rows of each end cap of the start sphere: (J - 1) div 2 - 2, within 1..8
extern int32_t TopCapRow;  // (J - 1) - CapRows, the rim row of the top cap
extern int32_t DivStep;    // cells a piece of a split sculpt map spans across the split
extern int32_t TxW;        // texture width in pixels, 16 per grid cell
extern int32_t TxH;        // texture height in pixels

// True for the grid sizes in use, 5..257 points a side. Every routine here refuses other sizes and leaves the
// sculpt and the size-derived values unchanged.
bool CSSizeValid(int32_t columns, int32_t rows);

// A new grid: size and type, cleared flags and groups over the whole capacity, the start shape, merged copies.
// DP, R0 and R1 are left as they were. Returns false (and changes nothing) for a size outside 5..257.
bool CSInit(TCS& CS, TScType type, int32_t columns, int32_t rows);
// The readers' fallback grid: the 33 x 33 start sphere, its copies merged. Flags and groups are left as they were.
void CSInit32(TCS& CS);
// Recompute the size-derived values and resize the three texture pictures (their contents are to be redrawn).
// Returns false for a size outside 5..257.
bool ARSet(const TCS& CS);
// Write the start shape of CS.ScType into CP.
void CSCPInit(TCS& CS);
// Restore the seam and pole copies of the type in CP, SP, RP and GP; the poles of a sphere take the values of the
// given column. DP is never touched. Does nothing for a column outside the grid.
void CSMarge(TCS& CS, int32_t column);
// Hints 0..3 give sphere, torus, plane and cylinder; any other hint detects the type from the points.
TScType FSCType(const TCS& CS, int32_t hint);
// The detected type of a sub-grid as a word: "PLANE", "SPHERE", "TORUS" or "CYLINDER".
std::string FCPType(const TCS& CS, int32_t firstColumn, int32_t firstRow, int32_t columnCount, int32_t rowCount);
// True when every coordinate lies within the coordinate range kCoordMin .. kCoordMax, whatever MaximizeWithSymmetry
// says: the range CSOptimize scales into with either setting, so a grid it has scaled is within it.
bool CSWithinRange(const TCS& CS);
// Shrink (never enlarge) each axis about the origin into the coordinate range; with MaximizeWithSymmetry every axis
// is first scaled by 127/128, also one that already fits. The result lies within kCoordMin .. kCoordMax with either
// setting (an extreme brought onto a bound stays there exactly).
void CSOptimize(TCS& CS);
// Stretch each axis on its own over the coordinate range.
void CSMaximize(TCS& CS);

}  // namespace vortel
