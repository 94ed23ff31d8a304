#pragma once

// Small pictures and byte builders shared by the imaging tests.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QString>

#include "platform/bitmap.h"

using namespace vortel;

// A picture of the given pixels (AARRGGBB), row by row.
inline Bitmap MakePicture(int width, int height, std::initializer_list<TAlphaColor> pixels) {
    Bitmap b(width, height);
    int i = 0;
    for (TAlphaColor c : pixels) {
        b.SetPixel(i % width, i / width, c);
        ++i;
    }
    return b;
}

// A picture whose every pixel differs, alpha included.
inline Bitmap PatternPicture(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, (uint32_t(x * 37 + y * 11) & 0xFF) << 24 | uint32_t(x * 7 + y) << 16 |
                                 (uint32_t(y * 13 + x * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF));
    return b;
}

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

inline void Le16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
inline void Be16(QByteArray& out, uint32_t v) {
    out.append(char(v >> 8));
    out.append(char(v));
}
inline void Be32(QByteArray& out, uint32_t v) {
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}

inline void Le32(QByteArray& out, uint32_t v) {
    Le16(out, int(v & 0xFFFF));
    Le16(out, int(v >> 16));
}

// An 8-bit run-length BMP of width (at most 255) x height pixels with a palette of 256 greys: row y (the bottom row
// first) is one run of grey (16 y) mod 256 and an end-of-line code, then comes the end-of-bitmap code. `rows` rows
// only (the file cut short after them), no end code when `endCode` is false, and the compressed size in the header
// only when `withSize`.
inline QByteArray RleBmp(int width, int height, int rows = -1, bool endCode = true, bool withSize = true) {
    QByteArray codes;
    for (int y = 0; y < (rows < 0 ? height : rows); ++y) codes += Bytes({width, (y * 16) & 0xFF, 0, 0});
    if (endCode) codes += Bytes({0, 1});
    QByteArray out("BM");
    const int offBits = 14 + 40 + 256 * 4;
    Le32(out, uint32_t(offBits + codes.size()));
    Le32(out, 0);
    Le32(out, offBits);
    Le32(out, 40);
    Le32(out, uint32_t(width));
    Le32(out, uint32_t(height));
    Le16(out, 1);
    Le16(out, 8);
    Le32(out, 1);  // RLE8
    Le32(out, withSize ? uint32_t(codes.size()) : 0);
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, 256);
    Le32(out, 0);
    for (int i = 0; i < 256; ++i) out += Bytes({i, i, i, 0});
    return out + codes;
}

// The colour of pixel (x, y) (y counted from the top) of the pictures PlainBmp writes: for 8 bits a pixel, entry
// (x + 3 y) mod 256 of its palette.
inline TAlphaColor PlainBmpColour(int x, int y, int bits) {
    if (bits == 8) {
        const uint32_t i = uint32_t(x + 3 * y) & 0xFF;
        return 0xFF000000u | i << 16 | (255 - i) << 8 | ((i * 7) & 0xFF);
    }
    return 0xFF000000u | uint32_t(x * 9 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

// An uncompressed BMP of width x height pixels of PlainBmpColour at 8 (a palette of 256 colours), 24 or 32 bits a
// pixel, written byte by byte: rows stored from the top, the height negative in the header, when `topDown`; else
// from the bottom, as most files store them.
inline QByteArray PlainBmp(int width, int height, int bits, bool topDown) {
    const int stride = (width * bits + 31) / 32 * 4;
    const int palette = bits == 8 ? 256 * 4 : 0;
    const int offBits = 14 + 40 + palette;
    QByteArray out("BM");
    Le32(out, uint32_t(offBits + stride * height));
    Le32(out, 0);
    Le32(out, uint32_t(offBits));
    Le32(out, 40);
    Le32(out, uint32_t(width));
    Le32(out, uint32_t(topDown ? -height : height));
    Le16(out, 1);
    Le16(out, bits);
    Le32(out, 0);  // no compression
    Le32(out, uint32_t(stride * height));
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, bits == 8 ? 256 : 0);
    Le32(out, 0);
    for (int i = 0; i < palette / 4; ++i) {
        const TAlphaColor c = PlainBmpColour(i, 0, 8);
        out += Bytes({int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), 0});
    }
    for (int k = 0; k < height; ++k) {
        const int y = topDown ? k : height - 1 - k;
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row += char((x + 3 * y) & 0xFF);
                continue;
            }
            const TAlphaColor c = PlainBmpColour(x, y, bits);
            row += Bytes({int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)});
            if (bits == 32) row += char(0xFF);
        }
        out += row + QByteArray(stride - row.size(), '\0');
    }
    return out;
}

