/*
 * Reads and writes 24- and 32-bit true-colour TGA pictures, raw (type 2) or run-length encoded
 * (type 10), converting between the file's B, G, R(, A) bytes and the picture's R, G, B, A memory
 * words. Reading first looks for the footer signature and extension area to fill the record's
 * author, name, date, background, aspect and gamma. ReadTgaLayout then checks the header against
 * the data size before any pixel memory is taken; CachedReader feeds pixels in large reads, and
 * RleDecoder carries a packet that runs past a row's end into the next row. Writing builds header,
 * rows from the top, extension area and footer in ChunkWriter, which hands them to the caller's
 * sink in pieces of about a megabyte.
 */
#include "imaging/tga.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QDate>
#include <QFile>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace vortel {

// Bgra32ToRgba and the memcpy loads treat the first byte in memory as the word's lowest byte; on
// another byte order the channels would land in the wrong places.
static_assert(std::endian::native == std::endian::little, "pixel swizzles assume a little-endian machine");

namespace {

// Byte sizes of the fixed header, footer and extension area; kTextField is the width of the author
// and image-name fields, one byte of which the writer keeps for a terminating zero.
constexpr int kHeaderSize = 18;
constexpr int kFooterSize = 26;
constexpr int kExtensionSize = 495;
constexpr int kTextField = 41;
constexpr char kSignature[] = "TRUEVISION-XFILE.";
// The largest value the 16-bit width and height fields can hold.
constexpr int kMaxTgaSide = 65535;

// Little-endian reads, independent of the machine's own order.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Only the low 16 bits of v are stored; for example 0x12345 becomes the bytes 0x45, 0x23.
void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

// Stops at the first zero or after maxLen bytes, so a field filled to the end without a zero
// yields all maxLen bytes.
QByteArray TextUpToNul(const uint8_t* p, int maxLen) {
    int n = 0;
    while (n < maxLen && p[n] != 0) ++n;
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

// Cut 8-bit text to at most `maxLen` bytes without splitting a UTF-8 sequence.
QByteArray CutText(const QByteArray& text, int maxLen) {
    // text[n] below is in range because maxLen is smaller than the size here.
    if (text.size() <= maxLen) return text;
    int n = maxLen;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
    return text.left(n);
}

// A stored pixel (B, G, R[, A]) as the picture's memory word (R, G, B, A).
inline uint32_t Bgra32ToRgba(uint32_t v) { return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16); }
// Bytes 1 and 3 (G and A) stay, bytes 0 and 2 swap: B=0A, G=14, R=1E, A=28 loads as 0x281E140A and
// becomes 0x280A141E, i.e. bytes 1E 14 0A 28.
inline uint32_t LoadPixel(const uint8_t* p, int bytes) {
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return Bgra32ToRgba(v);
    }
    // Three stored bytes B, G, R become R in the lowest byte, then G, then B, with alpha set to
    // 255.
    return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | 0xFF000000u;
}

void ConvertPixels(const uint8_t* src, uint32_t* dst, int count, int bytes) {
    if (bytes == 4) {
        for (int i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, src + 4 * i, 4);
            dst[i] = Bgra32ToRgba(v);
        }
    } else {
        for (int i = 0; i < count; ++i) dst[i] = LoadPixel(src + 3 * i, 3);
    }
}

// Fields sit at fixed offsets: author at 2, date at 367 to 377, image name at 379, background at
// 471 to 473, aspect and gamma as numerator and denominator pairs at 474 and 478. Fields that fail
// their checks leave the caller's defaults in place.
void ReadExtensionArea(const uint8_t* e, TTGAParamsVals& rec) {
    rec.fTGA_Author = TextUpToNul(e + 2, kTextField);
    rec.fTGA_ImageName = TextUpToNul(e + 379, kTextField);
    const int month = Le16(e + 367), day = Le16(e + 369), year = Le16(e + 371);
    const int hour = Le16(e + 373), minute = Le16(e + 375), second = Le16(e + 377);
    // A date is kept only when every part is in range and QDate accepts the day, so 31 February is
    // dropped.
    if (month > 0 && day > 0 && year > 0 && year < 2500 && month < 13 && day < 32 && hour < 24 && minute < 60 &&
        second < 60 && QDate::isValid(year, month, day))
        rec.fTGA_Date = TTGADateTime{year, month, day, hour, minute, second};
    rec.fTGA_Background = CreateRGB(e[471], e[472], e[473]);
    const uint16_t aspectNum = Le16(e + 474), aspectDen = Le16(e + 476);
    // A zero numerator or denominator means no ratio was stored.
    if (aspectNum != 0 && aspectDen != 0) rec.fTGA_AspectRatio = double(aspectNum) / aspectDen;
    const uint16_t gammaNum = Le16(e + 478), gammaDen = Le16(e + 480);
    if (gammaNum != 0 && gammaDen != 0) rec.fTGA_Gamma = double(gammaNum) / gammaDen;
}

