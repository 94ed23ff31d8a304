#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/export_mesh.h"
#include "fileio/mesh_optimizer.h"

using namespace vortel;

namespace {

// One level of detail of the Collada export at 257 x 257 (the start sphere): optimiser, arrays, welds, corner
// normals. The argument is the optimiser mode.
void ExportMeshLevel(benchmark::State& state) {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    auto grid = std::make_unique<TCSCollada>();
    grid->ScType = cs->ScType;
    grid->CPMaxI = cs->CPMaxI;
    grid->CPMaxJ = cs->CPMaxJ;
    grid->CP = cs->CP;
    const int32_t mode = ColOptimizeMesh;
    ColOptimizeMesh = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        OptCreate(*grid);
        CSToAVF2(*grid);
        ArVCheck();
        ArVNSet();
        ArTCheck();
        benchmark::DoNotOptimize(ArN.data());
    }
    int triangles = 0;
    for (const TFRec& f : ArF) triangles += f.isUse;
    state.SetLabel(std::to_string(triangles) + " triangles");
    ArVNFFree();
    ColOptimizeMesh = mode;
}

}  // namespace

BENCHMARK(ExportMeshLevel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
