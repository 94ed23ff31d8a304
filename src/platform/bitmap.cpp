#include "platform/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include "platform/errors.h"
#include "platform/jpeg_codec.h"
#include "platform/picture_data.h"
#include "platform/png_codec.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

// Opened as every reader opens a file (OpenForReading): a named pipe or a device is never waited on.
bool OpenPicture(QFile& file) {
    try {
        OpenForReading(file);
        return true;
    } catch (const VortelError&) {
        return false;
    }
}

// A QImageReader for a file whose format its first bytes told, that reads it as that format alone.
void ReadAs(QImageReader& reader, PictureFormat format) {
    reader.setFormat(PictureFormatName(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
}

enum class BytesRead { Read, TooLarge, Failed };

// The bytes of an open picture file, read whole: never mapped, since a page of a map past the end of a file that
// another program cut short meanwhile kills the process. Too large past MaxPictureFileBytes (told by the file's size,
// before anything is read); failed when the file cannot be read or its length changed while it was read, so that
// what was read may be no file that was ever whole.
BytesRead ReadPictureBytes(QFile& file, QByteArray& bytes) {
    const qint64 told = file.size();
    if (told > MaxPictureFileBytes()) return BytesRead::TooLarge;
    try {
        bytes = ReadFileBytes(file, file.fileName(), MaxPictureFileBytes());
    } catch (const VortelError&) {
        return BytesRead::Failed;
    }
    return bytes.size() == told ? BytesRead::Read : BytesRead::Failed;
}

// The size of the picture Qt's codec makes of a BMP or GIF on the device, from its header; the position is kept.
QSize QtHeaderSize(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::Gif) return GifPictureSize(device.peek(13));
    const qint64 start = device.pos();
    QImageReader reader(&device);
    ReadAs(reader, format);
    QSize size = reader.size();
    // A BMP whose rows are stored from the top gives its height negative, as its header does.
    if (size.height() < 0 && size.height() > INT_MIN) size.setHeight(-size.height());
    device.seek(start);
    return size;
}

// The size of the picture the codec of `format` makes of the open file, from its header; the file's position is
// kept.
QSize HeaderSize(QFile& file, PictureFormat format) {
    const qint64 start = file.pos();
    QSize size;
    switch (format) {
    case PictureFormat::None:
        break;
    case PictureFormat::Jpeg:
        size = JpegPictureSize(file);
        break;
    case PictureFormat::Png: {
        // Encoders write the header chunk first: the file's first bytes tell the size, and only a file with chunks
        // before it is read whole.
        constexpr qint64 kHead = 4096;
        size = PngPictureSize(file.peek(kHead));
        QByteArray bytes;
        if (!size.isValid() && file.size() > kHead && ReadPictureBytes(file, bytes) == BytesRead::Read)
            size = PngPictureSize(bytes);
        break;
    }
    case PictureFormat::Bmp:
    case PictureFormat::Gif:
        size = QtHeaderSize(file, format);
        break;
    }
    file.seek(start);
    return size;
}

// Through Qt's codec of the format (BMP, GIF), from the file's bytes: the size from the header first, then the
// structure of the file, then the pixels. A null image, with why, when any of them fails.
QImage ReadWithQt(QByteArray& bytes, PictureFormat format, PictureRefusal& refusal) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QtHeaderSize(buffer, format);
    if (!size.isValid()) return QImage();
    if (!PictureSizeAllowed(size.width(), size.height())) {
        refusal = {PictureRefusal::TooLarge, size};
        return QImage();
    }
    if (!PictureDataWhole(format, bytes)) return QImage();
    QImageReader reader(&buffer);
    ReadAs(reader, format);
    QImage image;
    if (format == PictureFormat::Bmp && BmpRunLength(bytes)) {
        // Run-length codes may skip pixels (a move, an early end of line or of the picture), which the codec leaves as
        // it finds them in the picture it is given: they are colour 0, not whatever the memory held.
        image = QImage(size, QImage::Format_Indexed8);
        if (image.isNull()) return QImage();
        image.fill(0);
    }
    if (!reader.read(&image)) return QImage();
    return image;
}

}  // namespace

QSize PlatformPictureSize(const QString& path) {
    QFile file(path);
    if (!OpenPicture(file)) return QSize();
    return HeaderSize(file, PictureFormatOf(file.peek(kPictureSignatureLength)));
}

Bitmap::Bitmap(int width, int height) { SetSize(width, height); }

void Bitmap::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    if (!image_.isNull() && image_.width() == width && image_.height() == height) return;
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) throw VortelError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                                          std::to_string(height) + " pixels.");
    image.fill(0);
    image_ = std::move(image);
}

void Bitmap::FillRect(int x, int y, int width, int height, TAlphaColor color) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, Width()), bottom = std::min(y + height, Height());
    if (left >= right || top >= bottom) return;
    const uint32_t word = PixelWord(color);
    for (int row = top; row < bottom; ++row) {
        auto* p = reinterpret_cast<uint32_t*>(image_.scanLine(row));
        std::fill(p + left, p + right, word);
    }
}

