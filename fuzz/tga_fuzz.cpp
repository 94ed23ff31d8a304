// Any bytes given to the TGA reader: no fault, and a picture it takes survives a write and a read.
#include <cstdlib>

#include "imaging/tga.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bitmap picture;
    TTGAParamsVals rec;
    if (!ReadTGAStream(QByteArrayView(data, qsizetype(size)), picture, rec)) return 0;

    TTGAParamsVals out;
    out.fAlphaUsed = true;
    out.fTGA_Author = rec.fTGA_Author;
    QByteArray file;
    WriteTGAStream(file, picture, out);
    Bitmap back;
    TTGAParamsVals in;
    // The author comes back cut to at most 40 bytes, never inside a UTF-8 sequence.
    if (!ReadTGAStream(file, back, in) || back.Image() != picture.Image())
        std::abort();
    if (in.fTGA_Author.size() > 40 || !rec.fTGA_Author.startsWith(in.fTGA_Author) ||
        (rec.fTGA_Author.size() <= 40 && in.fTGA_Author != rec.fTGA_Author))
        std::abort();
    return 0;
}