// Pixel data read through a cache; rows and packets are taken from it whole.
class CachedReader {
public:
    // The cache is never larger than the pixel data itself, so a short file allocates only its own
    // size; left_ caps reads at `length`, so the reader never asks for bytes beyond the pixel
    // area.
    CachedReader(QIODevice& device, uint64_t length)
        : device_(device),
          left_(length),
          capacity_(size_t(std::min<uint64_t>(length, kCacheSize))),
          cache_(new uint8_t[capacity_]) {}

    // Makes at least n bytes readable at Data(); false when the data ends first, the bytes there
    // staying readable. A row of 16384 32-bit pixels fits the cache.
    bool Ensure(size_t n) {
        // Enough unread bytes are already cached.
        if (end_ - begin_ >= n) return true;
        // Moves the unread bytes to the front so the free space is all at the end.
        std::memmove(cache_.get(), cache_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        // Reads until n bytes are there or the cache is full; an n above the capacity fills the
        // cache and then fails at the final check.
        while (end_ < std::min(n, capacity_)) {
            const qint64 want = qint64(std::min<uint64_t>(capacity_ - end_, left_));
            const qint64 got = want > 0 ? device_.read(reinterpret_cast<char*>(cache_.get() + end_), want) : 0;
            // A read that returns nothing or an error ends the data, so later calls make no
            // further reads.
            if (got <= 0) {
                left_ = 0;
                break;
            }
            end_ += size_t(got);
            left_ -= uint64_t(got);
        }
        return end_ >= n;
    }
    const uint8_t* Data() const { return cache_.get() + begin_; }
    size_t Available() const { return end_ - begin_; }
    void Consume(size_t n) { begin_ += n; }

private:
    static constexpr size_t kCacheSize = size_t(1) << 20;

    QIODevice& device_;
    uint64_t left_;
    size_t capacity_;
    std::unique_ptr<uint8_t[]> cache_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

// Converts up to `count` whole pixels from the cache; returns how many were there.
int TakePixels(CachedReader& in, uint32_t* dst, int count, int bytes) {
    // When the data ends early only whole pixels are converted: 10 bytes left of 3-byte pixels
    // gives 3 pixels and leaves the last byte unconsumed.
    const int n = in.Ensure(size_t(count) * bytes) ? count : int(in.Available() / bytes);
    ConvertPixels(in.Data(), dst, n, bytes);
    in.Consume(size_t(n) * bytes);
    return n;
}

// Decodes type-10 packets; a packet may run on across row ends. Returns the pixels decoded into the
// row, fewer than the width only when the data ends first.
class RleDecoder {
public:
    RleDecoder(CachedReader& in, int bytes) : in_(in), bytes_(bytes) {}

    // A header byte gives a count in its low 7 bits plus one and a run flag in its high bit, so
    // 0x83 is a run of 4 copies of one pixel and 0x02 is 3 literal pixels.
    int DecodeRow(uint32_t* row, int width) {
        int x = 0;
        while (x < width) {
            int n;
            bool run;
            bool havePixel = false;
            // A run carried from the previous row reuses runPixel_ without reading; carried
            // literal pixels are read fresh from the stream.
            if (carried_ > 0) {
                n = carried_;
                run = carriedRun_;
                havePixel = run;
                carried_ = 0;
            } else {
                if (!in_.Ensure(1)) return x;
                const uint8_t h = *in_.Data();
                in_.Consume(1);
                n = (h & 0x7F) + 1;
                run = (h & 0x80) != 0;
            }
            // Width 3, x at 2 and a run of 4: one pixel goes in now and carried_ keeps 3 for the
            // next row.
            if (x + n > width) {
                carried_ = x + n - width;
                carriedRun_ = run;
                n = width - x;
            }
            if (run) {
                if (!havePixel) {
                    if (!in_.Ensure(size_t(bytes_))) return Stop(x);
                    runPixel_ = LoadPixel(in_.Data(), bytes_);
                    in_.Consume(size_t(bytes_));
                }
                std::fill(row + x, row + x + n, runPixel_);
            } else {
                const int taken = TakePixels(in_, row + x, n, bytes_);
                if (taken < n) return Stop(x + taken);
            }
            x += n;
        }
        return x;
    }

private:
    // Clears any carried packet so nothing from a failed row reaches a later call.
    int Stop(int decoded) {
        carried_ = 0;
        return decoded;
    }

    CachedReader& in_;
    int bytes_;
    int carried_ = 0;
    bool carriedRun_ = false;
    uint32_t runPixel_ = 0;
};

// Collects written bytes into pieces of about a megabyte for the sink, counting them.
class ChunkWriter {
public:
    explicit ChunkWriter(const TGAByteSink& sink) : sink_(sink) { buffer_.reserve(kChunk); }

    // Room for n more bytes, to be filled by the caller.
    uint8_t* Grow(size_t n) {
        // Flushes first when the addition would pass a megabyte; a single Grow larger than that
        // still goes into one piece.
        if (!buffer_.empty() && buffer_.size() + n > kChunk) Flush();
        buffer_.resize(buffer_.size() + n);
        written_ += n;
        // The pointer stays valid only until the next Grow, Put or Flush, since the vector may
        // reallocate or be cleared.
        return buffer_.data() + buffer_.size() - n;
    }
    void Put(const void* data, size_t n) {
        if (n > 0) std::memcpy(Grow(n), data, n);
    }
    void Flush() {
        if (!buffer_.empty()) sink_(reinterpret_cast<const char*>(buffer_.data()), qsizetype(buffer_.size()));
        buffer_.clear();
    }
    // Counts every byte handed out, flushed or not, so it is the offset of the next byte written.
    uint64_t Written() const { return written_; }

private:
    static constexpr size_t kChunk = size_t(1) << 20;
    const TGAByteSink& sink_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
};

// Run-length encodes one 24-bit row (B, G, R a pixel) into `out`, which has room for width x 9
// bytes; no packet crosses the row's end. Returns the length.
size_t TGACompress(const TRGB* px, int width, uint8_t* out) {
    uint8_t* o = out;
    int i = 0;
    // Two or more equal pixels, up to 128, become a run packet; otherwise literal pixels are
    // gathered up to the next equal pair.
    while (i < width) {
        int n = 1;
        while (i + n < width && EqualRGB(px[i + n], px[i]) && n < 128) ++n;
        if (n >= 2) {
            *o++ = uint8_t(0x80 | (n - 1));
            std::memcpy(o, &px[i], 3);
            o += 3;
            i += n;
            continue;
        }
        int k = i;
        n = 0;
        // Pixels A, B, C give k = 2 with n = 2; the row end then adds C, giving header 0x02 and 9
        // bytes. Pixels A, B, B give one literal A, then a run of two B.
        while (k != width - 1 && !EqualRGB(px[k], px[k + 1]) && n < 127) {
            ++k;
            ++n;
        }
        if (k == width - 1) {
            ++n;
            ++k;
        }
        *o++ = uint8_t(n - 1);
        std::memcpy(o, &px[i], size_t(3) * n);
        o += size_t(3) * n;
        i = k;
    }
    return size_t(o - out);
}

}  // namespace

// Only the three text fields are cleared; every other field keeps its value.
void TTGAParamsVals::ResetInfo() {
    fTGA_Descriptor.clear();
    fTGA_Author.clear();
    fTGA_ImageName.clear();
}

namespace {

// What the header says of the pixels, once it is accepted.
struct TgaLayout {
    int imageType = 0, width = 0, height = 0, bytes = 0, descriptor = 0;
    QByteArray id;
    // descriptor is header byte 17, whose bits give row and column order.
    uint64_t pixelStart = 0;  // from the start position
};

// Reads and checks the header: a type and depth this reader takes, an ID and colour map within the data, a size
// PictureSizeAllowed lets, and at least as much data as the pixels take. Nothing is allocated for the pixels here.
bool ReadTgaLayout(QIODevice& stream, qint64 start, uint64_t size, TgaLayout& out) {
    const auto readAt = [&](uint64_t offset, void* dst, qint64 n) {
        return stream.seek(start + qint64(offset)) && stream.read(static_cast<char*>(dst), n) == n;
    };
    uint8_t h[kHeaderSize];
    if (size < kHeaderSize || !readAt(0, h, kHeaderSize)) return false;
    const int idLength = h[0], colourMapType = h[1], imageType = h[2];
    const int colourMapLength = Le16(h + 5), colourMapEntryBits = h[7];
    const int width = Le16(h + 12), height = Le16(h + 14), depth = h[16];
    // Colour-mapped, grey and other depths are refused; only types 2 and 10 at 24 or 32 bits go
    // on.
    if ((imageType != 2 && imageType != 10) || (depth != 24 && depth != 32)) return false;

    uint64_t pos = kHeaderSize;
    QByteArray id(idLength, '\0');
    // size is at least 18 here, so the subtraction cannot wrap.
    if (size - pos < uint64_t(idLength) || !readAt(pos, id.data(), idLength)) return false;
    pos += idLength;
    if (colourMapType == 1) {
        // Entry bits round up to whole bytes: 15-bit entries take 2 bytes each.
        const uint64_t mapBytes = uint64_t(colourMapLength) * ((colourMapEntryBits + 7) / 8);
        if (size - pos < mapBytes) return false;
        pos += mapBytes;
    }
    if (!PictureSizeAllowed(width, height)) return false;
    const int bytes = depth / 8;
    const uint64_t pixels = uint64_t(width) * height;
    // The least data that can hold the pixels: raw rows, or run packets of 128 pixels each.
    const uint64_t least = imageType == 2 ? pixels * bytes : (pixels + 127) / 128 * (1 + bytes);
    if (size - pos < least) return false;
    out = TgaLayout{imageType, width, height, bytes, h[17], id, pos};
    return true;
}

}  // namespace

// Reads the header at the current position and leaves the stream 18 bytes further on; it checks no
// data beyond the header.
bool ReadTGASize(QIODevice& stream, QSize& size) {
    uint8_t h[kHeaderSize];
    if (stream.read(reinterpret_cast<char*>(h), kHeaderSize) != kHeaderSize) return false;
    const int imageType = h[2], width = Le16(h + 12), height = Le16(h + 14), depth = h[16];
    if ((imageType != 2 && imageType != 10) || (depth != 24 && depth != 32) || width == 0 || height == 0) return false;
    size = QSize(width, height);
    return true;
}

bool ReadTGAStream(QIODevice& stream, Bitmap& picture, TTGAParamsVals& rec) {
    const qint64 start = stream.pos();
    // Offsets below are measured from the position the stream was at on entry, and size is what
    // remains from there.
    const uint64_t size = uint64_t(std::max<qint64>(stream.size() - start, 0));
    const auto readAt = [&](uint64_t offset, void* dst, qint64 n) {
        return stream.seek(start + qint64(offset)) && stream.read(static_cast<char*>(dst), n) == n;
    };

    bool footer = false;
    uint8_t f[kFooterSize];
    if (size >= kFooterSize && readAt(size - kFooterSize, f, kFooterSize))
        footer = TextUpToNul(f + 8, 18) == kSignature;
    // Defaults set before the extension area is read remain wherever its fields are missing or
    // rejected: today's date at midnight, ratio 1.0, gamma 2.2.
    const QDate today = QDate::currentDate();
    rec.fTGA_Author.clear();
    rec.fTGA_ImageName.clear();
    rec.fTGA_Date = TTGADateTime{today.year(), today.month(), today.day(), 0, 0, 0};
    rec.fTGA_Background = TRGB{};
    rec.fTGA_AspectRatio = 1.0;
    rec.fTGA_Gamma = 2.2;
    // An extension area that does not lie wholly inside the file is ignored.
    const uint32_t extensionOffset = footer ? Le32(f) : 0;
    uint8_t e[kExtensionSize];
    if (extensionOffset != 0 && uint64_t(extensionOffset) + kExtensionSize <= size &&
        readAt(extensionOffset, e, kExtensionSize))
        ReadExtensionArea(e, rec);

    TgaLayout layout;
    if (!ReadTgaLayout(stream, start, size, layout) || !stream.seek(start + qint64(layout.pixelStart))) return false;
    const int width = layout.width, height = layout.height, bytes = layout.bytes;
    rec.fTGA_Descriptor = layout.id;
    rec.fTGA_Compressed = layout.imageType == 10;
    rec.fWidth = rec.fOriginalWidth = width;
    rec.fHeight = rec.fOriginalHeight = height;
    // Samples per pixel are 3 or 4, each of 8 bits.
    rec.fBitsPerSample = 8;
    rec.fSamplesPerPixel = bytes;

    // Every row is written below.
    QImage image(width, height, QImage::Format_RGBA8888);
    // Bad data makes the reader return false, but a failed allocation throws.
    if (image.isNull()) throw VortelError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                                          std::to_string(height) + " pixels.");
    // Bit 5 set means rows run from the top, otherwise from the bottom; bit 4 means pixels run
    // right to left and the row is reversed after decoding.
    const bool topFirst = (layout.descriptor & 0x20) != 0;
    const bool mirrored = (layout.descriptor & 0x10) != 0;
    CachedReader in(stream, size - layout.pixelStart);
    RleDecoder rle(in, bytes);
    for (int i = 0; i < height; ++i) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(topFirst ? i : height - 1 - i));
        const int decoded = layout.imageType == 2 ? TakePixels(in, row, width, bytes) : rle.DecodeRow(row, width);
        // Data that ends before the last pixel is a file cut short: it holds no picture.
        if (decoded < width) return false;
        if (mirrored) std::reverse(row, row + width);
    }
    picture.SetImage(std::move(image));
    return true;
}

