#pragma once

// The texture of the 3-D preview: the generated base texture with its grid lines and block labels, the selection
// painted into it, and the control overlay (side-mark lines, lock and selection dots, labels) on TxCtrlPBmp.
// Grid line i lies at x = 16 i, row j at y = 16 (J - 1 - j): row 0 at the bottom of the picture.

#include <cstdint>
#include <string>

#include <QRect>

#include "engine/preview_model.h"
#include "engine/sculpt_grid.h"
#include "platform/canvas.h"

namespace vortel {

extern bool DisplayMeshFlag;       // draw the control overlay; True at start
extern TAlphaColor TxLineColor;    // overlay line of an unmarked column or row
extern TAlphaColor TxCurrentColor;  // overlay lines of the current column or row
extern TAlphaColor TxSelectColor;  // dot of a selected point
extern TAlphaColor TxLockColor;    // dot of a locked point
inline constexpr TAlphaColor kTxSide0Color = 0xFF990000u;  // overlay lines of a crSide0 mark
inline constexpr TAlphaColor kTxSide1Color = 0xFF000099u;  // overlay lines of a crSide1 mark

// Colour of grid line N of count lines; direction 0 column lines, 1 row lines, 2 the lathe pane.
TAlphaColor CPPenColor(int32_t N, int32_t count, int32_t direction);
// Label of line N of count lines: one character per pair of lines, "G" for the last line.
std::string IntToMeshNo(int32_t N, int32_t count);
// Two characters: the pair's character and the line within the pair ("G0" for the last line).
std::string IntToMeshNo2(int32_t N, int32_t count);

// The block labels (2 x 2 cells each) of a grid of I x J points, on a canvas of TxW x TxH pixels.
void MeshBitmapChar(Canvas& canvas, int32_t I, int32_t J);
// The background of the generated base texture: white, or bands that show the pieces of a split sculpt map.
void TxBaseBG(Canvas& canvas, int32_t I, int32_t J);

// Draw the generated base texture into TxBaseBmp and copy it to TxBmp; the overload only draws on a canvas.
void TxBaseBmpInit(int32_t I, int32_t J);
void TxBaseBmpInit(Canvas& canvas, int32_t I, int32_t J);
// Paint the area of the selected points into TxBaseBmp with PenColor and copy it to TxBmp.
void TxBaseBmpDraw(const TCS& CS);
void TxBaseBmpDraw(Canvas& canvas, const TCS& CS);
// Draw the whole control overlay onto TxCtrlPBmp, or onto a canvas.
void TxCtrlBmpDraw(const TCS& CS);
void TxCtrlBmpDraw(Canvas& canvas, const TCS& CS);
// The same drawing clipped to an area of the picture, leaving out what cannot reach it: the pixels of the area
// come out as the whole drawing makes them.
void TxCtrlBmpDraw(Canvas& canvas, const TCS& CS, const QRect& area);

// TxCtrlPBmp := TxBmp with the overlay when DisplayMeshFlag is set. When only flags or side marks changed since
// the last call, only the areas they touch are redrawn; the result is the same as a full redraw. (What is kept for
// this beside TxCtrlPBmp is small: the marks drawn, the label alphas and the line and dot masks.)
void TxCtrlPBmpUpdate(const TCS& CS);
// Hand TxCtrlPBmp to the preview: the model's texture gets its pixels (shared, or the changed areas copied), the
// areas changed since the model last got it are added to its list and its change counter is raised. Nothing
// happens when nothing changed.
void TextureUpdate(TPreviewModel& mesh);

}  // namespace vortel
