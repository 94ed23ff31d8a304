/*
 * Reads and writes Photoshop documents. Reading goes through Reader, which takes big-endian
 * numbers and never passes the data the device holds beyond where it started. The header is
 * checked and the colour-mode, resource and layer sections are passed over. The row-length table
 * is read for PackBits rows, then the rows of the used channels are decoded into a white, opaque
 * picture. That picture replaces the caller's only once every row was read. Writing builds the
 * whole document in memory: a fixed header, one resolution resource, then a row-length table
 * filled in as each red, green and blue row is encoded.
 */
#include "imaging/psd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QFile>

#include "platform/errors.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

// Headers with more channels than this are refused, although at most four are ever read.
constexpr int kMaxChannels = 56;
constexpr int kMaxWrittenSide = 30000;
constexpr uint32_t kMaxFormatSide = 300000;
constexpr uint16_t kModeBitmap = 0, kModeGrey = 1, kModeRgb = 3;

// Big-endian reading from a device, every length checked against the data that is left.
class Reader {
public:
    // Positions count from the device's position at construction, and size_ is what lies beyond
    // it, or 0.
    explicit Reader(QIODevice& in)
        : in_(in), start_(in.pos()), size_(uint64_t(std::max<qint64>(in.size() - start_, 0))) {}

    uint64_t Pos() const { return pos_; }
    uint64_t Left() const { return size_ - pos_; }
    bool Skip(uint64_t n) {
        // The check comes before the seek, so an overlong length fails without moving. Because n
        // <= Left(), pos_ + n also stays within size_.
        if (n > Left() || !in_.seek(start_ + qint64(pos_ + n))) return false;
        pos_ += n;
        return true;
    }
    bool Read(void* dst, uint64_t n) {
        // A short read fails as well, and pos_ is left unchanged. Every caller gives up on false.
        if (n > Left() || in_.read(static_cast<char*>(dst), qint64(n)) != qint64(n)) return false;
        pos_ += n;
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        // Big-endian: bytes 0x01 0x2C give 300.
        v = uint16_t((b[0] << 8) | b[1]);
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
        return true;
    }

private:
    QIODevice& in_;
    qint64 start_;
    uint64_t size_;
    uint64_t pos_ = 0;
};

// Skips a section given by its 32-bit length.
bool SkipSection(Reader& r) {
    uint32_t length;
    return r.U32(length) && r.Skip(length);
}

bool PSDLoadHeader(Reader& r, TPSDFile& f) {
    uint8_t signature[4];
    uint16_t version;
    uint32_t height, width;
    uint8_t reserved[6];
    if (!r.Read(signature, 4) || std::memcmp(signature, "8BPS", 4) != 0 || !r.U16(version) || !r.Read(reserved, 6) ||
        !r.U16(f.Channels) || !r.U32(height) || !r.U32(width) || !r.U16(f.Depth) || !r.U16(f.ColorMode))
        return false;
    // Only the pairs CopyRow handles get through, so for instance a 16-bit RGB document is refused
    // here.
    const bool modeFits = (f.Depth == 1 && f.ColorMode == kModeBitmap) ||
                          (f.Depth == 8 && (f.ColorMode == kModeGrey || f.ColorMode == kModeRgb));
    // Sides past the format's own limit of 300000 pixels are no document at all.
    if (version != 1 || !modeFits || f.Channels < 1 || f.Channels > kMaxChannels || width < 1 || height < 1 ||
        width > kMaxFormatSide || height > kMaxFormatSide)
        return false;
    // Both sides are at most 300000, so they fit in int32_t.
    f.Height = int32_t(height);
    f.Width = int32_t(width);
    return true;
}

// PackBits: copies at most `outLength` bytes and reads at most `length`; a header of $80 is skipped.
void UnpackBits(const uint8_t* in, uint64_t length, uint8_t* out, int outLength) {
    uint64_t i = 0;
    int o = 0;
    while (i < length && o < outLength) {
        const uint8_t b = in[i++];
        if (b < 0x80) {
            // A literal of b + 1 bytes is cut to what is left of both input and output. For
            // example, b = 5 with 3 input bytes left copies 3. Then i moves past the end, which
            // ends the loop.
            const int n = std::min<uint64_t>({uint64_t(b) + 1, length - i, uint64_t(outLength - o)});
            std::memcpy(out + o, in + i, size_t(n));
            i += b + 1;
            o += n;
        } else if (b > 0x80) {
            // A run header that is the last byte has no value to repeat, so decoding stops.
            if (i >= length) break;
            const int n = std::min(257 - b, outLength - o);
            std::memset(out + o, in[i++], size_t(n));
            o += n;
        }
    }
}

