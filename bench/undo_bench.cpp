#include <benchmark/benchmark.h>

#include <memory>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/undo_ring.h"

namespace {

std::unique_ptr<TCS> Sculpt257() {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    CSBackup(*cs);
    return cs;
}

// One committed edit on a 257 x 257 grid: the last point the comparison reaches changes, the grid is backed up
// (as after every committed edit) and recorded. Argument 1: the backup is left different from the points.
void BM_UBufSetChanged257(benchmark::State& state) {
    const bool ownBackup = state.range(0) != 0;
    auto cs = Sculpt257();
    auto ring = std::make_unique<TUBuf>();
    UBufInit(*ring, *cs);
    double step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        step += 1.0 / 1024;
        cs->CP[256][256][2] = step;
        if (ownBackup)
            cs->DP[0][0][0] = -step;
        else
            CSBackup(*cs);
        state.ResumeTiming();
        benchmark::DoNotOptimize(UBufSet(*ring, *cs));
    }
}
BENCHMARK(BM_UBufSetChanged257)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The unchanged case: only the comparison runs.
void BM_isNotSameCSUnchanged257(benchmark::State& state) {
    auto cs = Sculpt257();
    TUbufState snapshot;
    SPCtrlStatePush(*cs, snapshot);
    for (auto _ : state) benchmark::DoNotOptimize(isNotSameCS(*cs, snapshot));
}
BENCHMARK(BM_isNotSameCSUnchanged257)->Unit(benchmark::kMillisecond);

// Bytes the ring holds after 256 recordings of a 257 x 257 grid, each after a backup. Argument 1: every point is in
// a group. The record layout with points, backup, flags and groups in full would hold 256 x 66049 x 54 bytes.
void BM_UBufMemory257(benchmark::State& state) {
    const bool grouped = state.range(0) != 0;
    for (auto _ : state) {
        auto cs = Sculpt257();
        if (grouped)
            for (int i = 0; i < 257; ++i)
                for (int j = 0; j < 257; ++j) cs->GP[i][j] = (i / 16) * 17 + j / 16;
        auto ring = std::make_unique<TUBuf>();
        UBufInit(*ring, *cs);
        for (int n = 1; n <= 256; ++n) {
            cs->CP[n][128][0] = n / 1024.0;
            if (grouped && n % 16 == 0) cs->GP[n][0] = -1;  // the groups change now and then
            CSBackup(*cs);
            benchmark::DoNotOptimize(UBufSet(*ring, *cs));
        }
        state.counters["ring_MB"] = double(UBufBytes(*ring)) / 1e6;
        state.counters["full_layout_MB"] = 256.0 * 257 * 257 * (2 * sizeof(TDbl3D) + 2 + sizeof(int32_t)) / 1e6;
    }
}
BENCHMARK(BM_UBufMemory257)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Group commands on a grid whose every point is its own group (a crafted file): linear, not points x groups.
void BM_GroupsOnEveryPoint257(benchmark::State& state) {
    auto cs = Sculpt257();
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) cs->GP[i][j] = i * 257 + j;
    SRPInit(cs->SP, 257, 257, false);
    for (int i = 0; i < 257; i += 2) cs->SP[i][i] = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GPNew(*cs));
        GPSelectM(*cs, true);
    }
}
BENCHMARK(BM_GroupsOnEveryPoint257)->Unit(benchmark::kMillisecond);

}  // namespace