bool ReadTGAStream(QByteArrayView data, Bitmap& picture, TTGAParamsVals& rec) {
    // fromRawData does not copy, so `data` must outlive this call.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadTGAStream(buffer, picture, rec);
}

void WriteTGAStream(const TGAByteSink& sink, const Bitmap& picture, TTGAParamsVals& rec) {
    // An empty picture writes a header of 0 x 0 and no rows.
    const int width = picture.IsEmpty() ? 0 : picture.Width();
    const int height = picture.IsEmpty() ? 0 : picture.Height();
    if (width > kMaxTgaSide || height > kMaxTgaSide)
        throw VortelError("A TGA picture can be at most 65535 x 65535 pixels; this one is " + std::to_string(width) +
                          " x " + std::to_string(height) + ".");
    // The caller's record is changed too: alpha turns compression off.
    if (rec.fAlphaUsed) rec.fTGA_Compressed = false;
    const bool alpha = rec.fAlphaUsed;
    const bool rle = !alpha && rec.fTGA_Compressed;
    const int bytes = alpha ? 4 : 3;
    ChunkWriter out(sink);

    // The ID is cut to 254 bytes so that it plus its terminating zero fits the one-byte length.
    const QByteArray id = rec.fTGA_Descriptor.left(254);
    uint8_t* header = out.Grow(kHeaderSize);
    std::memset(header, 0, kHeaderSize);
    header[0] = uint8_t(id.size() + 1);
    header[2] = rle ? 10 : 2;
    PutLe16(header + 12, uint32_t(width));
    PutLe16(header + 14, uint32_t(height));
    header[16] = uint8_t(bytes * 8);
    // 0x20 marks rows from the top; 0x28 also records 8 alpha bits.
    header[17] = alpha ? 0x28 : 0x20;
    out.Put(id.constData(), size_t(id.size()));
    // Writes the zero counted in the ID length.
    out.Put("", 1);

    // Rows from the top, pixels as B, G, R(, A).
    std::vector<TRGB> row(rle ? size_t(width) : 0);
    std::vector<uint8_t> packed(rle ? size_t(width) * 9 : 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = picture.ScanLine(y);
        if (alpha) {
            uint8_t* dst = out.Grow(size_t(width) * 4);
            for (int x = 0; x < width; ++x) {
                uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                // The swap is its own inverse, so the reading conversion serves here too.
                v = Bgra32ToRgba(v);  // the same swap turns R, G, B, A into B, G, R, A
                std::memcpy(dst + 4 * x, &v, 4);
            }
        } else if (!rle) {
            uint8_t* dst = out.Grow(size_t(width) * 3);
            for (int x = 0; x < width; ++x) {
                dst[3 * x] = src[4 * x + 2];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x];
            }
        } else {
            // Each TRGB value's three bytes are copied into the packets as they lie.
            for (int x = 0; x < width; ++x) row[size_t(x)] = CreateRGB(src[4 * x], src[4 * x + 1], src[4 * x + 2]);
            out.Put(packed.data(), TGACompress(row.data(), width, packed.data()));
        }
    }

    // The extension area's offset from the start of this output must fit the footer's 32-bit
    // field.
    const uint64_t extensionOffset = out.Written();
    if (extensionOffset > UINT32_MAX) throw VortelError("The TGA picture is too large to be written.");
    uint8_t* e = out.Grow(kExtensionSize);
    std::memset(e, 0, kExtensionSize);
    // The area opens with its own size, 495.
    PutLe16(e, kExtensionSize);
    // Cut to 40 bytes so a zero always ends the field.
    const QByteArray author = CutText(rec.fTGA_Author, kTextField - 1);
    std::memcpy(e + 2, author.constData(), size_t(author.size()));
    PutLe16(e + 367, uint32_t(rec.fTGA_Date.Month));
    PutLe16(e + 369, uint32_t(rec.fTGA_Date.Day));
    PutLe16(e + 371, uint32_t(rec.fTGA_Date.Year));
    PutLe16(e + 373, uint32_t(rec.fTGA_Date.Hour));
    PutLe16(e + 375, uint32_t(rec.fTGA_Date.Minute));
    PutLe16(e + 377, uint32_t(rec.fTGA_Date.Second));
    const QByteArray jobName = CutText(rec.fTGA_ImageName, kTextField - 1);
    std::memcpy(e + 379, jobName.constData(), size_t(jobName.size()));
    e[471] = rec.fTGA_Background.r;
    e[472] = rec.fTGA_Background.g;
    e[473] = rec.fTGA_Background.b;
    // Ratios as whole ten-thousandths, kept within the 16-bit field.
    const auto tenThousandths = [](double v) { return uint32_t(std::clamp<int64_t>(Trunc(v * 10000), 0, 65535)); };
    PutLe16(e + 474, tenThousandths(rec.fTGA_AspectRatio));
    PutLe16(e + 476, 10000);
    PutLe16(e + 478, tenThousandths(rec.fTGA_Gamma));
    PutLe16(e + 480, 10000);

    uint8_t* f = out.Grow(kFooterSize);
    std::memset(f, 0, kFooterSize);
    PutLe32(f, uint32_t(extensionOffset));
    // sizeof includes the terminating zero, so the 18 signature bytes end exactly at the footer's
    // last byte; the four bytes after the extension offset stay zero.
    std::memcpy(f + 8, kSignature, sizeof kSignature);
    out.Flush();
}

