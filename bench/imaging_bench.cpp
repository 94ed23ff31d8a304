/*
 * Times Lanczos-3 resampling, enlarging 1024 to 4096 and reducing 4096 to 511, and writing and
 * reading 4096 x 4096 TGA files in temporary folders. Most pictures come from NoisePicture; the
 * last write uses one flat grey picture, no author text and the final flag off.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "imaging/resample.h"
#include "imaging/tga.h"
#include "platform/bitmap.h"

using namespace vortel;

namespace {

// Each 32-bit pixel is the next value of a linear congruential generator that wraps modulo 2^32
// through unsigned overflow. The seed is fixed, so every run gets the same picture.
Bitmap NoisePicture(int width, int height) {
    Bitmap b(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(b.ScanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = state;
        }
    }
    return b;
}

void BM_Lanczos3Enlarge1024To4096(benchmark::State& state) {
    // The thread count is a global, so it is saved and restored afterwards, leaving later
    // benchmarks unchanged.
    const int saved = ResampleThreadsCount;
    ResampleThreadsCount = int(state.range(0));
    const Bitmap src = NoisePicture(1024, 1024);
    for (auto _ : state) {
        Bitmap dst;
        FMXResampleTo(src, dst, 4096, 4096, rfLanczos3);
        benchmark::DoNotOptimize(dst.Bits());
    }
    ResampleThreadsCount = saved;
}
// Wall time is used because the main thread's processor time would miss work done on other
// threads.
BENCHMARK(BM_Lanczos3Enlarge1024To4096)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lanczos3Reduce4096To511(benchmark::State& state) {
    const Bitmap src = NoisePicture(4096, 4096);
    for (auto _ : state) {
        Bitmap dst;
        FMXResampleTo(src, dst, 511, 511, rfLanczos3);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_Lanczos3Reduce4096To511)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TgaWrite4096(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.tga");
    const Bitmap picture = NoisePicture(4096, 4096);
    for (auto _ : state) TGASaveToFile(path, picture, "TESKA PROJECT Ver.3.0", true);
}
BENCHMARK(BM_TgaWrite4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TgaRead4096(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.tga");
    // The file is written once, before the loop, so only the read is timed.
    TGASaveToFile(path, NoisePicture(4096, 4096), "TESKA PROJECT Ver.3.0", true);
    for (auto _ : state) {
        Bitmap picture;
        QString author;
        TGALoadFromFile(path, picture, author);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_TgaRead4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TgaWriteRle4096(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rle.tga");
    Bitmap picture(4096, 4096);
    picture.Clear(0xFF808080u);
    for (auto _ : state) TGASaveToFile(path, picture, "", false);
}
BENCHMARK(BM_TgaWriteRle4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
