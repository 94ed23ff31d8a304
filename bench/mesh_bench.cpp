#include <benchmark/benchmark.h>

#include <memory>

#include "engine/grid_setup.h"
#include "engine/preview_mesh.h"
#include "engine/settings_values.h"

using namespace vortel;

namespace {

// Rebuild the full 257 x 257 preview (view level 1), quantised by pieces (AutoMaximize) or on the fixed scale.
void MeshRebuild(benchmark::State& state) {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    const int32_t level = ViewLevel;
    const bool maximize = AutoMaximize;
    ViewLevel = 1;
    AutoMaximize = state.range(0) != 0;
    TPreviewModel model;
    CSToMesh(*cs, model);
    for (auto _ : state) {
        CSToMesh(*cs, model);
        benchmark::DoNotOptimize(model.Vertices.data());
    }
    state.SetLabel(std::to_string(model.Vertices.size()) + " vertices");
    ViewLevel = level;
    AutoMaximize = maximize;
}

}  // namespace

BENCHMARK(MeshRebuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
