#pragma once

// PNG files written byte by byte (zlib compresses the rows), for the tests of the PNG reader: every colour type and
// bit depth, a palette with transparency, Adam7 interlacing, and chunks of any kind placed before the image data.

#include <cstdint>
#include <functional>

#include <QByteArray>

#include <zlib.h>

#include "imaging/imaging_fixtures.h"

namespace vortel::test {

// What PngFile writes.
struct PngRecipe {
    int width = 13, height = 11;
    int depth = 8;  // bits a sample: 1, 2, 4, 8 or 16 as the colour type allows
    int colour = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;  // Adam7
    // Sample c of pixel (x, y), below 2^depth (a palette index for colour type 3).
    std::function<uint32_t(int x, int y, int c)> sample;
    QByteArray before;  // chunks written just before the image data (PLTE, tRNS, text, ...)
    int idatBytes = 0;  // the image data in chunks of this many bytes; 0 for one chunk
};

inline int PngChannels(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

// The rows of a picture (or of one of its Adam7 passes: the pixels x0 + k dx, y0 + l dy), each after filter byte 0.
inline QByteArray PngRows(const PngRecipe& r, int x0, int y0, int dx, int dy) {
    const int channels = PngChannels(r.colour);
    QByteArray rows;
    for (int y = y0; y < r.height; y += dy) {
        QByteArray row(1, '\0');
        uint32_t bits = 0;
        int count = 0;
        for (int x = x0; x < r.width; x += dx)
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = r.sample(x, y, c);
                if (r.depth == 16) {
                    row += char(v >> 8);
                    row += char(v & 0xFF);
                    continue;
                }
                bits = bits << r.depth | v;
                count += r.depth;
                if (count == 8) {
                    row += char(bits);
                    bits = 0;
                    count = 0;
                }
            }
        if (count > 0) row += char(bits << (8 - count));
        if (row.size() > 1) rows += row;
    }
    return rows;
}

inline QByteArray PngFile(const PngRecipe& r) {
    QByteArray header;
    Be32(header, uint32_t(r.width));
    Be32(header, uint32_t(r.height));
    header += char(r.depth);
    header += char(r.colour);
    header += QByteArray(2, '\0');
    header += char(r.interlaced ? 1 : 0);
    QByteArray raw;
    if (!r.interlaced) {
        raw = PngRows(r, 0, 0, 1, 1);
    } else {
        constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPasses) raw += PngRows(r, p[0], p[1], p[2], p[3]);
    }
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray data(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), 9);
    data.resize(qsizetype(size));
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + r.before;
    const qsizetype step = r.idatBytes > 0 ? r.idatBytes : data.size();
    for (qsizetype k = 0; k < data.size(); k += step) out += PngChunk("IDAT", data.mid(k, step));
    return out + PngChunk("IEND");
}

}  // namespace vortel::test
