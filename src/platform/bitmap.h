#pragma once

#include <cstdint>
#include <cstring>

#include <QImage>
#include <QString>

#include "platform/picture_data.h"

class QFile;

namespace vortel {

// A colour value: alpha in the top byte, then red, green, blue.
using TAlphaColor = uint32_t;

// The four bytes of a colour as a mapped row holds them (red, green, blue, alpha), read as one word.
inline uint32_t PixelWord(TAlphaColor color) {
    const uint8_t px[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), uint8_t(color >> 24)};
    uint32_t word;
    std::memcpy(&word, px, 4);
    return word;
}

// The program's picture: 4 bytes a pixel in memory order red, green, blue, alpha (not
// premultiplied), row 0 at the top. Pixel x of row y is the 4-byte slot y * (Pitch() / 4) + x.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }

    // A new size gives a picture filled with 0; setting the size it already has keeps the pixels.
    // Sizes of 0 (or less) give an empty picture.
    void SetSize(int width, int height);
    // Fill every pixel with a colour value (AARRGGBB).
    void Clear(TAlphaColor color) { FillRect(0, 0, Width(), Height(), color); }
    // Set the pixels of a rectangle to a colour value, unblended; the part outside the picture is left out.
    void FillRect(int x, int y, int width, int height, TAlphaColor color);
    // Copy another picture, size and pixels.
    void Assign(const Bitmap& other) { image_ = other.image_; }
    // Copy the pixels of a rectangle of another picture (or of this one, when the rectangles do not
    // overlap) to (dx, dy), unblended; the parts outside either picture are left out.
    void CopyRect(const Bitmap& source, int sx, int sy, int width, int height, int dx, int dy);

    // Direct pixel access ("mapped" data). Pitch is the number of bytes per row.
    uint8_t* Bits();
    const uint8_t* Bits() const { return image_.constBits(); }
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const { return image_.constScanLine(y); }
    int Pitch() const { return static_cast<int>(image_.bytesPerLine()); }

    TAlphaColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TAlphaColor color);

    // Reading and writing with the platform's codecs. Load reads PNG through libpng (ReadPng), JPEG through
    // libjpeg-turbo (ReadJpeg), BMP and GIF through Qt, each as the format its content names (PictureFormatOf),
    // whatever the file's name says. It returns false, says why in `refusal` when given one, and leaves this picture
    // unchanged: when the file holds none of them (XBM, ICO, PPM, ...) or its data is cut short or damaged, as the
    // codec reports it or as the file's own structure shows (PictureDataWhole, CheckPngChunks); when the picture is
    // larger than PictureSizeAllowed lets (told by its header, before anything is decoded); and when it would take
    // too long to read (a JPEG's scans, a PNG's chunks, a decoding past its time allowance).
    // The file is read, never mapped: a PNG, BMP or GIF whole and once (a file larger than MaxPictureFileBytes is too
    // large, one whose length changes while it is read holds no picture), a JPEG a piece at a time as it is decoded
    // (it ends early when cut short). A file another program cuts short while it is read thus holds no picture, and
    // one cut after its bytes were taken is read as they were.
    bool LoadWithPlatformCodec(const QString& path, PictureRefusal* refusal = nullptr);
    // The same from a file open for reading, at its start.
    bool LoadWithPlatformCodec(QFile& file, PictureRefusal* refusal = nullptr);
    // Writes a PNG through a temporary file; throws VortelError when it cannot be written.
    void SaveAsPng(const QString& path) const { SaveWithPlatformCodec(path, "png"); }
    // The same with any encoder of the platform ("png", "jpeg", "bmp").
    void SaveWithPlatformCodec(const QString& path, const char* format) const;

    // A number that changes whenever the pixels or the size may have changed: equal keys mean equal content, so
    // caches of work derived from a picture can tell whether it is still valid.
    int64_t ContentKey() const { return image_.cacheKey(); }
    // The resolution carried with the picture (and written into files of formats that hold one), in dots a metre.
    int DotsPerMeterX() const { return image_.dotsPerMeterX(); }
    int DotsPerMeterY() const { return image_.dotsPerMeterY(); }
    void SetDotsPerMeter(int x, int y) {
        image_.setDotsPerMeterX(x);
        image_.setDotsPerMeterY(y);
    }
    // Take what another picture carries besides its pixels (its resolution and colour space), as a copy of it
    // would; the pixels stay. Nothing changes when they are the same already.
    void TakePropertiesOf(const Bitmap& other);

    // A picture over rows y0..y1-1 of this one's pixels (no copy), with its resolution: drawing on it draws here.
    // This picture must outlive it, keep its size meanwhile and own its pixels (Bits() was called), so that bands
    // made on several threads never detach it.
    Bitmap RowsOf(int y0, int y1);

    // The underlying image, always Format_RGBA8888 (or null when empty).
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    // Take over any image, converted to the picture format (in place when the image is not shared and its pixels
    // are 4 bytes), at one pixel a drawing unit (a reader gives a file named "name@2x" a device pixel ratio of 2, by
    // which drawing on it would be scaled).
    void SetImage(QImage image);

private:
    QImage image_;
};

// The size of the picture LoadWithPlatformCodec would make of a file, from its header alone (a GIF's logical screen,
// not its first frame); an invalid size when the file holds none of the formats it reads, or its header is damaged.
QSize PlatformPictureSize(const QString& path);

}  // namespace vortel
