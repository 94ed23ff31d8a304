// Peak memory and time of reading large or hostile picture files on each road. First as sculpt maps (CSLoadFromBitmap,
// as File > Open reads every picture): a 16384 x 16384 run-length TGA, a 16384 x 16384 PackBits PSD, 16384 x 16384
// PNG, BMP and JPEG files, a 64 MB BMP, and a 4096 x 64 sculpt map that is read. The peak resident size is reset before
// each read (/proc/self/clear_refs), so `peak_MB` is the process's peak during the read alone and `rise_MB` what the
// read added to the memory already there.
//   build-rel/bench/vortel_bench --benchmark_filter=SculptMapOpenPeak

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <random>
#include <zlib.h>

#include "engine/grid_setup.h"
#include "engine/sculpt_grid.h"
#include "engine/texture_pictures.h"
#include "fileio/sculpt_map.h"
#include "fileio/texture_files.h"
#include "imaging/imaging_fixtures.h"
#include "imaging/tga.h"
#include "platform/decode_allowance.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"
#include "process_status.h"
#include "support/jpeg_files.h"
#include "support/png_files.h"

using namespace vortel;

namespace {

void Put16Le(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put16Be(std::string& out, uint32_t v) {
    out += char(v >> 8);
    out += char(v & 0xFF);
}
void Put32Be(std::string& out, uint32_t v) {
    Put16Be(out, v >> 16);
    Put16Be(out, v & 0xFFFF);
}

// A 24-bit run-length TGA of 16384 x 16384 pixels, written row by row: runs of 128 pixels, colours changing by row.
void WriteLargeTga(const QString& path) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::string header(18, '\0');
    header[2] = 10;
    header[12] = header[14] = 0;
    header[13] = header[15] = char(0x40);
    header[16] = 24;
    header[17] = 0x20;
    out << header;
    std::string row;
    for (int y = 0; y < 16384; ++y) {
        row.clear();
        for (int k = 0; k < 128; ++k) row += {char(0xFF), char(y), char(k), char(y >> 8)};
        out << row;
    }
}

// An RGB PSD of 16384 x 16384 pixels with PackBits rows of 128 runs each.
void WriteLargePsd(const QString& path) {
    constexpr int kSide = 16384, kRows = 3 * kSide;
    std::string head("8BPS");
    Put16Be(head, 1);
    head.append(6, '\0');
    Put16Be(head, 3);
    Put32Be(head, kSide);
    Put32Be(head, kSide);
    Put16Be(head, 8);
    Put16Be(head, 3);
    Put32Be(head, 0);
    Put32Be(head, 0);
    Put32Be(head, 0);
    Put16Be(head, 1);
    std::string row;
    for (int k = 0; k < 128; ++k) row += {char(0x81), char(k * 2)};
    for (int r = 0; r < kRows; ++r) Put16Be(head, uint32_t(row.size()));
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << head;
    for (int r = 0; r < kRows; ++r) out << row;
}

// A 32-bit BMP of 8192 x 2047 pixels: a 64 MB file (4 : 1, but 128 pixels a cell); its rows stored from the top when
// `topDown`.
void WriteLargeBmp(const QString& path, bool topDown = false) {
    constexpr uint32_t kWidth = 8192, kHeight = 2047, kData = kWidth * kHeight * 4;
    std::string header("BM");
    const auto le32 = [&](uint32_t v) {
        Put16Le(header, v & 0xFFFF);
        Put16Le(header, v >> 16);
    };
    le32(54 + kData);
    le32(0);
    le32(54);
    le32(40);
    le32(kWidth);
    le32(topDown ? uint32_t(-int32_t(kHeight)) : kHeight);
    Put16Le(header, 1);
    Put16Le(header, 32);
    le32(0);
    le32(kData);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << header;
    const std::string row(kWidth * 4, char(0x7F));
    for (uint32_t y = 0; y < kHeight; ++y) out << row;
}

struct Case {
    const char* name;
    QString file;
};

// The files, made once for the run.
const std::vector<Case>& Cases() {
    static QTemporaryDir dir;
    static const std::vector<Case> cases = [] {
        std::vector<Case> c;
        const auto path = [](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        WriteLargeTga(path("large.tga"));
        WriteLargePsd(path("large.psd"));
        WriteLargeBmp(path("large32.bmp"));
        {
            // A two-colour picture: 32 MB in memory, a 32 MB BMP and a small PNG.
            QImage mono(16384, 16384, QImage::Format_Mono);
            for (int y = 0; y < mono.height(); ++y) std::memset(mono.scanLine(y), (y / 64) % 2 ? 0x0F : 0xF0, 2048);
            mono.save(path("large.png"));
            mono.save(path("large.bmp"));
        }
        {
            QImage grey(16384, 16384, QImage::Format_Grayscale8);
            for (int y = 0; y < grey.height(); ++y) std::memset(grey.scanLine(y), y & 0xFF, 16384);
            grey.save(path("large.jpg"), nullptr, 90);
        }
        {
            Bitmap map(4096, 64);
            map.Clear(0xFF7F7F7Fu);
            TGASaveToFile(path("read.tga"), map, "TESKA PROJECT Ver.3.0", true);
        }
        for (const char* name :
             {"large.tga", "large.psd", "large.png", "large.bmp", "large.jpg", "large32.bmp", "read.tga"})
            c.push_back({name, path(name)});
        return c;
    }();
    return cases;
}

// Runs `read` once per iteration and records the process's peak during it (`peak_MB`), what it added to the memory
// already there (`rise_MB`) and whether it read the picture.
void MeasureReads(benchmark::State& state, const QString& file, const std::string& what, const std::function<bool()>& read,
                  const std::function<void()>& between = {}) {
    const double megabytes = double(QFileInfo(file).size()) / (1 << 20);
    state.SetLabel(what + ", " + QString::number(megabytes, 'f', 1).toStdString() + " MB");
    double peak = 0, rise = 0;
    bool ok = false;
    for (auto _ : state) {
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const double before = StatusMB("VmRSS:");
        ok = read();
        const double after = StatusMB("VmHWM:");
        peak = std::max(peak, after);
        rise = std::max(rise, after - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["rise_MB"] = rise;
    state.counters["read"] = ok;
}

void BM_SculptMapOpenPeak(benchmark::State& state) {
    const Case& c = Cases()[size_t(state.range(0))];
    auto grid = std::make_unique<TCS>();
    MeasureReads(state, c.file, c.name, [&] { return CSLoadFromBitmap(*grid, c.file, 0).Ok(); });
}
BENCHMARK(BM_SculptMapOpenPeak)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The worst pictures of each road besides the sculpt map's own: as the texture of an OBJ (brought to 4096 x 4096, the
// texture of a 257 x 257 grid), as a background picture (511 x 511), opened as a sculpt map, or through the platform
// load alone; each file up to 64 MB.
// Wall time and peak memory of each read (or refusal).
//   build-rel/bench/vortel_bench --benchmark_filter=PictureRoadPeak

enum TRoad { kTexture, kBackground, kSculptMap, kPlatform };

// Gradients that compress well, in place of the detailed pattern: a progressive CMYK picture of 8192 x 4096 pixels in
// a file of a few MB.
uint8_t Smooth(int x, int y, int c) { return uint8_t((x / 32 + y / 16 + c * 40) & 0xFF); }

// A sound progressive JPEG whose last scan is sent once more `times` times over: of a few bytes for a flat picture,
// and a pass over the whole picture each time.
QByteArray RepeatedScans(const QByteArray& jpeg, int times) {
    const qsizetype end = jpeg.lastIndexOf(QByteArray::fromHex("FFD9"));
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray::fromHex("FFDA"), end);
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray out = jpeg.left(end);
    for (int k = 0; k < times; ++k) out += scan;
    return out + QByteArray::fromHex("FFD9");
}

// A photograph's like: octaves of smooth noise, each finer one weaker, and a grain, in red, green and blue (row by row,
// 3 bytes a pixel). Its JPEG files take as many bytes a pixel as photographs at the same quality.
std::vector<uint8_t> PhotoLike(int width, int height) {
    std::vector<float> luma(size_t(width) * size_t(height)), tint1(luma.size()), tint2(luma.size());
    std::mt19937 random(7);
    std::normal_distribution<float> normal(0, 1);
    float weight = 1;
    for (int cell = 1024; cell >= 2; cell /= 2, weight *= 0.62f) {
        const int across = width / cell + 2, down = height / cell + 2;
        for (std::vector<float>* plane : {&luma, &tint1, &tint2}) {
            std::vector<float> grid(size_t(across) * size_t(down));
            for (float& v : grid) v = normal(random);
            const float share = plane == &luma ? weight : 0.35f * weight;
            for (int y = 0; y < height; ++y) {
                const int gy = y / cell;
                float ty = float(y % cell) / float(cell);
                ty = ty * ty * (3 - 2 * ty);
                for (int x = 0; x < width; ++x) {
                    const int gx = x / cell;
                    float tx = float(x % cell) / float(cell);
                    tx = tx * tx * (3 - 2 * tx);
                    const float* g = &grid[size_t(gy) * size_t(across) + size_t(gx)];
                    const float v = (g[0] * (1 - tx) + g[1] * tx) * (1 - ty) + (g[across] * (1 - tx) + g[across + 1] * tx) * ty;
                    (*plane)[size_t(y) * size_t(width) + size_t(x)] += share * v;
                }
            }
        }
    }
    std::vector<uint8_t> rgb(luma.size() * 3);
    for (size_t i = 0; i < luma.size(); ++i) {
        const float c[3] = {luma[i] + tint1[i], luma[i] + tint2[i], luma[i] - tint1[i] - tint2[i]};
        for (int k = 0; k < 3; ++k) rgb[i * 3 + size_t(k)] = uint8_t(std::clamp(128 + 45 * c[k] + 12 * normal(random), 0.f, 255.f));
    }
    return rgb;
}

// Arithmetic-coded JPEG files of a photograph's like, as cjpeg -arithmetic writes them.
QByteArray ArithmeticPhoto(const std::vector<uint8_t>& rgb, int width, int height, int quality, bool progressive,
                           J_COLOR_SPACE stored, int lumaH = 2, int lumaV = 2) {
    test::JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.samples = stored == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    recipe.stored = stored;
    recipe.quality = quality;
    recipe.progressive = progressive;
    recipe.arithmetic = true;
    recipe.lumaH = lumaH;
    recipe.lumaV = lumaV;
    recipe.sample = [&](int x, int y, int c) { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; };
    return test::EncodeJpeg(recipe);
}

// A 64 x 64 PNG as Qt writes it.
QByteArray SmallPng() {
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(qRgb(127, 127, 127));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "png");
    return png;
}

// The same PNG with `chunks` written just after its header chunk.
QByteArray PngWithChunksAfterTheHeader(const QByteArray& png, const QByteArray& chunks) {
    return png.left(8 + 25) + chunks + png.mid(8 + 25);
}

// A zTXt chunk whose text inflates to `bytes` spaces.
QByteArray CompressedText(int bytes) {
    const QByteArray text(bytes, ' ');
    uLongf size = compressBound(uLong(text.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.constData()),
              uLong(text.size()), 9);
    packed.resize(qsizetype(size));
    return PngChunk("zTXt", QByteArray("Comment\0\0", 9) + packed);
}

// A 64 x 64 grey PNG whose compressed image data goes on for `zeros` bytes after its last row, in IDAT chunks of
// 8 KB.
QByteArray PngOfZerosAfterTheRows(int64_t zeros) {
    QByteArray head;
    Be32(head, 64);
    Be32(head, 64);
    head += Bytes({8, 0, 0, 0, 0});
    test::DeflateSink sink;
    deflateInit2(&sink.z, 9, Z_DEFLATED, 15, 9, Z_RLE);
    std::vector<Bytef> rows(64 * 65, 0x80);
    for (int y = 0; y < 64; ++y) rows[size_t(y) * 65] = 0;  // no filter
    sink.Feed(rows.data(), rows.size(), Z_NO_FLUSH);
    const std::vector<Bytef> nothing(size_t(64) << 20, 0);
    for (int64_t left = zeros; left > 0; left -= int64_t(nothing.size()))
        sink.Feed(nothing.data(), size_t(std::min<int64_t>(left, int64_t(nothing.size()))), Z_NO_FLUSH);
    sink.Feed(nullptr, 0, Z_FINISH);
    const QByteArray& data = sink.data;
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", head);
    for (qsizetype k = 0; k < data.size(); k += 8192) png += PngChunk("IDAT", data.mid(k, 8192));
    return png + PngChunk("IEND");
}

// An animated PNG of `frames` 64 x 64 frames: the picture, then a frame control and frame data chunk for every frame
// after it.
QByteArray AnimatedPng(int frames) {
    const QByteArray png = SmallPng();
    const qsizetype idat = png.indexOf("IDAT") - 4;
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    QByteArray control;
    const auto frameControl = [&](int sequence) {
        QByteArray c;
        Be32(c, uint32_t(sequence));
        Be32(c, 64);
        Be32(c, 64);
        Be32(c, 0);
        Be32(c, 0);
        c += Bytes({0, 1, 0, 100, 0, 0});
        return PngChunk("fcTL", c);
    };
    QByteArray animation;
    Be32(animation, uint32_t(frames));
    Be32(animation, 0);
    QByteArray out = png.left(idat) + PngChunk("acTL", animation) + frameControl(0) + png.mid(idat, end - idat);
    const qsizetype dataLength = qsizetype(uint8_t(png[idat])) << 24 | qsizetype(uint8_t(png[idat + 1])) << 16 |
                                 qsizetype(uint8_t(png[idat + 2])) << 8 | qsizetype(uint8_t(png[idat + 3]));
    const QByteArray data = png.mid(idat + 8, dataLength);
    int sequence = 1;
    for (int f = 1; f < frames; ++f) {
        out += frameControl(sequence++);
        QByteArray d;
        Be32(d, uint32_t(sequence++));
        out += PngChunk("fdAT", d + data);
    }
    return out + png.mid(end);
}

struct RoadCase {
    const char* name;
    const char* file;
    TRoad road;
};

constexpr RoadCase kRoadCases[] = {
    {"2048 x 16384 PNG as a texture", "tall.png", kTexture},
    {"2048 x 16384 PNG as a background", "tall.png", kBackground},
    {"8192 x 4096 PNG as a texture", "wide.png", kTexture},
    {"8192 x 4096 progressive CMYK JPEG as a background", "cmyk-progressive.jpg", kBackground},
    {"8192 x 4096 progressive CMYK JPEG as a texture", "cmyk-progressive.jpg", kTexture},
    {"8192 x 4096 progressive YCbCr 4:2:0 JPEG as a texture", "ycc-progressive.jpg", kTexture},
    {"8192 x 4096 progressive YCbCr 4:2:0 JPEG as a background", "ycc-progressive.jpg", kBackground},
    {"8192 x 4096 grey JPEG of 704 scans as a background", "many-scans.jpg", kBackground},
    {"8192 x 4096 grey JPEG of 48 scans as a background", "scan-passes.jpg", kBackground},
    {"4096 x 64 grey JPEG of 500 scans as a sculpt map", "scan-count.jpg", kSculptMap},
    {"4096 x 64 JPEG, its last scan sent 100000 times more, as a sculpt map", "repeated-scans.jpg", kSculptMap},
    {"8192 x 4096 JPEG of noise, quality 100, as a background", "noise.jpg", kBackground},
    {"8192 x 4096 arithmetic-coded JPEG of noise as a background", "noise-arithmetic.jpg", kBackground},
    {"2048 x 3584 arithmetic-coded grey JPEG of noise as a background", "noise-arithmetic-small.jpg", kBackground},
    {"GIF of an 8192 x 4096 screen, a 64 x 64 frame, as a background", "screen.gif", kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG of 48 scans through the platform load", "arithmetic-48.jpg", kPlatform},
    {"8192 x 4096 arithmetic-coded grey JPEG of 48 scans as a background", "arithmetic-48.jpg", kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG of 48 scans as a texture", "arithmetic-48.jpg", kTexture},
    {"8192 x 4096 arithmetic-coded grey JPEG of 49 scans as a background", "arithmetic-49.jpg", kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG, 9 scans of 63 bands, as a background", "arithmetic-wide.jpg", kBackground},
    {"64 x 64 PNG and 5,000,000 empty IDAT chunks through the platform load", "empty-idat.png", kPlatform},
    {"64 x 64 PNG and 5,000,000 empty IDAT chunks as a sculpt map", "empty-idat.png", kSculptMap},
    {"64 x 64 PNG and 5,000,000 empty IDAT chunks as a background", "empty-idat.png", kBackground},
    {"64 x 64 PNG and 5,000,000 empty IDAT chunks as a texture", "empty-idat.png", kTexture},
    {"64 x 64 PNG and 5,500,000 empty ancillary chunks as a sculpt map", "empty-ancillary.png", kSculptMap},
    {"8192 x 4096 PNG in IDAT chunks of 1 KB as a texture", "split.png", kTexture},
    {"8192 x 2047 top-down 32-bit BMP as a texture", "top-down.bmp", kTexture},
    {"8192 x 2047 top-down 32-bit BMP as a background", "top-down.bmp", kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG, every AC coefficient 512, as a background", "arithmetic-512.jpg",
     kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG, every AC coefficient 512, through the platform load", "arithmetic-512.jpg",
     kPlatform},
    {"8192 x 4096 arithmetic-coded grey JPEG of the last frequency alone, 48 scans (its AC scan sent again), through the "
     "platform load", "last-frequency-48.jpg", kPlatform},
    {"8192 x 4096 arithmetic-coded grey JPEG of the last frequency alone, 48 scans (its AC scan sent again), as a background",
     "last-frequency-48.jpg", kBackground},
    {"8192 x 4096 arithmetic-coded grey JPEG of the last frequency alone, 48 scans (its AC scan sent again), as a texture",
     "last-frequency-48.jpg", kTexture},
    {"8192 x 4096 arithmetic-coded grey JPEG of the last frequency alone, 49 scans (its AC scan sent again), as a background",
     "last-frequency-49.jpg", kBackground},
    {"64 x 64 PNG with a tEXt chunk whose length runs 2 GB past the file's end, 8 KB, through the platform load",
     "long-text.png", kPlatform},
    {"64 x 64 PNG with a tEXt chunk whose length runs 2 GB past the file's end, 8 KB, as a sculpt map", "long-text.png",
     kSculptMap},
    {"64 x 64 PNG with a tEXt chunk whose length runs 2 GB past the file's end, 8 KB, as a background", "long-text.png",
     kBackground},
    {"64 x 64 PNG with a tEXt chunk whose length runs 2 GB past the file's end, 8 KB, as a texture", "long-text.png",
     kTexture},
    {"64 x 64 PNG with an iCCP chunk whose length runs 2 GB past the file's end, 8 KB, through the platform load",
     "long-profile.png", kPlatform},
    {"64 x 64 PNG and 40 zTXt chunks of 7.9 MB of text each through the platform load", "text-40.png", kPlatform},
    {"64 x 64 PNG and 40 zTXt chunks of 7.9 MB of text each as a sculpt map", "text-40.png", kSculptMap},
    {"64 x 64 PNG and 40 zTXt chunks of 7.9 MB of text each as a background", "text-40.png", kBackground},
    {"64 x 64 PNG and 40 zTXt chunks of 7.9 MB of text each as a texture", "text-40.png", kTexture},
    {"64 x 64 PNG and 1,200 zTXt chunks of 7.9 MB of text each through the platform load", "text-1200.png", kPlatform},
    {"64 x 64 PNG and 1,200 zTXt chunks of 7.9 MB of text each as a background", "text-1200.png", kBackground},
    {"64 x 64 PNG whose image data goes on for 4 GB of zeros after its last row through the platform load",
     "zeros-after.png", kPlatform},
    {"64 x 64 PNG whose image data goes on for 4 GB of zeros after its last row as a sculpt map", "zeros-after.png",
     kSculptMap},
    {"64 x 64 PNG whose image data goes on for 4 GB of zeros after its last row as a background", "zeros-after.png",
     kBackground},
    {"64 x 64 PNG whose image data goes on for 4 GB of zeros after its last row as a texture", "zeros-after.png",
     kTexture},
    {"64 x 64 PNG after 5,000,000 unknown chunks before its header through the platform load", "before-header.png",
     kPlatform},
    {"64 x 64 PNG after 5,000,000 unknown chunks before its header as a sculpt map", "before-header.png", kSculptMap},
    {"animated PNG of 33,000 64 x 64 frames through the platform load", "animated.png", kPlatform},
    {"animated PNG of 33,000 64 x 64 frames as a background", "animated.png", kBackground},
    {"6000 x 4000 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 75, through the platform "
     "load", "photo-6000.jpg", kPlatform},
    {"6000 x 4000 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 75, as a background",
     "photo-6000.jpg", kBackground},
    {"6000 x 4000 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 75, as a texture",
     "photo-6000.jpg", kTexture},
    {"4096 x 4096 arithmetic-coded progressive 4:4:4 JPEG of a photograph's like, quality 85, through the platform "
     "load", "photo-4096-444.jpg", kPlatform},
    {"4096 x 4096 arithmetic-coded progressive 4:4:4 JPEG of a photograph's like, quality 85, as a texture",
     "photo-4096-444.jpg", kTexture},
    {"8192 x 4096 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 86, through the platform "
     "load", "photo-8192-progressive.jpg", kPlatform},
    {"8192 x 4096 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 86, as a background",
     "photo-8192-progressive.jpg", kBackground},
    {"8192 x 4096 arithmetic-coded progressive 4:2:0 JPEG of a photograph's like, quality 86, as a texture",
     "photo-8192-progressive.jpg", kTexture},
    {"8192 x 4096 arithmetic-coded sequential 4:2:0 JPEG of a photograph's like, quality 86, through the platform "
     "load", "photo-8192-sequential.jpg", kPlatform},
    {"8192 x 4096 arithmetic-coded sequential 4:2:0 JPEG of a photograph's like, quality 86, as a background",
     "photo-8192-sequential.jpg", kBackground},
    {"6000 x 4000 arithmetic-coded progressive 4:2:2 JPEG of a photograph's like, quality 80, through the platform "
     "load", "photo-6000-422.jpg", kPlatform},
    {"4096 x 3584 arithmetic-coded progressive 4:4:4 JPEG of a photograph's like, quality 88, through the platform "
     "load", "photo-4096-3584-444.jpg", kPlatform},
    {"8192 x 4096 arithmetic-coded progressive grey JPEG of a photograph's like, quality 83, through the platform "
     "load", "photo-8192-grey.jpg", kPlatform},
};

QString RoadFolder() {
    static QTemporaryDir dir;
    static const bool made = [] {
        const auto path = [](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        const auto save = [&](const char* name, const QByteArray& bytes) {
            QFile file(path(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        {
            QImage tall(2048, 16384, QImage::Format_ARGB32);
            for (int y = 0; y < tall.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(tall.scanLine(y));
                for (int x = 0; x < tall.width(); ++x) row[x] = qRgba(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF, 0xC0);
            }
            tall.save(path("tall.png"));
        }
        {
            QImage wide(8192, 4096, QImage::Format_RGB32);
            for (int y = 0; y < wide.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(wide.scanLine(y));
                for (int x = 0; x < wide.width(); ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF);
            }
            wide.save(path("wide.png"));
        }
        test::JpegRecipe recipe;
        recipe.width = 8192;
        recipe.height = 4096;
        recipe.progressive = true;
        recipe.sample = Smooth;
        recipe.samples = recipe.stored = JCS_CMYK;
        save("cmyk-progressive.jpg", test::EncodeJpeg(recipe));
        recipe.samples = JCS_RGB;
        recipe.stored = JCS_YCbCr;
        save("ycc-progressive.jpg", test::EncodeJpeg(recipe));
        recipe.progressive = false;
        recipe.samples = recipe.stored = JCS_GRAYSCALE;
        recipe.sample = nullptr;
        recipe.scans = 704;
        save("many-scans.jpg", test::EncodeJpeg(recipe));
        recipe.scans = 48;
        save("scan-passes.jpg", test::EncodeJpeg(recipe));
        recipe.width = 4096;
        recipe.height = 64;
        recipe.scans = 500;
        save("scan-count.jpg", test::EncodeJpeg(recipe));
        recipe.scans = 0;
        recipe.progressive = true;
        recipe.sample = [](int, int, int) { return uint8_t(0x80); };
        save("repeated-scans.jpg", RepeatedScans(test::EncodeJpeg(recipe), 100000));
        recipe.width = 8192;
        recipe.height = 4096;
        recipe.progressive = false;
        recipe.samples = JCS_RGB;
        recipe.stored = JCS_YCbCr;
        recipe.quality = 100;
        recipe.sample = test::NoiseSample;
        save("noise.jpg", test::EncodeJpeg(recipe));
        recipe.arithmetic = true;
        save("noise-arithmetic.jpg", test::EncodeJpeg(recipe));
        recipe.width = 2048;
        recipe.height = 3584;
        recipe.samples = recipe.stored = JCS_GRAYSCALE;
        save("noise-arithmetic-small.jpg", test::EncodeJpeg(recipe));
        {
            // The logical screen, then one 64 x 64 frame of colour 0 (7-bit codes, a clear code every 126).
            QByteArray gif("GIF89a", 6);
            gif += QByteArray::fromHex("00200010" "86" "0000");
            gif += QByteArray(128 * 3, '\x40');
            gif += QByteArray::fromHex("2C00000000" "40004000" "00" "07");
            QByteArray codes(1, char(128));
            for (int i = 0, since = 0; i < 64 * 64; ++i, ++since) {
                if (since == 126) {
                    codes += char(128);
                    since = 0;
                }
                codes += char(0);
            }
            codes += char(129);
            for (qsizetype i = 0; i < codes.size(); i += 255) gif += char(codes.mid(i, 255).size()) + codes.mid(i, 255);
            save("screen.gif", gif + QByteArray::fromHex("003B"));
        }
        {
            // Scans of one band each (the DC band and its refinements first) over a flat grey picture, which the
            // adaptive coding packs into a few dozen bytes each; then scans of all 63 bands over blocks that hold the
            // last frequency alone.
            test::JpegRecipe grey;
            grey.width = 8192;
            grey.height = 4096;
            grey.samples = grey.stored = JCS_GRAYSCALE;
            grey.arithmetic = true;
            grey.sample = [](int, int, int) { return uint8_t(0x80); };
            grey.scans = 48;
            save("arithmetic-48.jpg", test::EncodeJpeg(grey));
            grey.scans = 49;
            save("arithmetic-49.jpg", test::EncodeJpeg(grey));
            grey.scans = 0;
            grey.wideScans = 9;
            grey.quality = 100;
            grey.sample = test::LastFrequencySample;
            save("arithmetic-wide.jpg", test::EncodeJpeg(grey));
            // Blocks of the last frequency alone, in the DC scan and one scan of all 63 bands, that scan then sent
            // again: each block costs the decoder its 62 zero frequencies in every scan, while the adaptive coding
            // packs the whole file into a few KB.
            const QByteArray two =
                test::EncodeJpegCoefficients(8192, 4096, true, [](int k) { return k == 63 ? 1 : 0; }, true);
            save("last-frequency-48.jpg", RepeatedScans(two, 46));
            save("last-frequency-49.jpg", RepeatedScans(two, 47));
        }
        {
            const QByteArray png = SmallPng();
            save("empty-idat.png", PngWithChunksAtTheEnd(png, PngChunk("IDAT"), 5000000));
            save("empty-ancillary.png", PngWithChunksAtTheEnd(png, PngChunk("quIt"), 5500000));
            save("split.png", PngWithIdatsOf(FileBytes(path("wide.png")), 1024));
        }
        WriteLargeBmp(path("top-down.bmp"), true);
        {
            const QByteArray png = SmallPng();
            QByteArray longText;
            Be32(longText, 0x7FFFFFFFu);
            save("long-text.png", PngWithChunksAfterTheHeader(png, longText + "tEXtComment" + QByteArray(1, '\0') +
                                                                        QByteArray(8192, 'a')));
            QByteArray longProfile;
            Be32(longProfile, 0x7FFFFFFFu);
            save("long-profile.png", PngWithChunksAfterTheHeader(png, longProfile + "iCCPProfile" + QByteArray(2, '\0') +
                                                                           QByteArray(8192, 'a')));
            const QByteArray text = CompressedText(7900000);
            QByteArray texts;
            for (int k = 0; k < 40; ++k) texts += text;
            save("text-40.png", PngWithChunksAfterTheHeader(png, texts));
            for (int k = 40; k < 1200; ++k) texts += text;
            save("text-1200.png", PngWithChunksAfterTheHeader(png, texts));
            save("zeros-after.png", PngOfZerosAfterTheRows(int64_t(4) << 30));
            QByteArray before = png.left(8);
            const QByteArray unknown = PngChunk("quIt");
            before.reserve(unknown.size() * 5000000 + png.size());
            for (int k = 0; k < 5000000; ++k) before += unknown;
            save("before-header.png", before + png.mid(8));
            save("animated.png", AnimatedPng(33000));
        }
        {
            const std::vector<uint8_t> photo = PhotoLike(6000, 4000);
            save("photo-6000.jpg", ArithmeticPhoto(photo, 6000, 4000, 75, true, JCS_YCbCr));
            save("photo-6000-422.jpg", ArithmeticPhoto(photo, 6000, 4000, 80, true, JCS_YCbCr, 2, 1));
        }
        {
            const std::vector<uint8_t> photo = PhotoLike(4096, 4096);
            save("photo-4096-444.jpg", ArithmeticPhoto(photo, 4096, 4096, 85, true, JCS_YCbCr, 1, 1));
            save("photo-4096-3584-444.jpg", ArithmeticPhoto(photo, 4096, 3584, 88, true, JCS_YCbCr, 1, 1));
        }
        {
            const std::vector<uint8_t> photo = PhotoLike(8192, 4096);
            save("photo-8192-progressive.jpg", ArithmeticPhoto(photo, 8192, 4096, 86, true, JCS_YCbCr));
            save("photo-8192-sequential.jpg", ArithmeticPhoto(photo, 8192, 4096, 86, false, JCS_YCbCr));
            save("photo-8192-grey.jpg", ArithmeticPhoto(photo, 8192, 4096, 83, true, JCS_GRAYSCALE));
        }
        // A magnitude that repeats costs its adaptive coding next to nothing but its sign's bit, and the decoder some
        // 80 ns a coefficient: 4 MB of them.
        save("arithmetic-512.jpg", test::EncodeJpegCoefficients(8192, 4096, true, [](int k) { return k == 0 ? 0 : 512; }));
        return true;
    }();
    (void)made;
    return dir.path();
}

// Reads the file on the road once; whether it gave a picture. Each read starts with no texture or background held from
// the one before (ClearRoads).
bool ReadOnRoad(TRoad road, const QString& file) {
    static auto grid = [] {
        auto cs = std::make_unique<TCS>();
        CSInit(*cs, SCTYPE_SPHERE, 257, 257);  // a texture of 4096 x 4096
        return cs;
    }();
    switch (road) {
    case kTexture:
        try {
            TxBaseBmpFromFile(file);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    case kBackground: {
        Bitmap background;
        return BkBitmapFromFile(file, background) == 0;
    }
    case kSculptMap:
        return CSLoadFromBitmap(*grid, file, 0).Ok();
    case kPlatform:
        return Bitmap().LoadWithPlatformCodec(file);
    }
    return false;
}

void ClearRoads() {
    TxBaseBmp.SetSize(0, 0);
    TxBmp.SetSize(0, 0);
}

void BM_PictureRoadPeak(benchmark::State& state) {
    const RoadCase& c = kRoadCases[size_t(state.range(0))];
    const QString file = RoadFolder() + '/' + QString::fromLatin1(c.file);
    MeasureReads(state, file, c.name, [&] { return ReadOnRoad(c.road, file); }, ClearRoads);
}
BENCHMARK(BM_PictureRoadPeak)
    ->DenseRange(0, int(std::size(kRoadCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The spare time of sound arithmetic-coded files: each read through the platform load with half its time allowance
// (`read_at_half` 1: it needs less than half of what it is allowed), its processor time (the CPU column) measured
// with the whole allowance.
//   build-rel/bench/vortel_bench --benchmark_filter=ArithmeticSpare
void BM_ArithmeticSpare(benchmark::State& state) {
    static const char* const kFiles[] = {"photo-6000.jpg",         "photo-6000-422.jpg",         "photo-4096-444.jpg",
                                         "photo-4096-3584-444.jpg", "photo-8192-progressive.jpg", "photo-8192-sequential.jpg",
                                         "photo-8192-grey.jpg"};
    const QString file = RoadFolder() + '/' + QString::fromLatin1(kFiles[state.range(0)]);
    state.SetLabel(QString::fromLatin1(kFiles[state.range(0)]).toStdString());
    bool read = false;
    for (auto _ : state) read = Bitmap().LoadWithPlatformCodec(file);
    SetDecodeAllowancePercent(50);
    state.counters["read"] = read;
    state.counters["read_at_half"] = Bitmap().LoadWithPlatformCodec(file);
    SetDecodeAllowancePercent(-1);
}
BENCHMARK(BM_ArithmeticSpare)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(2);

// Files whose cost is the decoder's own work for each byte, through every road: wall time (Time), the reading thread's
// processor time (CPU) and whether the picture was read. PNGs whose image data holds millions of empty deflate blocks
// (zlib sets up its codes for each) before or among the rows; the slowest sound PNGs of the largest size a picture may
// have; an arithmetic-coded JPEG whose comments make most of its 8.35 MB, before a frame whose blocks hold the last
// frequency alone in 34 scans of successive approximation; a sound arithmetic-coded one just past the byte bound.
//   build-rel/bench/vortel_bench --benchmark_filter=PictureCost
struct CostFile {
    const char* name;
    QByteArray (*make)();
};

// Empty deflate blocks up to about 63 MB of image data (in IDAT chunks of 1 MB), before or among the rows.
QByteArray EmptyBlocksPng(int width, int height, int colour, int depth, bool interlaced, bool among) {
    test::PngRecipe r = test::PaethRecipe(width, height, colour, depth, interlaced);
    const qsizetype rows = test::PngFile(r).size();
    r.emptyBlocks = (int64_t(63) << 20) - rows > 0 ? ((int64_t(63) << 20) - rows) / 92 * 8 : 0;
    r.emptyAmongRows = among;
    r.idatBytes = 1 << 20;
    return test::PngFile(r);
}

QByteArray CommentedLastFrequencyJpeg() {
    const QByteArray scans = test::EncodeJpegCoefficients(8192, 4096, true, [](int k) { return k == 63 ? 1023 : 0; },
                                                          true, true, test::FullBandRefinements(3));
    return test::WithComments(scans, 8150000);
}

QByteArray NoiseJpegPastTheBound() {
    test::JpegRecipe recipe;
    recipe.width = 2048;
    recipe.height = 4096;
    recipe.samples = recipe.stored = JCS_GRAYSCALE;
    recipe.quality = 100;
    recipe.sample = test::NoiseSample;
    recipe.arithmetic = true;
    return test::EncodeJpeg(recipe);
}

// A progressive 8192 x 4096 YCbCr JPEG of the luma's sampling factors, of gradients (a few MB).
QByteArray SmoothProgressiveJpeg(int lumaH, int lumaV) {
    test::JpegRecipe recipe;
    recipe.width = 8192;
    recipe.height = 4096;
    recipe.progressive = true;
    recipe.sample = Smooth;
    recipe.lumaH = lumaH;
    recipe.lumaV = lumaV;
    return test::EncodeJpeg(recipe);
}

QByteArray PaethPng(int width, int height, int colour, int depth, bool interlaced,
                    std::function<uint8_t(int, int, int)> noise = nullptr) {
    return test::PngFile(test::PaethRecipe(width, height, colour, depth, interlaced, std::move(noise)));
}

// The bombs first, then the sound PNGs (BM_PngSpare).
const CostFile kCostFiles[] = {
    {"empty-blocks-64.png", [] { return EmptyBlocksPng(64, 64, 2, 8, false, false); }},
    {"empty-blocks-2048.png", [] { return EmptyBlocksPng(2048, 2048, 2, 8, false, false); }},
    {"empty-blocks-2048-among.png", [] { return EmptyBlocksPng(2048, 2048, 2, 8, false, true); }},
    {"empty-blocks-8192-rgba16-interlaced.png", [] { return EmptyBlocksPng(8192, 4096, 6, 16, true, true); }},
    {"commented-last-frequency.jpg", CommentedLastFrequencyJpeg},
    {"noise-arithmetic-past-bound.jpg", NoiseJpegPastTheBound},
    {"ycc422-progressive.jpg", [] { return SmoothProgressiveJpeg(2, 1); }},
    {"ycc440-progressive.jpg", [] { return SmoothProgressiveJpeg(1, 2); }},
    {"rgba16-interlaced.png", [] { return PaethPng(8192, 4096, 6, 16, true); }},
    {"rgba16.png", [] { return PaethPng(8192, 4096, 6, 16, false); }},
    {"grey1-interlaced.png", [] { return PaethPng(8192, 4096, 0, 1, true); }},
    {"grey1.png", [] { return PaethPng(8192, 4096, 0, 1, false); }},
    {"grey8-interlaced.png", [] { return PaethPng(8192, 4096, 0, 8, true); }},
    {"palette8-interlaced.png", [] { return PaethPng(8192, 4096, 3, 8, true); }},
    {"rgb8-interlaced.png", [] { return PaethPng(8192, 4096, 2, 8, true); }},
    {"rgba8-interlaced.png", [] { return PaethPng(8192, 4096, 6, 8, true); }},
    {"grey-alpha16-interlaced.png", [] { return PaethPng(8192, 4096, 4, 16, true); }},
    {"rgba8-noise.png", [] { return PaethPng(4096, 4096, 6, 8, false, test::NoiseSample); }},
    {"rgba16-noise-interlaced.png", [] { return PaethPng(2048, 4096, 6, 16, true, test::NoiseSample); }},
};
constexpr int kFirstSoundPng = 8;

// The path of a file of kCostFiles, made when first asked for.
QString CostFilePath(size_t index) {
    static QTemporaryDir dir;
    static std::vector<bool> made(std::size(kCostFiles));
    const QString path = dir.filePath(QString::fromLatin1(kCostFiles[index].name));
    if (!made[index]) {
        WriteFile(path, kCostFiles[index].make());
        made[index] = true;
    }
    return path;
}

struct CostCase {
    const char* name;
    size_t file;
    TRoad road;
};

constexpr CostCase kCostCases[] = {
    {"64 x 64 PNG after 63 MB of empty deflate blocks through the platform load", 0, kPlatform},
    {"64 x 64 PNG after 63 MB of empty deflate blocks as a sculpt map", 0, kSculptMap},
    {"64 x 64 PNG after 63 MB of empty deflate blocks as a background", 0, kBackground},
    {"64 x 64 PNG after 63 MB of empty deflate blocks as a texture", 0, kTexture},
    {"2048 x 2048 PNG after 63 MB of empty deflate blocks through the platform load", 1, kPlatform},
    {"2048 x 2048 PNG after 63 MB of empty deflate blocks as a texture", 1, kTexture},
    {"2048 x 2048 PNG, 63 MB of empty deflate blocks among its rows, through the platform load", 2, kPlatform},
    {"2048 x 2048 PNG, 63 MB of empty deflate blocks among its rows, as a texture", 2, kTexture},
    {"8192 x 4096 16-bit RGBA interlaced Paeth PNG, 63 MB of empty deflate blocks among its rows, through the platform "
     "load", 3, kPlatform},
    {"8192 x 4096 16-bit RGBA interlaced Paeth PNG, 63 MB of empty deflate blocks among its rows, as a texture", 3,
     kTexture},
    {"8192 x 4096 arithmetic-coded 4:2:0 JPEG after 8.15 MB of comments, the last frequency alone in 34 scans, through "
     "the platform load", 4, kPlatform},
    {"8192 x 4096 arithmetic-coded 4:2:0 JPEG after 8.15 MB of comments, the last frequency alone in 34 scans, as a "
     "background", 4, kBackground},
    {"8192 x 4096 arithmetic-coded 4:2:0 JPEG after 8.15 MB of comments, the last frequency alone in 34 scans, as a "
     "texture", 4, kTexture},
    {"2048 x 4096 arithmetic-coded grey JPEG of noise past the 8 MB bound through the platform load", 5, kPlatform},
    {"2048 x 4096 arithmetic-coded grey JPEG of noise past the 8 MB bound as a background", 5, kBackground},
    {"8192 x 4096 progressive YCbCr 4:2:2 JPEG as a texture", 6, kTexture},
    {"8192 x 4096 progressive YCbCr 4:4:0 JPEG as a background", 7, kBackground},
    {"8192 x 4096 16-bit RGBA interlaced PNG, Paeth on every row, through the platform load", 8, kPlatform},
    {"8192 x 4096 16-bit RGBA interlaced PNG, Paeth on every row, as a background", 8, kBackground},
    {"8192 x 4096 16-bit RGBA interlaced PNG, Paeth on every row, as a texture", 8, kTexture},
    {"8192 x 4096 1-bit grey interlaced PNG through the platform load", 10, kPlatform},
    {"8192 x 4096 8-bit palette interlaced PNG as a texture", 13, kTexture},
    {"4096 x 4096 8-bit RGBA PNG of noise (64 MB) as a texture", 17, kTexture},
    {"2048 x 4096 16-bit RGBA interlaced PNG of noise (56 MB) as a texture", 18, kTexture},
};

void BM_PictureCost(benchmark::State& state) {
    const CostCase& c = kCostCases[size_t(state.range(0))];
    const QString file = CostFilePath(c.file);
    MeasureReads(state, file, c.name, [&] { return ReadOnRoad(c.road, file); }, ClearRoads);
}
BENCHMARK(BM_PictureCost)
    ->DenseRange(0, int(std::size(kCostCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The spare time of the sound PNGs above, of the kinds that cost the reader most for their pixels (interlaced, 16-bit
// samples, a bit a pixel, noise): each read through the platform load (the CPU column its processor time), its
// allowance for what it counted as that many times the time (`allowed_x`), and whether it is read with half its
// allowance (`read_at_half` 1: it needs less than half of what it is allowed).
void BM_PngSpare(benchmark::State& state) {
    const QString file = CostFilePath(size_t(state.range(0)));
    state.SetLabel(kCostFiles[state.range(0)].name);
    bool read = true;
    const int64_t before = ThreadTimeNs();
    for (auto _ : state) read = Bitmap().LoadWithPlatformCodec(file) && read;
    const double ns = double(ThreadTimeNs() - before) / double(state.iterations());
    DecodeAllowance work;
    ReadPng(FileBytes(file), nullptr, &work);
    SetDecodeAllowancePercent(50);
    state.counters["read"] = read;
    state.counters["allowed_x"] = double(work.AllowedNs()) / ns;
    state.counters["read_at_half"] = Bitmap().LoadWithPlatformCodec(file);
    SetDecodeAllowancePercent(-1);
}
BENCHMARK(BM_PngSpare)
    ->DenseRange(kFirstSoundPng, int(std::size(kCostFiles)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
