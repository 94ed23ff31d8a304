#pragma once

// TGA pictures (Truevision 2.0): true-colour types 2 and 10, 24 or 32 bits a pixel, with the
// extension area and footer.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include "platform/bitmap.h"

namespace vortel {

// A key colour, or a pixel of a 24-bit row while run-length encoding.
struct TRGB {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
};

inline TRGB CreateRGB(uint8_t r, uint8_t g, uint8_t b) { return TRGB{b, g, r}; }
inline bool EqualRGB(const TRGB& a, const TRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A date and time stamp of the extension area. The default is the zero date-time value
// (30 December 1899, midnight), which is what the writer is always given.
struct TTGADateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    bool operator==(const TTGADateTime&) const = default;
};

// The values of one read or write besides the pixels.
class TTGAParamsVals {
public:
    int fWidth = 0;
    int fHeight = 0;
    int fOriginalWidth = 0;
    int fOriginalHeight = 0;
    int fBitsPerSample = 0;
    int fSamplesPerPixel = 0;
    bool fAlphaUsed = false;       // writer: 32 bits with alpha, else 24
    bool fTGA_Compressed = false;  // reader: type 10 was read; writer: run-length encode
    QByteArray fTGA_Descriptor;    // image ID
    QByteArray fTGA_Author;
    TTGADateTime fTGA_Date;
    QByteArray fTGA_ImageName;     // job name
    TRGB fTGA_Background;
    double fTGA_AspectRatio = 0.0;
    double fTGA_Gamma = 0.0;

    void ResetInfo();
};

// Reads the picture that begins at the stream's current position (the start position) and ends at
// its end, where the footer is looked for. Returns false and leaves the picture unchanged when the
// file is not one this reader takes, is larger than PictureSizeAllowed lets (nothing is allocated
// for it), or does not hold all the pixels its header promises (a file cut short); the extension
// area's values are set either way.
bool ReadTGAStream(QIODevice& stream, Bitmap& picture, TTGAParamsVals& params);
// The size from the header of the picture at the stream's current position, nothing else read: false when the
// header is not of a kind ReadTGAStream takes (true-colour, 24 or 32 bits, no side 0), whatever its size.
bool ReadTGASize(QIODevice& stream, QSize& size);
// The same for a file held in memory.
bool ReadTGAStream(QByteArrayView data, Bitmap& picture, TTGAParamsVals& params);

// Receives the bytes of a written picture in order, in pieces.
using TGAByteSink = std::function<void(const char* data, qsizetype size)>;

// Writes one TGA picture. Throws VortelError for sides over 65535 pixels before anything is written.
void WriteTGAStream(const TGAByteSink& sink, const Bitmap& picture, TTGAParamsVals& params);
// The same, appended to `stream`.
void WriteTGAStream(QByteArray& stream, const Bitmap& picture, TTGAParamsVals& params);

// Reads a TGA file; `author` receives the extension area's author text (empty without a footer),
// also when the pixels are not accepted. Throws VortelError when the file cannot be opened.
void TGALoadFromFile(const QString& fileName, Bitmap& picture, QString& author);

// Writes a 32-bit picture with alpha (hasAlpha) or a 24-bit run-length-encoded one. The file is
// replaced only once completely written; throws VortelError on failure, leaving an earlier file.
void TGASaveToFile(const QString& fileName, const Bitmap& picture, const QString& author, bool hasAlpha);

}  // namespace vortel
