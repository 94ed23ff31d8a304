#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "fileio/xml_object.h"

using namespace vortel;

namespace {

// The largest grid, every point locked and in one of 257 groups (one per column): the largest file the writer makes.
std::unique_ptr<TCS> FullGrid() {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) {
            cs->RP[i][j] = true;
            cs->GP[i][j] = i;
        }
    return cs;
}

void BM_XmlSave257(benchmark::State& state) {
    QTemporaryDir dir;
    auto cs = FullGrid();
    const QString path = dir.filePath("grid.xml");
    for (auto _ : state) CSSaveToXML(*cs, path);
}
BENCHMARK(BM_XmlSave257)->Unit(benchmark::kMillisecond);

// As the File menu opens it: the grid is reset to the default 33 x 33 sphere first, so the three texture pictures
// shrink and grow back to 4096 x 4096 on every load (about 190 MB of fresh pages).
void BM_XmlLoad257(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xml");
    CSSaveToXML(*FullGrid(), path);
    auto cs = std::make_unique<TCS>();
    for (auto _ : state) benchmark::DoNotOptimize(CSLoadFromXML(*cs, path, true));
}
BENCHMARK(BM_XmlLoad257)->Unit(benchmark::kMillisecond);

// The reader's own work: the same file into a grid of its size, without the reset (the pictures keep their size).
void BM_XmlLoad257SameSize(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xml");
    CSSaveToXML(*FullGrid(), path);
    auto cs = FullGrid();
    for (auto _ : state) benchmark::DoNotOptimize(CSLoadFromXML(*cs, path, false));
}
BENCHMARK(BM_XmlLoad257SameSize)->Unit(benchmark::kMillisecond);

}  // namespace
