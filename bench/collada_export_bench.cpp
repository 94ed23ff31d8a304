#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/collada_export.h"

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
    for (auto _ : state) CSSaveToDAE(*cs, files);
    ColSaveLOD = lod;
    ColSaveOBJ2 = obj;
    ColSaveCubePhisics = cube;
    ColOptimizeMesh = mode;
}

}  // namespace

BENCHMARK(ColladaExportAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
