#include "engine/texture_pictures.h"

Bitmap TxBaseBmp;
Bitmap TxBmp;
Bitmap TxCtrlPBmp;