// Puts one decoded row of channel `c` into picture row `dst`.
void CopyRow(const TPSDFile& f, int c, const uint8_t* row, uint8_t* dst) {
    switch (f.ColorMode) {
    case kModeBitmap:  // a set bit is black; alpha stays
        for (int x = 0; x < f.Width; ++x) {
            // Pixel x is bit 7 - (x & 7) of byte x / 8. For example, x = 10 is bit 5 of byte 1.
            const uint8_t v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
            dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = v;
        }
        break;
    case kModeGrey:
        if (c == 0) {
            for (int x = 0; x < f.Width; ++x) dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = row[x];
        } else if (c == 3) {
            for (int x = 0; x < f.Width; ++x) dst[4 * x + 3] = row[x];
        }
        break;
    default:
        // RGB channel c fills byte c of each 4-byte pixel. The writer takes its planes from the
        // same bytes, so a write followed by a read keeps the channels in place.
        for (int x = 0; x < f.Width; ++x) dst[4 * x + c] = row[x];
        break;
    }
}

void PutU16(QByteArray& out, uint32_t v) {
    out.append(char(v >> 8));
    out.append(char(v));
}
void PutU32(QByteArray& out, uint32_t v) {
    PutU16(out, v >> 16);
    PutU16(out, v);
}
void PutU16At(QByteArray& out, qsizetype pos, uint32_t v) {
    // Overwrites two bytes already appended. This is how the row-length table is filled after its
    // rows are encoded.
    out[pos] = char(v >> 8);
    out[pos + 1] = char(v);
}

}  // namespace

bool PSDLoadFromDevice(QIODevice& in, Bitmap& picture) {
    Reader r(in);
    TPSDFile f;
    // The size is checked before anything is allocated, so a header claiming huge sides costs no
    // memory.
    if (!PSDLoadHeader(r, f) || !PictureSizeAllowed(f.Width, f.Height)) return false;
    uint32_t colourModeLength;
    if (!r.U32(colourModeLength) || colourModeLength != 0) return false;
    // Image resources, then layers and masks: each is passed at its stated length.
    if (!SkipSection(r) || !SkipSection(r)) return false;
    uint16_t compression;
    // 0 is raw and 1 is PackBits; every other value is refused.
    if (!r.U16(compression) || compression > 1) return false;

    // Bytes per row, rounded up for 1-bit rows: 10 bitmap pixels take (10 + 7) / 8 = 2 bytes,
    // while 10 greyscale pixels take 10.
    const int rowLength = (f.Width * f.Depth + 7) / 8;
    const size_t rows = size_t(f.Channels) * size_t(f.Height);
    std::vector<uint32_t> lengths(rows, uint32_t(rowLength));
    if (compression == 1) {
        // The table holds a 16-bit length for every row of every channel, unused ones too. For
        // example, 5 channels of 1000 rows need 10000 bytes, and these are checked before the
        // vector is sized.
        if (r.Left() < rows * 2) return false;
        std::vector<uint8_t> table(rows * 2);
        if (!r.Read(table.data(), table.size())) return false;
        for (size_t i = 0; i < rows; ++i) lengths[i] = (uint32_t(table[2 * i]) << 8) | table[2 * i + 1];
    }
    // Channels 0..3 carry red, green, blue and alpha; a bitmap document has its one channel only. Their rows follow
    // one another and must all be in the data before the picture is made.
    const int used = f.ColorMode == kModeBitmap ? 1 : std::min<int>(f.Channels, 4);
    uint64_t needed = 0;
    // For example, 3 used channels of 100 raw rows of 300 bytes each need 90000 bytes left.
    for (size_t i = 0; i < size_t(used) * f.Height; ++i) needed += lengths[i];
    if (needed > r.Left()) return false;

    Bitmap layer(f.Width, f.Height);
    // Starts white and opaque, so alpha stays 255 unless a fourth channel is read, and a bitmap
    // document never touches it.
    layer.Clear(0xFFFFFFFFu);
    // A table entry is 16 bits, so 65535 bytes hold any compressed row. Raw rows are read straight
    // into `row`.
    std::vector<uint8_t> packed(compression == 1 ? 65535 : 0);
    std::vector<uint8_t> row(static_cast<size_t>(rowLength));
    for (int c = 0; c < used; ++c) {
        for (int y = 0; y < f.Height; ++y) {
            const uint32_t n = lengths[size_t(c) * f.Height + y];
            // The second and third planes of a greyscale document are passed over.
            if (f.ColorMode == kModeGrey && (c == 1 || c == 2)) {
                if (!r.Skip(n)) return false;
                continue;
            }
            // Cleared first so that a short compressed row leaves zeros in its tail rather than
            // the previous row's bytes.
            std::fill(row.begin(), row.end(), 0);
            if (compression == 0) {
                if (!r.Read(row.data(), n)) return false;
            } else {
                if (!r.Read(packed.data(), n)) return false;
                // Decoding stops at rowLength output bytes, whatever n is.
                UnpackBits(packed.data(), n, row.data(), rowLength);
            }
            CopyRow(f, c, row.data(), layer.ScanLine(y));
        }
    }
    // The caller's picture is replaced only here, after every used row was read.
    picture.Assign(layer);
    return true;
}

