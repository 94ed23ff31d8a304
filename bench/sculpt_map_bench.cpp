// Peak memory of opening large picture files as sculpt maps (CSLoadFromBitmap, as File > Open reads every picture):
// a 16384 x 16384 run-length TGA, a 16384 x 16384 PackBits PSD, 16384 x 16384 PNG, BMP and JPEG files, a 64 MB
// BMP, and a 4096 x 64 sculpt map that is read. The peak resident size is reset before each read (/proc/self/clear_refs), so
// `peak_MB` is the process's peak during the read alone and `rise_MB` what the read added to the memory already there.
//   build-rel/bench/vortel_bench --benchmark_filter=SculptMapOpenPeak

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "engine/sculpt_grid.h"
#include "fileio/sculpt_map.h"
#include "imaging/tga.h"

using namespace vortel;

namespace {

// A field of /proc/self/status in MB (VmRSS, VmHWM).
double StatusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
    return -1;
}

// Sets the peak resident size back to the present one.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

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

// A 32-bit BMP of 8192 x 2047 pixels: a 64 MB file (4 : 1, but 128 pixels a cell).
void WriteLargeBmp(const QString& path) {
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
    le32(kHeight);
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

void BM_SculptMapOpenPeak(benchmark::State& state) {
    const Case& c = Cases()[size_t(state.range(0))];
    const double megabytes = double(QFileInfo(c.file).size()) / (1 << 20);
    state.SetLabel(std::string(c.name) + ", " + QString::number(megabytes, 'f', 1).toStdString() + " MB");
    auto grid = std::make_unique<TCS>();
    double peak = 0, rise = 0;
    bool read = false;
    for (auto _ : state) {
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const double before = StatusMB("VmRSS:");
        read = CSLoadFromBitmap(*grid, c.file, 0).Ok();
        const double after = StatusMB("VmHWM:");
        peak = std::max(peak, after);
        rise = std::max(rise, after - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["rise_MB"] = rise;
    state.counters["read"] = read;
}
BENCHMARK(BM_SculptMapOpenPeak)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
