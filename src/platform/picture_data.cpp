#include "platform/picture_data.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <QImageReader>

#include <zlib.h>

namespace vortel {

namespace {

// The run-length compressions of a BMP's header.
constexpr uint32_t kRle8 = 1, kRle4 = 2;

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Whether run-length codes from `pos` on reach the picture's end within the file: its end-of-bitmap code, or the end
// of its last row (by end-of-line and delta codes). The codec leaves blank the rows it never reached.
bool RleReachesTheEnd(const uint8_t* p, uint64_t size, uint64_t pos, int64_t height, bool rle4) {
    int64_t row = 0;
    while (size - pos >= 2) {
        const uint8_t count = p[pos], code = p[pos + 1];
        pos += 2;
        if (count != 0) continue;  // a run of one value
        switch (code) {
        case 0:  // end of line
            if (++row >= height) return true;
            break;
        case 1:  // end of bitmap
            return true;
        case 2:  // a move right and down
            if (size - pos < 2) return false;
            row += p[pos + 1];
            pos += 2;
            if (row >= height) return true;
            break;
        default: {  // `code` pixels as they are, padded to a whole 16-bit word
            const uint64_t bytes = rle4 ? (uint64_t(code) + 1) / 2 : code;
            if ((bytes + 1) / 2 * 2 > size - pos) return false;
            pos += (bytes + 1) / 2 * 2;
            break;
        }
        }
    }
    return false;
}

bool BmpWhole(const uint8_t* p, uint64_t size) {
    constexpr uint64_t kFileHeader = 14;
    if (size < kFileHeader + 4) return false;
    const uint64_t offBits = Le32(p + 10), infoSize = Le32(p + 14);
    int64_t width, height;
    uint32_t bits, compression = 0, imageSize = 0;
    if (infoSize == 12) {  // the old core header: 16-bit sides, no compression
        if (size < kFileHeader + 12) return false;
        width = Le16(p + 18);
        height = Le16(p + 20);
        bits = Le16(p + 24);
    } else {
        if (infoSize < 40 || size < kFileHeader + 40) return false;
        width = int32_t(Le32(p + 18));
        height = int32_t(Le32(p + 22));  // negative: rows from the top
        bits = Le16(p + 28);
        compression = Le32(p + 30);
        imageSize = Le32(p + 34);
    }
    if (height < 0) height = -height;
    if (width < 0 || bits == 0 || bits > 64) return false;
    // The pixels start at the offset the file header gives, and never inside the headers.
    const uint64_t start = offBits > kFileHeader + infoSize ? offBits : kFileHeader + infoSize;
    if (start > size) return false;
    if (compression == kRle8 || compression == kRle4)
        return imageSize <= size - start && RleReachesTheEnd(p, size, start, height, compression == kRle4);
    // Uncompressed rows (plain or with bit-field masks) are padded to 4 bytes.
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    return height == 0 || stride <= (size - start) / uint64_t(height);
}

// Whether the LZW codes from `pos` on (the data sub-blocks of a GIF frame with that minimum code size) stand for at
// least `pixels` pixels before their end code or their last block. The strings' lengths are followed, never the
// strings themselves.
bool LzwCoversFrame(const uint8_t* p, uint64_t size, uint64_t pos, int minCodeSize, uint64_t pixels) {
    if (minCodeSize < 1 || minCodeSize > 11) return false;
    constexpr int kMaxCodes = 4096;
    uint16_t lengths[kMaxCodes];
    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) lengths[i] = 1;
    int width = minCodeSize + 1, next = clear + 2, previous = -1;
    uint64_t covered = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    uint64_t blockLeft = 0;
    while (covered < pixels) {
        while (bitCount < width) {
            if (blockLeft == 0) {
                if (pos >= size || p[pos] == 0) return false;  // the data ends
                blockLeft = p[pos++];
                if (blockLeft > size - pos) return false;
            }
            bits |= uint32_t(p[pos++]) << bitCount;
            bitCount += 8;
            --blockLeft;
        }
        const int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return false;
        if (previous < 0) {
            if (code >= clear) return false;  // a string the table does not hold yet
            covered += 1;
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= kMaxCodes)) return false;
        covered += code < next ? lengths[code] : lengths[previous] + 1;
        if (next < kMaxCodes) {
            lengths[next] = uint16_t(std::min(lengths[previous] + 1, kMaxCodes));
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        previous = code;
    }
    return true;
}

bool GifWhole(const uint8_t* p, uint64_t size) {
    constexpr uint64_t kScreen = 13;
    if (size < kScreen) return false;
    const auto tableBytes = [](uint8_t flags) { return flags & 0x80 ? uint64_t(3) << ((flags & 7) + 1) : 0; };
    uint64_t pos = kScreen + tableBytes(p[10]);
    // Data sub-blocks up to the empty one that ends them.
    const auto skipBlocks = [&]() {
        while (pos < size) {
            const uint8_t n = p[pos++];
            if (n == 0) return true;
            if (n > size - pos) return false;
            pos += n;
        }
        return false;
    };
    while (pos < size) {
        switch (p[pos]) {
        case 0x21:  // an extension: its label, then its blocks
            pos += 2;
            if (!skipBlocks()) return false;
            break;
        case 0x2C: {  // the first picture: descriptor, colour table, code size, then its data
            if (size - pos < 10) return false;
            const uint64_t pixels = uint64_t(Le16(p + pos + 5)) * Le16(p + pos + 7);
            pos += 10 + tableBytes(p[pos + 9]);
            if (pos >= size) return false;
            const int minCodeSize = p[pos++];
            const uint64_t data = pos;
            return skipBlocks() && LzwCoversFrame(p, size, data, minCodeSize, pixels);
        }
        default:  // the trailer, or bytes the codec judges itself
            return true;
        }
    }
    return false;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A PNG chunk's frame around its data: length, type, CRC.
constexpr uint64_t kPngChunkFrame = 12;

// One chunk of a PNG as the walk finds it, its frame whole within the file.
struct PngChunkAt {
    uint64_t pos;         // of its length, from the file's start
    uint64_t length;      // of its data
    const uint8_t* type;  // its type, then its data and CRC
    const uint8_t* data;
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

enum class PngWalk { End, Stopped, Damaged };

// Calls `visit` with each chunk from the signature on, IEND the last, until it returns false (Stopped). Damaged when a
// chunk's length is past 2^31 - 1 or its frame runs past the end of the file, or the file ends before IEND; End after
// IEND. Only the chunks' lengths and types are read, and no bytes after IEND.
template <class Visit>
PngWalk WalkPngChunks(QByteArrayView file, Visit&& visit) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const uint64_t size = uint64_t(file.size());
    constexpr uint64_t kSignature = 8, kMaxLength = 0x7FFFFFFF;
    for (uint64_t pos = kSignature;;) {
        if (pos > size || size - pos < kPngChunkFrame) return PngWalk::Damaged;
        const uint64_t length = Be32(p + pos);
        if (length > kMaxLength || length > size - pos - kPngChunkFrame) return PngWalk::Damaged;
        const PngChunkAt chunk{pos, length, p + pos + 4, p + pos + 8};
        if (!visit(chunk)) return PngWalk::Stopped;
        if (chunk.Is("IEND")) return PngWalk::End;
        pos += kPngChunkFrame + length;
    }
}

}  // namespace

bool PictureSizeAllowed(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    const int64_t limitMB = QImageReader::allocationLimit();
    return limitMB <= 0 || width * height * 4 <= (limitMB << 20);
}

int64_t MaxPictureFileBytes() {
    const int64_t limitMB = QImageReader::allocationLimit();
    int64_t pixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
    if (limitMB > 0) pixels = std::min(pixels, (limitMB << 20) / 4);
    return 8 * pixels + (int64_t(64) << 20);
}

QString RefusalWords(const PictureRefusal& refusal) {
    switch (refusal.kind) {
    case PictureRefusal::TooLarge:
        if (!refusal.size.isValid()) return QStringLiteral("is too large to read");
        return QStringLiteral("is too large to read (%1 x %2)").arg(refusal.size.width()).arg(refusal.size.height());
    case PictureRefusal::TooLong:
        return QStringLiteral("would take too long to read");
    case PictureRefusal::NoPicture:
        break;
    }
    return QStringLiteral("holds no picture that can be read");
}

PngChunks CheckPngChunks(QByteArrayView file) {
    uint64_t counted = 0, height = 0;
    bool inData = false, dataEnded = false;
    const PngWalk walk = WalkPngChunks(file, [&](const PngChunkAt& chunk) {
        if (chunk.Is("IEND")) return true;
        if (chunk.Is("IHDR") && height == 0 && chunk.length >= 8) height = Be32(chunk.data + 4);
        const bool data = chunk.Is("IDAT");
        dataEnded = dataEnded || (inData && !data);
        inData = inData || data;
        if (!dataEnded) ++counted;
        return true;
    });
    if (walk == PngWalk::Damaged) return PngChunks::Damaged;
    return counted > uint64_t(kMaxPngChunks) + 2 * height ? PngChunks::TooMany : PngChunks::Whole;
}

bool PngChunkCrcRight(QByteArrayView file, int64_t at) {
    bool right = true;
    WalkPngChunks(file, [&](const PngChunkAt& chunk) {
        if (uint64_t(at) >= chunk.pos + kPngChunkFrame + chunk.length) return true;
        if (uint64_t(at) >= chunk.pos)
            right = uint32_t(crc32(0, chunk.type, uInt(chunk.length + 4))) == Be32(chunk.data + chunk.length);
        return false;
    });
    return right;
}

QSize PngPictureSize(QByteArrayView file) {
    constexpr uint64_t kHeader = 13;
    QSize size;
    // The header chunk, after any chunks before it (which libpng skips as it does any chunk it does not know).
    WalkPngChunks(file, [&](const PngChunkAt& chunk) {
        if (chunk.Is("IHDR")) {
            if (chunk.length != kHeader) return false;
            const uint32_t width = Be32(chunk.data), height = Be32(chunk.data + 4);
            if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX) size = QSize(int(width), int(height));
            return false;
        }
        return !chunk.Is("IDAT");
    });
    return size;
}

PictureFormat PictureFormatOf(QByteArrayView head) {
    const auto starts = [&](const char* signature, qsizetype length) {
        return head.size() >= length && std::memcmp(head.data(), signature, size_t(length)) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
    if (starts("\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return PictureFormat::Gif;
    if (starts("BM", 2)) return PictureFormat::Bmp;
    return PictureFormat::None;
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return "png";
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::None: break;
    }
    return "";
}

QSize GifPictureSize(QByteArrayView file) {
    if (file.size() < 13) return QSize();
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const QSize screen(int(Le16(p + 6)), int(Le16(p + 8)));
    return screen.isEmpty() ? QSize() : screen;
}

bool BmpRunLength(QByteArrayView file) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    if (file.size() < 14 + 40 || Le32(p + 14) < 40) return false;
    const uint32_t compression = Le32(p + 30);
    return compression == kRle8 || compression == kRle4;
}

bool PictureDataWhole(PictureFormat format, QByteArrayView file) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const uint64_t size = uint64_t(file.size());
    if (format == PictureFormat::Bmp) return BmpWhole(p, size);
    if (format == PictureFormat::Gif) return GifWhole(p, size);
    return true;
}

}  // namespace vortel