// PNG's CRC of a chunk's type and data.
inline uint32_t PngCrc(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        crc ^= uint8_t(b);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// One PNG chunk: its length, type (four letters), data and CRC.
inline QByteArray PngChunk(const char* type, const QByteArray& data = QByteArray()) {
    QByteArray out;
    Be32(out, uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    Be32(out, PngCrc(body));
    return out;
}

// A PNG with `count` copies of `chunk` written just before its IEND chunk (after its image data).
inline QByteArray PngWithChunksAtTheEnd(const QByteArray& png, const QByteArray& chunk, int count) {
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    QByteArray out;
    out.reserve(png.size() + chunk.size() * qsizetype(count));
    out += png.left(end);
    for (int k = 0; k < count; ++k) out += chunk;
    return out + png.mid(end);
}

// The same PNG with its image data cut into IDAT chunks of `bytes` bytes each (the last one the rest).
inline QByteArray PngWithIdatsOf(const QByteArray& png, int bytes) {
    QByteArray data, before, after;
    for (qsizetype pos = 8; pos + 12 <= png.size();) {
        const qsizetype length = qsizetype(uint8_t(png[pos])) << 24 | qsizetype(uint8_t(png[pos + 1])) << 16 |
                                 qsizetype(uint8_t(png[pos + 2])) << 8 | qsizetype(uint8_t(png[pos + 3]));
        const QByteArray chunk = png.mid(pos, length + 12);
        if (png.mid(pos + 4, 4) == "IDAT")
            data += png.mid(pos + 8, length);
        else
            (data.isEmpty() ? before : after) += chunk;
        pos += length + 12;
    }
    QByteArray out = png.left(8) + before;
    for (qsizetype k = 0; k < data.size(); k += bytes) out += PngChunk("IDAT", data.mid(k, bytes));
    return out + after;
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A GIF of 2 x 1 pixels, red then blue, written byte by byte (the platform reads GIF but cannot write it).
inline QByteArray TwoPixelGif() {
    return QByteArray("GIF89a", 6) +
           Bytes({2, 0, 1, 0, 0x80, 0, 0,                    // screen 2 x 1, a table of two colours
                  0xFF, 0, 0, 0, 0, 0xFF,                    // red, blue
                  0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,           // the image: at 0, 0, 2 x 1
                  2, 2, 0x44, 0x0A, 0,                       // LZW codes clear, 0, 1, end
                  0x3B});
}

// A GIF of width x height pixels whose colour indices (0..127, row by row) pick from a table of 128 colours (0xRRGGBB),
// written byte by byte: 8-bit LZW codes with a clear code before the table would grow past them, so that every code is
// one byte and no compressor is needed.
inline QByteArray GifOf(int width, int height, const std::vector<uint32_t>& colours, const std::vector<uint8_t>& indices) {
    QByteArray out("GIF89a", 6);
    Le16(out, width);
    Le16(out, height);
    out += Bytes({0x86, 0, 0});  // a global table of 128 colours
    for (int i = 0; i < 128; ++i) {
        const uint32_t c = i < int(colours.size()) ? colours[size_t(i)] : 0;
        out += Bytes({int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF});
    }
    out += Bytes({0x2C, 0, 0, 0, 0});
    Le16(out, width);
    Le16(out, height);
    out += Bytes({0, 7});  // no local table; 7-bit codes, 8 bits wide on the wire
    QByteArray codes = Bytes({128});
    int sinceClear = 0;
    for (uint8_t index : indices) {
        if (sinceClear == 126) {
            codes.append(char(128));
            sinceClear = 0;
        }
        codes.append(char(index & 0x7F));
        ++sinceClear;
    }
    codes.append(char(129));
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out.append(char(block.size()));
        out += block;
    }
    return out + Bytes({0, 0x3B});
}

// The platform codecs' allocation limit (in MB, 0 for none), which every picture reader follows, set for a scope.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes) : was_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(was_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int was_;
};
