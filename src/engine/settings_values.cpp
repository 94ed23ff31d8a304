/*
 * Holds the program's settings as globals with their start values, plus the values derived from
 * them. BEXYZSet must run after every change of ObjectSize to keep the ratio, aspect and aspect
 * maximum in step. GridRadSet does the same for GridRadAngle after GridRad changes. Sp3DCheck
 * clamps one "Sp3D" value into range.
 */
#include "engine/settings_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vortel {

int32_t ViewLevel = 1;
int32_t ZoomBitmap = 2;
int32_t PointerSize = 3;
int32_t Grid = 0;
bool MaximizedWindow = false;
bool FileOverWrite = defaults::FileOverWrite;
double PreViewZoom = 1.02;
double RotateDegreeF = defaults::RotateDegreeF;
double TwistDegreeF = defaults::TwistDegreeF;
int32_t TgaSize = defaults::TgaSize;
bool OutlineAdjustment = false;
int32_t GlorinMode = 0;
bool SculptTransparent = defaults::SculptTransparent;
bool FixedToAxis = defaults::FixedToAxis;
double GaussRadius = defaults::GaussRadius;
int32_t RearrangeType = defaults::RearrangeType;
int32_t GridRad = 36;
bool DividedHorizontal = defaults::DividedHorizontal;
bool ThreePanesDisplay = defaults::ThreePanesDisplay;
bool CubeOfPreview = true;
bool GlorinBackground = false;
bool AutoSplitBkImage = defaults::AutoSplitBkImage;
int32_t EditLevel = 1;
bool AutoMaximize = defaults::AutoMaximize;
bool OutputTextForPELMA = defaults::OutputTextForPELMA;
bool SimplifiedDisplay = defaults::SimplifiedDisplay;
bool useDirect2D = true;
bool MaximizeWithSymmetry = defaults::MaximizeWithSymmetry;
bool Crystallized = false;
int32_t MeshSizeType = 0;
int32_t PenWidth = 3;
int32_t EraseWidth = 10;
// Starts equal to the first default pen colour, PenColors[0].
TAlphaColor PenColor = 0xFF000000;
std::array<TAlphaColor, 4> PenColors = defaults::PenColors;
int32_t FocalLength = 1;
int32_t AroundTargetX = 3;
int32_t AroundTargetY = 4;
QString SclpFile;
QString TxtrFile;
QString BkgdFile;
int32_t FilterIndex = 3;
bool GlorinSurface = true;
bool GlorinLine = false;
double ColHardAngle = 75;
double ColScale = 1;
int32_t ColOptimizeMesh = 0;
bool ColSaveOBJ2 = false;
bool ColSaveLOD = true;
bool ColSaveCubePhisics = true;
bool SmartScrollBar = defaults::SmartScrollBar;

TDbl3D ObjectSize = {1, 1, 1};
TDbl3D ObjectSizeRatio = {1, 1, 1};
TDbl3D ObjectSizeAspect = {1, 1, 1};
double ObjectAspectMax = 0;
// Starts consistent with GridRad's start value 36, so it holds before the first GridRadSet.
double GridRadAngle = 2 * std::numbers::pi / 36;
int32_t SymmetryMode = 0;
QString AuthorName;

void BEXYZSet() {
    for (double& v : ObjectSize) {
        // The NaN test comes before the clamps because both comparisons are false for NaN, which
        // would otherwise pass through unchanged.
        if (std::isnan(v)) v = 1;  // a size that is no number counts as the start size
        if (v < 0.01) v = 0.01;
        if (v > 64) v = 64;
    }
    // After the clamp, m and n are at least 0.01, so neither division below is by zero.
    const double m = std::max({ObjectSize[0], ObjectSize[1], ObjectSize[2]});
    const double n = std::min({ObjectSize[0], ObjectSize[1], ObjectSize[2]});
    for (int k = 0; k < 3; ++k) {
        ObjectSizeRatio[k] = ObjectSize[k] / m;
        // Sizes (1, 2, 4) give ratios (0.25, 0.5, 1) and aspects (1, 2, 3), since 4 / 1 is capped
        // at 3; ObjectAspectMax is then 3.
        ObjectSizeAspect[k] = std::min(ObjectSize[k] / n, 3.0);
    }
    ObjectAspectMax = std::max({ObjectSizeAspect[0], ObjectSizeAspect[1], ObjectSizeAspect[2]});
}

void GridRadSet() {
    // The angle divides by GridRad: fewer than one step per turn means an unset value.
    if (GridRad < 1) GridRad = 36;
    GridRadAngle = 2 * std::numbers::pi / GridRad;
}

void Sp3DCheck(int32_t& value) { value = std::clamp(value, 0, 5); }

}  // namespace vortel
