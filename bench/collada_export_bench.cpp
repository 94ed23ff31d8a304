#include <benchmark/benchmark.h>

#include <memory>

#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/collada_export.h"
#include "fileio/collada_writer.h"
#include "platform/file_set.h"

using namespace vortel;

namespace {

// The whole Collada export of a 257 x 257 sphere with every option on: four levels, the OBJ copy and the physics
// box; the argument is the optimiser mode (1 is the goal's case, 0 writes every quad: about 20 MB a finest file). The
// texture picture is not part of it. Files go to a temporary folder.
void ColladaExportAll(benchmark::State& state) {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    const bool lod = ColSaveLOD, obj = ColSaveOBJ2, cube = ColSaveCubePhisics;
    const int32_t mode = ColOptimizeMesh;
    ColSaveLOD = ColSaveOBJ2 = ColSaveCubePhisics = true;
    ColOptimizeMesh = static_cast<int32_t>(state.range(0));
    QTemporaryDir dir;
    const TColladaFiles files = ColladaFileNames(dir.filePath(QStringLiteral("big.dae")));
    for (auto _ : state) {
        FileSet set;
        CSSaveToDAE(*cs, files, set);
        set.Commit();
    }
    ColSaveLOD = lod;
    ColSaveOBJ2 = obj;
    ColSaveCubePhisics = cube;
    ColOptimizeMesh = mode;
}

// The writer alone: the finest level of the 257 x 257 sphere without optimising (130560 triangles, about 20 MB).
void ColladaWriteFinestLevel(benchmark::State& state) {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    const int32_t mode = ColOptimizeMesh;
    ColOptimizeMesh = 0;
    auto grid = std::make_unique<TCSCollada>();
    CSToCSColladaLOD(*cs, *grid, 0);
    CS2Opt(*grid);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.dae"));
    const QString texture = dir.filePath(QStringLiteral("big-tx.png"));
    for (auto _ : state) AVNFToDae(file, dir.filePath(QStringLiteral("big")), texture);
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    ArVNFFree();
    ColOptimizeMesh = mode;
}

}  // namespace

BENCHMARK(ColladaWriteFinestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(ColladaExportAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
