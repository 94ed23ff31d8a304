#pragma once

// Level rearrangement: with EditLevel L at 2 or 4 only every L-th column and row carries key points, and the
// points in between are rebuilt from them after every edit (linear, copy of the parent key point, or Catmull-Clark
// subdivision), plus the Catmull-Clark machinery that the lathe pane's own profile rebuild shares.

#include <array>

#include "engine/sculpt_grid.h"

namespace vortel {

// A key point and its eight key neighbours, [a][b] for column offset a - 1 and row offset b - 1.
using TCCSD3 = std::array<std::array<TDbl3D, 3>, 3>;
// The rebuilt points round a key point, [a][b] for offsets a - 3 and b - 3; [3][3] is the key point itself.
using TCCSD7 = std::array<std::array<TDbl3D, 7>, 7>;

// By the setting RearrangeType when EditLevel > 1: 1 linear, 2 parent, 3 subdivision; any other value, nothing.
void GlorinModH(TCS& CS);
// Linear rebuild of the whole cells that have a moved corner; writes only crNone columns and unlocked points.
void GlorinModLinerH(TCS& CS);
// The in-between points of the cells with a moved corner copy the key point at the lower end of their block;
// writes only crNone columns and unlocked points.
void GlorinModParentH(TCS& CS);
// Catmull-Clark rebuild round every selected key point, from a scratch copy of the grid; unlocked points only.
// Only levels 2 and 4 are supported; any other EditLevel changes nothing. Key points are visited column by column,
// rows inside, so where two windows overlap the later column (or row, in the same column) wins.
void GLORINModSubDiv(TCS& CS);

// One Catmull-Clark step on a 3x3 neighbourhood: face points in the corners, edge points at the sides, the new
// vertex in the centre. R must not be N.
void CatmullClarkSubDiv(const TCCSD3& N, TCCSD3& R);
// Level 2: M[2..4][2..4] := one step of N; the rest of M is left as it is.
void CatmullClarkSubDiv2(const TCCSD3& N, TCCSD7& M);
// Level 4: all of M, from N spread over a 5x5 grid of midpoints and nine overlapping steps.
void CatmullClarkSubDiv4(const TCCSD3& N, TCCSD7& M);

// CPWork := CP over the grid.
void CCSDBackup(const TCS& CS);
// P := CPWork at (i, j) folded into the grid: closed directions wrap, open ones clamp to the border.
void CCSDDPGet(const TCS& CS, int i, int j, TDbl3D& P);
// Fold a target position into the grid: closed directions wrap; an index outside an open direction becomes -1.
void CCSDSet(const TCS& CS, int& i, int& j);

}  // namespace vortel