void Bitmap::CopyRect(const Bitmap& source, int sx, int sy, int width, int height, int dx, int dy) {
    // Clip against the source, then against this picture, moving both corners together.
    const auto clip = [&](int& s, int& d, int& n, int sLimit, int dLimit) {
        if (s < 0) { n += s; d -= s; s = 0; }
        if (d < 0) { n += d; s -= d; d = 0; }
        n = std::min({n, sLimit - s, dLimit - d});
    };
    clip(sx, dx, width, source.Width(), Width());
    clip(sy, dy, height, source.Height(), Height());
    if (width <= 0 || height <= 0) return;
    const uint8_t* from = source.Bits();
    const int fromPitch = source.Pitch();
    uint8_t* to = Bits();
    const int toPitch = Pitch();
    for (int y = 0; y < height; ++y)
        std::memcpy(to + std::size_t(dy + y) * toPitch + 4 * dx, from + std::size_t(sy + y) * fromPitch + 4 * sx,
                    std::size_t(width) * 4);
}

uint8_t* Bitmap::Bits() { return image_.isNull() ? nullptr : image_.bits(); }

uint8_t* Bitmap::ScanLine(int y) { return image_.scanLine(y); }

TAlphaColor Bitmap::Pixel(int x, int y) const {
    const uint8_t* p = image_.constScanLine(y) + 4 * x;
    return (TAlphaColor(p[3]) << 24) | (TAlphaColor(p[0]) << 16) | (TAlphaColor(p[1]) << 8) | p[2];
}

void Bitmap::SetPixel(int x, int y, TAlphaColor c) {
    uint8_t* p = image_.scanLine(y) + 4 * x;
    p[0] = uint8_t(c >> 16);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c);
    p[3] = uint8_t(c >> 24);
}

Bitmap Bitmap::RowsOf(int y0, int y1) {
    Bitmap band;
    if (image_.isNull() || y0 < 0 || y1 > Height() || y0 >= y1) return band;
    QImage rows(const_cast<uchar*>(image_.constScanLine(y0)), Width(), y1 - y0, image_.bytesPerLine(), QImage::Format_RGBA8888);
    rows.setDotsPerMeterX(image_.dotsPerMeterX());
    rows.setDotsPerMeterY(image_.dotsPerMeterY());
    band.image_ = std::move(rows);  // the band's only holder: drawing on it does not detach into a copy
    return band;
}

void Bitmap::SetImage(QImage image) {
    if (image.isNull()) {
        image_ = QImage();
        return;
    }
    // In place where the image is this call's alone and its pixels keep their size (a decoded RGB32 or ARGB32
    // picture), so that a large picture is not held twice.
    image.convertTo(QImage::Format_RGBA8888);
    image.setDevicePixelRatio(1);
    image_ = std::move(image);
}

void Bitmap::TakePropertiesOf(const Bitmap& other) {
    if (image_.isNull() || other.image_.isNull()) return;
    // Each setter leaves the image alone when the value is the same.
    image_.setDotsPerMeterX(other.image_.dotsPerMeterX());
    image_.setDotsPerMeterY(other.image_.dotsPerMeterY());
    image_.setColorSpace(other.image_.colorSpace());
}

bool Bitmap::LoadWithPlatformCodec(const QString& path, PictureRefusal* refusal) {
    QFile file(path);
    if (!OpenPicture(file)) {
        if (refusal != nullptr) *refusal = PictureRefusal();
        return false;
    }
    return LoadWithPlatformCodec(file, refusal);
}

bool Bitmap::LoadWithPlatformCodec(QFile& file, PictureRefusal* refusal) {
    PictureRefusal why;
    const auto refuse = [&] {
        if (refusal != nullptr) *refusal = why;
        return false;
    };
    // The format the file's content names, whatever its name says.
    const PictureFormat format = PictureFormatOf(file.peek(kPictureSignatureLength));
    if (format == PictureFormat::None) return refuse();
    QImage image;
    if (format == PictureFormat::Jpeg) {
        image = ReadJpeg(file, &why);  // read a piece at a time as it is decoded
    } else {
        // Read once: the bytes checked are the bytes decoded, whatever happens to the file meanwhile.
        QByteArray bytes;
        switch (ReadPictureBytes(file, bytes)) {
        case BytesRead::TooLarge:
            // The size is told where it is what stands in the way; a small picture followed by hundreds of megabytes
            // is refused for the file's length alone.
            if (const QSize size = HeaderSize(file, format); size.isValid())
                why = {PictureRefusal::TooLarge, PictureSizeAllowed(size.width(), size.height()) ? QSize() : size};
            return refuse();
        case BytesRead::Failed:
            return refuse();
        case BytesRead::Read:
            break;
        }
        image = format == PictureFormat::Png ? ReadPng(bytes, &why) : ReadWithQt(bytes, format, why);
    }
    if (image.isNull()) return refuse();
    if (!PictureSizeAllowed(image.width(), image.height())) {
        why = {PictureRefusal::TooLarge, image.size()};
        return refuse();
    }
    SetImage(std::move(image));
    return true;
}

void Bitmap::SaveWithPlatformCodec(const QString& path, const char* format) const {
    // Encoded in memory first, then written as every file is, so that a short write reports what happened.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image_))
        throw VortelError("Cannot write file \"" + path.toStdString() + "\". " + writer.errorString().toStdString());
    SaveBytes(path, bytes);
}

}  // namespace vortel
