#include "platform/picture_data.h"

#include <cstdint>
#include <cstring>

namespace vortel {

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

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
    constexpr uint32_t kRle8 = 1, kRle4 = 2;
    if (compression == kRle8 || compression == kRle4) return imageSize <= size - start;
    // Uncompressed rows (plain or with bit-field masks) are padded to 4 bytes.
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    return height == 0 || stride <= (size - start) / uint64_t(height);
}

// Marker segments from the start-of-image marker on; after each start-of-scan the entropy-coded data, in which a
// 0xFF byte is followed by 0x00 (a stuffed byte) or by a restart marker, runs to the next marker.
bool JpegWhole(const uint8_t* p, uint64_t size) {
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    uint64_t pos = 2;
    for (;;) {
        // Bytes between segments are not ours to judge (the codec reports them); the next marker is looked for.
        const void* ff = pos < size ? std::memchr(p + pos, 0xFF, size_t(size - pos)) : nullptr;
        if (ff == nullptr) return false;
        pos = uint64_t(static_cast<const uint8_t*>(ff) - p);
        while (pos + 1 < size && p[pos + 1] == 0xFF) ++pos;  // fill bytes
        if (pos + 1 >= size) return false;
        const uint8_t marker = p[pos + 1];
        pos += 2;
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (size - pos < 2) return false;
        const uint64_t length = Be16(p + pos);
        if (length < 2 || length > size - pos) return false;
        pos += length;
        if (marker != 0xDA) continue;
        for (;;) {  // the scan's data
            const void* next = pos < size ? std::memchr(p + pos, 0xFF, size_t(size - pos)) : nullptr;
            if (next == nullptr) return false;
            pos = uint64_t(static_cast<const uint8_t*>(next) - p);
            if (pos + 1 >= size) return false;
            const uint8_t b = p[pos + 1];
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
                pos += 2;
                continue;
            }
            break;  // a marker: the scan ends here
        }
    }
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
        case 0x2C:  // the first picture: descriptor, colour table, code size, then its data
            if (size - pos < 10) return false;
            pos += 10 + tableBytes(p[pos + 9]);
            if (pos >= size) return false;
            ++pos;
            return skipBlocks();
        default:  // the trailer, or bytes the codec judges itself
            return true;
        }
    }
    return false;
}

}  // namespace

bool PictureDataWhole(const QByteArray& format, QByteArrayView file) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const uint64_t size = uint64_t(file.size());
    if (format == "bmp") return BmpWhole(p, size);
    if (format == "jpeg" || format == "jpg") return JpegWhole(p, size);
    if (format == "gif") return GifWhole(p, size);
    return true;
}

}  // namespace vortel