bool PSDReadSize(QIODevice& in, QSize& size) {
    Reader r(in);
    TPSDFile f;
    // Unlike a load, PictureSizeAllowed is not consulted, so a document too large to read still
    // reports its size.
    if (!PSDLoadHeader(r, f)) return false;
    size = QSize(f.Width, f.Height);
    return true;
}

bool PSDLoadFromBytes(QByteArrayView data, Bitmap& picture) {
    // fromRawData wraps the caller's bytes without copying them, and the buffer only reads.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PSDLoadFromDevice(buffer, picture);
}

void PSDCompressBytes(const uint8_t* row, int length, QByteArray& out) {
    int literalStart = 0, literalCount = 0;
    // Writes the pending literal as a header of count - 1 (0 to 127) followed by the bytes.
    const auto flush = [&]() {
        if (literalCount > 0) {
            out.append(char(literalCount - 1));
            out.append(reinterpret_cast<const char*>(row + literalStart), literalCount);
        }
        literalCount = 0;
    };
    int i = 0;
    while (i < length) {
        int n = 1;
        while (i + n < length && row[i + n] == row[i] && n < 128) ++n;
        // Runs shorter than 4 join the literal instead. Five equal bytes become header 257 - 5 =
        // 252 and the byte, which decodes back to 5 copies.
        if (n >= 4) {
            flush();
            out.append(char(257 - n));
            out.append(char(row[i]));
            i += n;
            literalStart = i;
        } else if (literalCount == 128) {
            flush();
            literalStart = i;
        } else {
            if (literalCount == 0) literalStart = i;
            ++literalCount;
            ++i;
        }
    }
    flush();
}

QByteArray PSDSaveToBytes(const Bitmap& picture) {
    // An empty picture counts as 0 x 0 and is refused below.
    const int width = picture.IsEmpty() ? 0 : picture.Width();
    const int height = picture.IsEmpty() ? 0 : picture.Height();
    if (width < 1 || height < 1 || width > kMaxWrittenSide || height > kMaxWrittenSide)
        throw VortelError("A PSD picture must be 1 to 30000 pixels a side; this one is " + std::to_string(width) +
                          " x " + std::to_string(height) + ".");
    QByteArray out;
    out.append("8BPS", 4);
    PutU16(out, 1);
    out.append(6, '\0');
    PutU16(out, 3);
    PutU32(out, uint32_t(height));
    PutU32(out, uint32_t(width));
    PutU16(out, 8);
    PutU16(out, kModeRgb);
    PutU32(out, 0);  // no colour-mode data

    // Image resources: one resolution block, 300 pixels per inch both ways.
    PutU32(out, 28);
    out.append("8BIM", 4);
    PutU16(out, 0x03ED);
    PutU16(out, 0);  // empty name, padded to an even length
    PutU32(out, 16);
    for (int axis = 0; axis < 2; ++axis) {
        // 300 in 16.16 fixed point.
        PutU32(out, 0x012C0000);
        PutU16(out, 1);
        PutU16(out, 1);
    }
    PutU32(out, 0);  // no layer and mask information

    PutU16(out, 1);  // PackBits
    const qsizetype table = out.size();
    // Reserves a 16-bit length for each row of the three planes, so a 100-row picture reserves 600
    // bytes.
    out.append(qsizetype(3) * height * 2, '\0');
    std::vector<uint8_t> plane(static_cast<size_t>(width));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = picture.ScanLine(y);
            // Takes byte c of each pixel, the same byte the reader fills for channel c.
            for (int x = 0; x < width; ++x) plane[size_t(x)] = src[4 * x + c];
            const qsizetype before = out.size();
            PSDCompressBytes(plane.data(), width, out);
            PutU16At(out, table + (qsizetype(c) * height + y) * 2, uint32_t(out.size() - before));
        }
    }
    return out;
}

bool PSDLoadFrmoFile(const QString& fileName, Bitmap& picture) {
    QFile file(fileName);
    OpenForReading(file);
    return PSDLoadFromDevice(file, picture);
}

bool PSDSaveToFile(const QString& fileName, const Bitmap& picture) {
    // A failure leaves by exception, so the function returns only true.
    SaveBytes(fileName, PSDSaveToBytes(picture));
    return true;
}

}  // namespace vortel
