#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "fileio/xml_object.h"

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

void BM_XmlLoad257(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xml");
    CSSaveToXML(*FullGrid(), path);
    auto cs = std::make_unique<TCS>();
    for (auto _ : state) benchmark::DoNotOptimize(CSLoadFromXML(*cs, path, true));
}
BENCHMARK(BM_XmlLoad257)->Unit(benchmark::kMillisecond);

}  // namespace
