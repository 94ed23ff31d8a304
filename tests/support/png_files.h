#pragma once

// PNG files written byte by byte (zlib compresses the rows), for the tests and benchmarks of the PNG reader: every
// colour type and bit depth, a palette with transparency, Adam7 interlacing, each of the five row filters, chunks of
// any kind placed before the image data, and empty deflate blocks before or among the rows.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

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
    int filter = 0;  // of every row: 0 none, 1 sub, 2 up, 3 average, 4 Paeth
    int level = 9;  // of zlib's compression
    // Empty deflate blocks of dynamic codes (12 bytes each, a multiple of 8 of them) in the image data: `emptyBlocks`
    // of them before the first row, or after the rows of the first half of the picture's data when `emptyAmongRows`.
    int64_t emptyBlocks = 0;
    bool emptyAmongRows = false;
};

inline int PngChannels(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

// A row filtered as `filter` says (its filter byte first), given the row before it in its pass (empty for the first)
// and the bytes of a pixel (at least 1).
inline QByteArray PngFiltered(int filter, const QByteArray& row, const QByteArray& above, int pixelBytes) {
    QByteArray out(row.size() + 1, '\0');
    out[0] = char(filter);
    for (qsizetype i = 0; i < row.size(); ++i) {
        const int a = i >= pixelBytes ? uint8_t(row[i - pixelBytes]) : 0, b = above.isEmpty() ? 0 : uint8_t(above[i]),
                  c = i >= pixelBytes && !above.isEmpty() ? uint8_t(above[i - pixelBytes]) : 0;
        int predicted = 0;
        if (filter == 1) predicted = a;
        else if (filter == 2) predicted = b;
        else if (filter == 3) predicted = (a + b) / 2;
        else if (filter == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        out[i + 1] = char(uint8_t(row[i]) - predicted);
    }
    return out;
}

// The rows of a picture (or of one of its Adam7 passes: the pixels x0 + k dx, y0 + l dy), each after its filter byte.
inline QByteArray PngRows(const PngRecipe& r, int x0, int y0, int dx, int dy) {
    const int channels = PngChannels(r.colour);
    const int pixelBytes = std::max(1, channels * r.depth / 8);
    QByteArray rows, above;
    for (int y = y0; y < r.height; y += dy) {
        QByteArray row;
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
        if (row.isEmpty()) continue;
        rows += PngFiltered(r.filter, row, above, pixelBytes);
        above = row;
    }
    return rows;
}

// `count` empty deflate blocks (a multiple of 8, so that they end on a byte's boundary), each of dynamic codes: the
// code lengths' code (18, 0 and 1), 256 zero lengths in two runs, the end-of-block code of length 1 alone and no
// distance code, then the end of the block. zlib sets up its tables for each.
inline QByteArray EmptyDeflateBlocks(int64_t count) {
    QByteArray eight;
    uint32_t bits = 0;
    int used = 0;
    const auto put = [&](uint32_t value, int length) {
        bits |= value << used;
        used += length;
        for (; used >= 8; used -= 8, bits >>= 8) eight += char(bits & 0xFF);
    };
    for (int k = 0; k < 8; ++k) {
        put(0, 1);  // not the last block
        put(2, 2);  // dynamic codes
        put(0, 5);  // 257 literal and length codes
        put(0, 5);  // 1 distance code
        put(14, 4);  // 18 code length codes, in their order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14,
                     // 1
        for (const int length : {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) put(uint32_t(length), 3);
        put(0, 1);  // 18 (code 0): 138 zeros
        put(127, 7);
        put(0, 1);  // 118 zeros
        put(107, 7);
        put(3, 2);  // 1 (code 11): the end of block's length
        put(1, 2);  // 0 (code 10): no distance code
        put(0, 1);  // the end of the block
    }
    QByteArray out;
    out.reserve(qsizetype(count / 8) * eight.size());
    for (int64_t k = 0; k < count / 8; ++k) out += eight;
    return out;
}

// A deflate stream (set up with deflateInit2 by its maker) whose output is gathered in `data`.
struct DeflateSink {
    z_stream z{};
    QByteArray data;
    std::vector<Bytef> out = std::vector<Bytef>(size_t(1) << 20);

    ~DeflateSink() { deflateEnd(&z); }
    // Compresses `size` bytes at `in` with `flush` and keeps all that comes out: a call ends with room left in its
    // output only once it has taken all its input.
    void Feed(const void* in, size_t size, int flush) {
        z.next_in = static_cast<Bytef*>(const_cast<void*>(in));
        z.avail_in = uInt(size);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
};

// The image data of a picture's rows: zlib's stream, with the recipe's empty blocks where it puts them.
inline QByteArray PngData(const PngRecipe& r, const QByteArray& raw) {
    DeflateSink sink;
    deflateInit2(&sink.z, r.level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);  // raw deflate: the header and sum are ours
    QByteArray& data = sink.data;
    data = QByteArray("\x78\x01", 2);
    const qsizetype half = r.emptyAmongRows ? raw.size() / 2 : 0;
    if (half > 0) sink.Feed(raw.constData(), size_t(half), Z_SYNC_FLUSH);  // ends on a byte's boundary
    data += EmptyDeflateBlocks(r.emptyBlocks);
    sink.Feed(raw.constData() + half, size_t(raw.size() - half), Z_FINISH);
    const auto* rows = reinterpret_cast<const Bytef*>(raw.constData());
    const uLong sum = adler32(adler32(0, nullptr, 0), rows, uInt(raw.size()));
    Be32(data, uint32_t(sum));
    return data;
}

// The rows of the picture as the inflater gives them: each pass's rows in turn when interlaced.
inline QByteArray PngRaw(const PngRecipe& r) {
    if (!r.interlaced) return PngRows(r, 0, 0, 1, 1);
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& p : kPasses) raw += PngRows(r, p[0], p[1], p[2], p[3]);
    return raw;
}

// A picture of the kind, Paeth on every row (the costliest filter to undo), compressed as encoders do by default: of a
// smooth pattern of every sample (a few hundred KB at 8192 x 4096), or of the bytes `noise` gives (spread over 16-bit
// samples). A palette of every index the depth allows comes with a palette kind.
inline PngRecipe PaethRecipe(int width, int height, int colour, int depth, bool interlaced,
                             std::function<uint8_t(int x, int y, int c)> noise = nullptr) {
    PngRecipe r;
    r.width = width;
    r.height = height;
    r.colour = colour;
    r.depth = depth;
    r.interlaced = interlaced;
    r.filter = 4;
    r.level = 6;
    const uint32_t top = (1u << depth) - 1;
    if (noise) {
        r.sample = [top, noise](int x, int y, int c) { return uint32_t(noise(x, y, c)) * 257 % (top + 1); };
    } else {
        r.sample = [top, colour](int x, int y, int c) {
            return colour == 3 ? uint32_t(x / 64 + y / 64) % (top + 1) : uint32_t(x * (c + 1) + y * 3) / 8 % (top + 1);
        };
    }
    if (colour == 3) {
        QByteArray palette;
        for (uint32_t i = 0; i <= top; ++i) palette += Bytes({int(i & 0xFF), int(255 - (i & 0xFF)), int(i * 7 & 0xFF)});
        r.before = PngChunk("PLTE", palette);
    }
    return r;
}

inline QByteArray PngFile(const PngRecipe& r) {
    QByteArray header;
    Be32(header, uint32_t(r.width));
    Be32(header, uint32_t(r.height));
    header += char(r.depth);
    header += char(r.colour);
    header += QByteArray(2, '\0');
    header += char(r.interlaced ? 1 : 0);
    const QByteArray raw = PngRaw(r);
    const QByteArray data = PngData(r, raw);
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + r.before;
    const qsizetype step = r.idatBytes > 0 ? r.idatBytes : data.size();
    for (qsizetype k = 0; k < data.size(); k += step) out += PngChunk("IDAT", data.mid(k, step));
    return out + PngChunk("IEND");
}

}  // namespace vortel::test
