#pragma once

// Lathe templates: a text file holding one profile of (radius, height) rows, bottom to top, between a start and an
// end marker of one version; loading revolves the profile into a sphere-type grid. Read only.

#include <vector>

#include <QString>

#include "engine/sculpt_grid.h"
#include "fileio/read_result.h"

namespace vortel {

// Reads the template and builds the grid from it. A file that is not a valid template (no markers, versions that
// differ, another row count, a data line with fewer than two fields) leaves the grid unchanged and gives no sculpt:
// "It is no lathe template: its markers or its rows do not make one.". Throws VortelError (the grid unchanged) when
// the file cannot be read or is larger than kMaxTextFileBytes.
TReadResult CSLoadFromTXT(TCS& CS, const QString& fileName);
// Revolves a profile of (radius, height) rows of 17, 33 or 65 entries into a sphere: CPMaxJ rows, 1024 cells
// around. With FixedToAxis on, the end radii are set to 0 (in the profile too). Any other row count is ignored.
void CSLoadFromRTMP(TCS& CS, std::vector<TDbl2D>& profile);

}  // namespace vortel
