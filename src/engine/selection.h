#pragma once

// Per-point flags and groups of the sculpt (SP selected, RP locked, GP group), counting, backup and clamping, the
// group colours, and the side marks CrI and CrJ. Routines work on the grid region unless a count is passed.

#include <cstdint>
#include <vector>

#include "engine/sculpt_grid.h"
#include "platform/bitmap.h"

namespace vortel {

// Every flag [i][j] of the given counts := value (counts are limited to the capacity).
void SRPInit(TASP256& flags, int32_t columns, int32_t rows, bool value);
// Every flag of the given counts inverted.
void SRPReverse(TASP256& flags, int32_t columns, int32_t rows);
// Lock (value True) or unlock the selected points of the given counts.
void RPSet(TCS& CS, int32_t columns, int32_t rows, bool value);
// True when the point differs from its backup in any component (exact comparison); False outside the capacity.
bool CSisMove(const TCS& CS, int32_t i, int32_t j);

// Make the seam and pole copies of the sculpt's type agree in a flag array: each set of copies takes the OR (AND)
// of its members.
void SPMargeOR(const TCS& CS, TASP256& flags);
void SPMargeAND(const TCS& CS, TASP256& flags);

// CSMarge with column 0, then Count := the number of distinct selected points.
void CSGetCount(TCS& CS);
// DP := CP over the grid region; R0 := R1.
void CSBackup(TCS& CS);
// Clamp every coordinate of the grid region into kCoordMin .. kCoordMax.
void CSCheckPos(TCS& CS);

// True when no point of the grid has GP = id.
bool GPCanUse(const TCS& CS, int32_t id);
// The smallest id 0, 1, 2 ... that no point of the grid uses. Linear in the points, whatever the groups.
int32_t GPNew(const TCS& CS);
// GP := id for every selected point.
void GPSet(TCS& CS, int32_t id);
// The selected points leave their groups.
void GPReset(TCS& CS);
// Every point of the grid leaves its group.
void GPResetAll(TCS& CS);
// True when key is not among the first n entries of the list (n is limited to the list's length).
bool isLST(const std::vector<int32_t>& list, int32_t n, int32_t key);
// Extend a selection (value True) or a deselection (value False) to whole groups: every point of a group that has a
// point whose SP equals value gets SP := value. Linear in the points, whatever the groups.
void GPSelectM(TCS& CS, bool value);

// The display colour of a group: eleven hues four elevenths of a turn apart, at 100 % saturation and 75 % lightness.
TAlphaColor GPCol(int32_t id);
// HSL (hue in degrees, saturation and lightness in percent) to an opaque colour; each channel truncated to a byte.
TAlphaColor HSLToRGB(int32_t H, int32_t S, int32_t L);

// All 257 marks := mark.
void CrIAll(TCrIs& marks, TCrI mark);
// Copy all 257 marks.
void CrISet(const TCrIs& source, TCrIs& destination);
// Step an index with wrap-around: index := reset when it equals limit, else index + step.
void CrIJChange(int32_t& index, int32_t step, int32_t limit, int32_t reset);
// crSelected becomes crNone; any other mark becomes crSelected.
void CrIJFlip(TCrI& mark);

}  // namespace vortel
