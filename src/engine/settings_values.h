#pragma once

// The program's settings as plain globals with their compiled-in defaults, and the values derived from them.
// Reading and writing "Setup.ini" is in fileio/settings.h.

#include <array>
#include <cstdint>

#include <QString>

#include "engine/sculpt_grid.h"
#include "platform/bitmap.h"

namespace vortel {

// The compiled-in defaults of the settings the Setup dialog edits: the start values of the globals below and what
// its "Default" button shows.
namespace defaults {
inline constexpr double RotateDegreeF = 30;
inline constexpr double TwistDegreeF = 60;
inline constexpr int32_t RearrangeType = 1;
inline constexpr int32_t TgaSize = 64;
inline constexpr bool SculptTransparent = false;
inline constexpr bool AutoSplitBkImage = true;
inline constexpr bool ThreePanesDisplay = false;
inline constexpr bool SimplifiedDisplay = false;
inline constexpr bool SmartScrollBar = false;
inline constexpr bool FileOverWrite = true;
inline constexpr bool FixedToAxis = true;
inline constexpr bool AutoMaximize = true;
inline constexpr bool MaximizeWithSymmetry = true;
inline constexpr bool OutputTextForPELMA = true;
inline constexpr bool DividedHorizontal = true;
inline constexpr std::array<TAlphaColor, 4> PenColors = {{0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF}};
inline constexpr double GaussRadius = 1.5;
}  // namespace defaults

// "Setup" section
extern int32_t ViewLevel;          // 1, 2 or 4
extern int32_t ZoomBitmap;         // 2..8, stored only
extern int32_t PointerSize;        // 1..20
extern int32_t Grid;               // 0..8
extern bool MaximizedWindow;
extern bool FileOverWrite;
extern double PreViewZoom;         // stored only
extern double RotateDegreeF;       // degrees, 0.125..180
extern double TwistDegreeF;        // degrees, 0.125..180
extern int32_t TgaSize;            // 64 or 128
extern bool OutlineAdjustment;     // always False after loading, stored only
extern int32_t GlorinMode;         // 0..5, stored only
extern bool SculptTransparent;
extern bool FixedToAxis;
extern double GaussRadius;         // 0..2.5
extern int32_t RearrangeType;      // 0..3
extern int32_t GridRad;            // Shift-rotation steps per turn, at least 1
extern bool DividedHorizontal;
extern bool ThreePanesDisplay;
extern bool CubeOfPreview;
extern bool GlorinBackground;
extern bool AutoSplitBkImage;
extern int32_t EditLevel;          // 1, 2 or 4
extern bool AutoMaximize;
extern bool OutputTextForPELMA;
extern bool SimplifiedDisplay;
extern bool useDirect2D;           // stored only
extern bool MaximizeWithSymmetry;
extern bool Crystallized;
extern int32_t MeshSizeType;       // 0..2
// "TxDraw" section
extern int32_t PenWidth;           // 1..100, stored only
extern int32_t EraseWidth;         // 1..100, stored only
extern TAlphaColor PenColor;       // follows PenColors[0] after loading
extern std::array<TAlphaColor, 4> PenColors;
// "Sp3D" section, stored only, each 0..5
extern int32_t FocalLength;
extern int32_t AroundTargetX;
extern int32_t AroundTargetY;
// "OldFile" section
extern QString SclpFile;
extern QString TxtrFile;
extern QString BkgdFile;
extern int32_t FilterIndex;        // last save format, 1..5
// "Setup" section, written after the others
extern bool GlorinSurface;
extern bool GlorinLine;
// "Collada" section
extern double ColHardAngle;        // degrees, 0..180
extern double ColScale;            // 1..64
extern int32_t ColOptimizeMesh;    // 0..2
extern bool ColSaveOBJ2;
extern bool ColSaveLOD;
extern bool ColSaveCubePhisics;
// "Setup" section, last key
extern bool SmartScrollBar;

// Not kept in the file.
extern TDbl3D ObjectSize;          // the object's size on X, Y, Z; (1, 1, 1) at start; BEXYZSet after every change
extern TDbl3D ObjectSizeRatio;     // ObjectSize / its largest component
extern TDbl3D ObjectSizeAspect;    // ObjectSize / its smallest component, each at most 3
extern double ObjectAspectMax;     // largest component of ObjectSizeAspect; 0 until the first BEXYZSet
extern double GridRadAngle;        // radians, 2 pi / GridRad
inline constexpr double ZoomStep = 1.15;  // zoom factor per step of the editing pane
inline constexpr double ZoomMax = 1536;   // largest zoom of the editing pane
inline constexpr double ZoomMin = 192;    // smallest zoom of the editing pane
extern int32_t SymmetryMode;       // the View > Symmetry choice
extern QString AuthorName;         // author text of the exports, empty by default

// Clamp ObjectSize into 0.01..64 per component and derive ObjectSizeRatio, ObjectSizeAspect and ObjectAspectMax.
void BEXYZSet();
// GridRadAngle := 2 pi / GridRad; a GridRad below 1 is first set back to its default 36.
void GridRadSet();
// Clamp into 0..5.
void Sp3DCheck(int32_t& value);

}  // namespace vortel
