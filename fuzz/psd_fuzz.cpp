// Any bytes given to the PSD reader: no fault, and a picture it takes survives a write and a read
// (colour kept, alpha made opaque).
#include <cstdlib>

#include "imaging/psd.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bitmap picture;
    if (!PSDLoadFromBytes(QByteArrayView(data, qsizetype(size)), picture)) return 0;

    Bitmap back;
    if (!PSDLoadFromBytes(PSDSaveToBytes(picture), back) || back.Width() != picture.Width() ||
        back.Height() != picture.Height())
        std::abort();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (back.Pixel(x, y) != (picture.Pixel(x, y) | 0xFF000000u)) std::abort();
    return 0;
}
