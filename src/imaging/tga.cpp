#include "imaging/tga.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <QDate>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

static_assert(std::endian::native == std::endian::little, "pixel swizzles assume a little-endian machine");

namespace {

constexpr int kHeaderSize = 18;
constexpr int kFooterSize = 26;
constexpr int kExtensionSize = 495;
constexpr int kTextField = 41;
constexpr char kSignature[] = "TRUEVISION-XFILE.";
constexpr int kMaxTgaSide = 65535;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

QByteArray TextUpToNul(const uint8_t* p, int maxLen) {
    int n = 0;
    while (n < maxLen && p[n] != 0) ++n;
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

// Cut 8-bit text to at most `maxLen` bytes without splitting a UTF-8 sequence.
QByteArray CutText(const QByteArray& text, int maxLen) {
    if (text.size() <= maxLen) return text;
    int n = maxLen;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
    return text.left(n);
}

// A stored pixel (B, G, R[, A]) as the picture's memory word (R, G, B, A).
inline uint32_t Bgra32ToRgba(uint32_t v) { return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16); }
inline uint32_t LoadPixel(const uint8_t* p, int bytes) {
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return Bgra32ToRgba(v);
    }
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

void ReadExtensionArea(const uint8_t* e, TTGAParamsVals& rec) {
    rec.fTGA_Author = TextUpToNul(e + 2, kTextField);
    rec.fTGA_ImageName = TextUpToNul(e + 379, kTextField);
    const int month = Le16(e + 367), day = Le16(e + 369), year = Le16(e + 371);
    const int hour = Le16(e + 373), minute = Le16(e + 375), second = Le16(e + 377);
    if (month > 0 && day > 0 && year > 0 && year < 2500 && month < 13 && day < 32 && hour < 24 && minute < 60 &&
        second < 60 && QDate::isValid(year, month, day))
        rec.fTGA_Date = TTGADateTime{year, month, day, hour, minute, second};
    rec.fTGA_Background = CreateRGB(e[471], e[472], e[473]);
    const uint16_t aspectNum = Le16(e + 474), aspectDen = Le16(e + 476);
    if (aspectNum != 0 && aspectDen != 0) rec.fTGA_AspectRatio = double(aspectNum) / aspectDen;
    const uint16_t gammaNum = Le16(e + 478), gammaDen = Le16(e + 480);
    if (gammaNum != 0 && gammaDen != 0) rec.fTGA_Gamma = double(gammaNum) / gammaDen;
}

// Decodes type-10 packets; a packet may run on across row ends. Returns false when the data ends
// before the row is complete (the pixels decoded so far stay in the row).
class RleDecoder {
public:
    RleDecoder(const uint8_t* p, const uint8_t* end, int bytes) : p_(p), end_(end), bytes_(bytes) {}

