#pragma once

// The sculpt-map codec: the grid painted into TGA pictures (numbered pieces of 1024 cells for larger grids, with a
// region text beside them), and any picture read back as a grid.

#include <cstdint>
#include <string>

#include <QString>
#include <QStringList>

#include "engine/sculpt_grid.h"
#include "fileio/read_result.h"
#include "platform/bitmap.h"

namespace vortel {

// Grid cells one sculpt-map picture carries at most.
inline constexpr int32_t kSculptMapCells = 1024;

// 127 + Round(128 v) on the fixed scale: -0.9921875 -> 0, 0 -> 127, 1.0 -> 255. Values past the range are clamped
// (they would otherwise wrap round to the far end of the scale).
uint8_t F256(double v);
// Round((v - min) / (max - min) * 254) with MaximizeWithSymmetry, else * 255; 127 when max = min.
uint8_t D256(double v, double max, double min);
// The coordinate range mapped onto -0.5 .. 0.5.
double D3ToE3(double v);
// Opaque colours of a point: on the fixed scale, and stretched over the range Min..Max of each axis.
TAlphaColor RenderRGB(const TDbl3D& p);
TAlphaColor MRenderRGB(const TDbl3D& p, const TDbl3D& Max, const TDbl3D& Min);
// Centre and size of a stretched piece in object units: "<cx,cy,cz>:<sx,sy,sz>", each "%1.8f".
void MaxSct(const TDbl3D& Max, const TDbl3D& Min, std::string& region);

// Paints the piece of NI x NJ points from column I0, row J0 into Picture, sized PS (NI - 1) x PS (NJ - 1) pixels, the
// top row being the piece's highest grid row; region receives the piece's region text.
void CPRender(Bitmap& Picture, int32_t PS, int32_t I0, int32_t J0, int32_t NI, int32_t NJ, const TCS& CS,
              std::string& region);
// "model.tga", 3 -> "model-03.tga".
QString FileNameNum(const QString& FileName, int32_t n);
// Writes the grid as one TGA picture (FileName receives the name written) or, above 1024 cells, as numbered pieces
// with, when OutputTextForPELMA is on, a region text named after FileName with ".txt". Throws VortelError when a
// file cannot be written; every earlier file of those names then stays as it was.
void CPSaveToTGA(const TCS& CS, QString& FileName);
// The files CPSaveToTGA writes for FileName before the numbering rule: the one picture, or the pieces and the region
// text.
QStringList CPSaveToTGANames(const TCS& CS, const QString& FileName);

// Decoders of a sculpt-map colour: N for plain pictures (x from green, y from red, each inverted), S for the program's
// own TGA files (the inverse of RenderRGB).
void RgbToDblVectorN(TAlphaColor c, TDbl3D& p);
void RgbToDblVectorS(TAlphaColor c, TDbl3D& p);
// Reads a sculpt map: size from the picture's shape, points sampled, type by FSCType(hint), seams and poles merged.
// Any picture it cannot take gives the default 33 x 33 sphere (CSInit32) and a result that says why: "It holds no
// picture that can be read." (also one cut short or damaged), or "Its picture's size is not that of a sculpt map.".
// The size is taken from the file's header first, so a picture of another size is refused before it is decoded.
// Selection, locks and groups are kept.
TReadResult CSLoadFromBitmap(TCS& CS, const QString& FileName, int32_t hint);

}  // namespace vortel
