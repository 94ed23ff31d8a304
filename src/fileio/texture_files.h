#pragma once

// Ordinary pictures brought to the sizes the program uses (Lanczos3 resampling): the faded background of the editing
// pane, a texture that replaces the generated one, and the texture written in bands that match a split sculpt map.

#include <cstdint>

#include <QString>

#include "platform/bitmap.h"

namespace vortel {

class TScBase;

// Reads a background picture at 511 x 511 pixels, brightened. 0 on success; -1 (Picture unchanged, nothing shown)
// when the file cannot be read or holds no picture, with why in `refusal` when given one.
int BkBitmapFromFile(const QString& FileName, Bitmap& Picture, PictureRefusal* refusal = nullptr);
// Fades toward white: each of red, green and blue becomes min(255, Round(c 0.4 + 153)); alpha is kept.
void IEBright(Bitmap& Picture);
// Reads a texture at TxW x TxH into TxBaseBmp and TxBmp. Throws VortelError when the file cannot be read or gives no
// picture (the textures are then unchanged): ""name" holds no picture that can be read." or, for a sound picture
// refused, "... is too large to read (16384 x 16384)." or "... would take too long to read.".
void TxBaseBmpFromFile(const QString& FileName);
// Reads a texture at TxW x TxH into Picture; false (Picture unchanged) when the file holds no picture.
// Throws VortelError when the file cannot be read.
bool DivTxLoad(const QString& FileName, Bitmap& Picture);
// Writes the texture (TexFile when it can be read, else TxBmp) as bands Base-01 + Ext, Base-02 + Ext, ... that match
// the pieces of a split sculpt map of CellsI x CellsJ cells. Returns 0. Throws VortelError when a file cannot be
// written; every earlier band file then stays as it was.
int32_t DivTxSave(const QString& Base, const QString& Ext, const QString& TexFile, int32_t CellsI, int32_t CellsJ);
// The number of bands DivTxSave writes for a grid of CellsI x CellsJ cells (0 when no band matches a piece).
int32_t DivTxBandCount(int32_t CellsI, int32_t CellsJ);
// The name DivTxSave gives band k (1-based) before the numbering rule: Base-01 + Ext, Base-02 + Ext, ...
QString DivTxBandName(const QString& Base, int32_t k, const QString& Ext);
// Loads the pane's background picture; on success shows it and returns true, else keeps the earlier one and says why
// in `refusal` when given one.
bool ViewLoadBkImg(TScBase& pane, const QString& FileName, PictureRefusal* refusal = nullptr);

}  // namespace vortel