    bool DecodeRow(uint32_t* row, int width) {
        int x = 0;
        while (x < width) {
            int n;
            bool run;
            bool havePixel = false;
            if (carried_ > 0) {
                n = carried_;
                run = carriedRun_;
                havePixel = run;
                carried_ = 0;
            } else {
                if (p_ >= end_) return false;
                const uint8_t h = *p_++;
                n = (h & 0x7F) + 1;
                run = (h & 0x80) != 0;
            }
            if (x + n > width) {
                carried_ = x + n - width;
                carriedRun_ = run;
                n = width - x;
            }
            if (run) {
                if (!havePixel) {
                    if (end_ - p_ < bytes_) return Stop();
                    runPixel_ = LoadPixel(p_, bytes_);
                    p_ += bytes_;
                }
                std::fill(row + x, row + x + n, runPixel_);
            } else {
                const int available = int(std::min<ptrdiff_t>(n, (end_ - p_) / bytes_));
                ConvertPixels(p_, row + x, available, bytes_);
                p_ += ptrdiff_t(available) * bytes_;
                if (available < n) return Stop();
            }
            x += n;
        }
        return true;
    }

private:
    bool Stop() {
        carried_ = 0;
        return false;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    int bytes_;
    int carried_ = 0;
    bool carriedRun_ = false;
    uint32_t runPixel_ = 0;
};

// Run-length encodes one 24-bit row (B, G, R a pixel); no packet crosses the row's end.
void TGACompress(const TRGB* px, int width, QByteArray& out) {
    int i = 0;
    while (i < width) {
        int n = 1;
        while (i + n < width && EqualRGB(px[i + n], px[i]) && n < 128) ++n;
        if (n >= 2) {
            out.append(char(0x80 | (n - 1)));
            out.append(reinterpret_cast<const char*>(&px[i]), 3);
            i += n;
            continue;
        }
        int k = i;
        n = 0;
        while (k != width - 1 && !EqualRGB(px[k], px[k + 1]) && n < 127) {
            ++k;
            ++n;
        }
        if (k == width - 1) {
            ++n;
            ++k;
        }
        out.append(char(n - 1));
        out.append(reinterpret_cast<const char*>(&px[i]), qsizetype(3) * n);
        i = k;
    }
}

}  // namespace

TRGB CreateRGB(uint8_t r, uint8_t g, uint8_t b) { return TRGB{b, g, r}; }

bool EqualRGB(const TRGB& a, const TRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

void TTGAParamsVals::ResetInfo() {
    fTGA_Descriptor.clear();
    fTGA_Author.clear();
    fTGA_ImageName.clear();
}

bool ReadTGAStream(QByteArrayView stream, Bitmap& picture, TTGAParamsVals& rec) {
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    const uint64_t size = uint64_t(stream.size());
    const uint8_t* end = data + size;

    bool footer = false;
    uint32_t extensionOffset = 0;
    if (size >= kFooterSize) {
        const uint8_t* f = end - kFooterSize;
        footer = TextUpToNul(f + 8, 18) == kSignature;
        extensionOffset = Le32(f);
    }
    const QDate today = QDate::currentDate();
    rec.fTGA_Author.clear();
    rec.fTGA_ImageName.clear();
    rec.fTGA_Date = TTGADateTime{today.year(), today.month(), today.day(), 0, 0, 0};
    rec.fTGA_Background = TRGB{};
    rec.fTGA_AspectRatio = 1.0;
    rec.fTGA_Gamma = 2.2;
    // An extension area that does not lie wholly inside the file is ignored.
    if (footer && extensionOffset != 0 && uint64_t(extensionOffset) + kExtensionSize <= size)
        ReadExtensionArea(data + extensionOffset, rec);

    if (size < kHeaderSize) return false;
    const uint8_t* h = data;
    const int idLength = h[0], colourMapType = h[1], imageType = h[2];
    const int colourMapLength = Le16(h + 5), colourMapEntryBits = h[7];
    const int width = Le16(h + 12), height = Le16(h + 14), depth = h[16], descriptor = h[17];
    if ((imageType != 2 && imageType != 10) || (depth != 24 && depth != 32)) return false;

    uint64_t pos = kHeaderSize;
    if (size - pos < uint64_t(idLength)) return false;
    const QByteArray id(reinterpret_cast<const char*>(data + pos), idLength);
    pos += idLength;
    if (colourMapType == 1) {
        const uint64_t mapBytes = uint64_t(colourMapLength) * ((colourMapEntryBits + 7) / 8);
        if (size - pos < mapBytes) return false;
        pos += mapBytes;
    }
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    const int bytes = depth / 8;
    const uint64_t pixels = uint64_t(width) * height;
    // The least data that can hold the pixels: raw rows, or run packets of 128 pixels each.
    const uint64_t least = imageType == 2 ? pixels * bytes : (pixels + 127) / 128 * (1 + bytes);
    if (size - pos < least) return false;

    rec.fTGA_Descriptor = id;
    rec.fTGA_Compressed = imageType == 10;
    rec.fWidth = rec.fOriginalWidth = width;
    rec.fHeight = rec.fOriginalHeight = height;
    rec.fBitsPerSample = 8;
    rec.fSamplesPerPixel = bytes;

    Bitmap out(width, height);
    const bool topFirst = (descriptor & 0x20) != 0;
    const bool mirrored = (descriptor & 0x10) != 0;
    const uint8_t* p = data + pos;
    RleDecoder rle(p, end, bytes);
    for (int i = 0; i < height; ++i) {
        auto* row = reinterpret_cast<uint32_t*>(out.ScanLine(topFirst ? i : height - 1 - i));
        bool complete = true;
        if (imageType == 2) {
            ConvertPixels(p, row, width, bytes);
            p += ptrdiff_t(width) * bytes;
        } else {
            complete = rle.DecodeRow(row, width);
        }
        if (mirrored) std::reverse(row, row + width);
        if (!complete) break;
    }
    picture.Assign(out);
    return true;
}

void WriteTGAStream(QByteArray& stream, const Bitmap& picture, TTGAParamsVals& rec) {
    const qsizetype start = stream.size();
    const int width = picture.IsEmpty() ? 0 : picture.Width();
    const int height = picture.IsEmpty() ? 0 : picture.Height();
    if (width > kMaxTgaSide || height > kMaxTgaSide)
        throw VortelError("A TGA picture can be at most 65535 x 65535 pixels; this one is " + std::to_string(width) +
                          " x " + std::to_string(height) + ".");
    if (rec.fAlphaUsed) rec.fTGA_Compressed = false;
    const bool alpha = rec.fAlphaUsed;
    const bool rle = !alpha && rec.fTGA_Compressed;
    const int bytes = alpha ? 4 : 3;

    const QByteArray id = rec.fTGA_Descriptor.left(254);
    uint8_t header[kHeaderSize] = {};
    header[0] = uint8_t(id.size() + 1);
    header[2] = rle ? 10 : 2;
    PutLe16(header + 12, uint32_t(width));
    PutLe16(header + 14, uint32_t(height));
    header[16] = uint8_t(bytes * 8);
    header[17] = alpha ? 0x28 : 0x20;
    stream.append(reinterpret_cast<const char*>(header), kHeaderSize);
    stream.append(id);
    stream.append('\0');

    if (!rle) {
        // Every row leaves as one block of B, G, R(, A) pixels, top row first.
        const qsizetype rowBytes = qsizetype(width) * bytes;
        const qsizetype body = stream.size();
        stream.resize(body + rowBytes * height);
        auto* dst = reinterpret_cast<uint8_t*>(stream.data()) + body;
        for (int y = 0; y < height; ++y, dst += rowBytes) {
            const uint8_t* src = picture.ScanLine(y);
            if (alpha) {
                for (int x = 0; x < width; ++x) {
                    uint32_t v;
                    std::memcpy(&v, src + 4 * x, 4);
                    v = Bgra32ToRgba(v);  // the same swap turns R, G, B, A into B, G, R, A
                    std::memcpy(dst + 4 * x, &v, 4);
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    dst[3 * x] = src[4 * x + 2];
                    dst[3 * x + 1] = src[4 * x + 1];
                    dst[3 * x + 2] = src[4 * x];
                }
            }
        }
    } else {
        std::vector<TRGB> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = picture.ScanLine(y);
            for (int x = 0; x < width; ++x) row[size_t(x)] = CreateRGB(src[4 * x], src[4 * x + 1], src[4 * x + 2]);
            TGACompress(row.data(), width, stream);
        }
    }

    const qsizetype extensionOffset = stream.size() - start;
    if (extensionOffset > qsizetype(UINT32_MAX)) throw VortelError("The TGA picture is too large to be written.");

    uint8_t e[kExtensionSize] = {};
    PutLe16(e, kExtensionSize);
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
    stream.append(reinterpret_cast<const char*>(e), kExtensionSize);

    uint8_t f[kFooterSize] = {};
    PutLe32(f, uint32_t(extensionOffset));
    std::memcpy(f + 8, kSignature, sizeof kSignature);
    stream.append(reinterpret_cast<const char*>(f), kFooterSize);
}

void TGALoadFromFile(const QString& fileName, Bitmap& picture, QString& author) {
    TTGAParamsVals rec;
    rec.ResetInfo();
    const QByteArray bytes = ReadFileBytes(fileName);
    ReadTGAStream(bytes, picture, rec);
    author = QString::fromUtf8(rec.fTGA_Author);
}

void TGASaveToFile(const QString& fileName, const Bitmap& picture, const QString& author, bool hasAlpha) {
    TTGAParamsVals rec;
    rec.ResetInfo();
    rec.fTGA_Compressed = !hasAlpha;
    rec.fTGA_Author = author.toUtf8();
    rec.fAlphaUsed = hasAlpha;
    QByteArray bytes;
    WriteTGAStream(bytes, picture, rec);
    SaveBytes(fileName, bytes);
}
