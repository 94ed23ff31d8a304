/*
 * Holds the storage for the three texture pictures the header declares; each starts
 * default-constructed.
 */
#include "engine/texture_pictures.h"

namespace vortel {

Bitmap TxBaseBmp;
Bitmap TxBmp;
Bitmap TxCtrlPBmp;

}  // namespace vortel
