#pragma once

// The three texture pictures of the preview; created empty at start-up and sized by ARSet.

#include "platform/bitmap.h"

namespace vortel {

extern Bitmap TxBaseBmp;   // the base texture: a generated grid picture or one the user loaded
extern Bitmap TxBmp;       // the texture that is saved and exported, a copy of TxBaseBmp
extern Bitmap TxCtrlPBmp;  // TxBmp with the control overlay, shown on the preview mesh

}  // namespace vortel