void WriteTGAStream(QByteArray& stream, const Bitmap& picture, TTGAParamsVals& rec) {
    // Appends to the array without clearing what it already holds.
    WriteTGAStream([&](const char* data, qsizetype size) { stream.append(data, size); }, picture, rec);
}

void TGALoadFromFile(const QString& fileName, Bitmap& picture, QString& author) {
    TTGAParamsVals rec;
    rec.ResetInfo();
    QFile file(fileName);
    OpenForReading(file);
    ReadTGAStream(file, picture, rec);
    // The author is read as UTF-8 and stays empty when the file has no extension area.
    author = QString::fromUtf8(rec.fTGA_Author);
}

// Compression is used exactly when there is no alpha; the whole picture passes through the sink
// before Commit.
void TGASaveToFile(const QString& fileName, const Bitmap& picture, const QString& author, bool hasAlpha) {
    TTGAParamsVals rec;
    rec.ResetInfo();
    rec.fTGA_Compressed = !hasAlpha;
    rec.fTGA_Author = author.toUtf8();
    rec.fAlphaUsed = hasAlpha;
    SaveFileStream file(fileName);
    WriteTGAStream([&](const char* data, qsizetype size) { file.Write(data, size); }, picture, rec);
    file.Commit();
}

}  // namespace vortel
