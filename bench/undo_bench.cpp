#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/undo_ring.h"

using namespace vortel;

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

// The three workloads of the ring at 257 x 257, each a committed edit followed by a backup and a recording.
enum Workload { kOnePointDrag, kProfileNudge, kGridRotation };

void Edit(TCS& cs, Workload w, int n) {
    switch (w) {
        case kOnePointDrag:  // one point dragged a little further each time
            cs.CP[(n * 37) % 257][(n * 11) % 257][n % 3] += 1.0 / 512;
            break;
        case kProfileNudge:  // the whole profile moved one map step along the axis: every meridian moves
            for (int i = 0; i < 257; ++i)
                for (int j = 0; j < 257; ++j) cs.CP[i][j][2] += 1.0 / 128;
            break;
        case kGridRotation: {  // the whole grid turned by a degree about the axis
            const double c = std::cos(M_PI / 180), s = std::sin(M_PI / 180);
            for (int i = 0; i < 257; ++i)
                for (int j = 0; j < 257; ++j) {
                    TDbl3D& p = cs.CP[i][j];
                    p = {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
                }
            break;
        }
    }
    CSBackup(cs);
}

// Bytes the ring holds after 256 recordings of one workload (ring_MiB, goals: drags 8, nudges 64), and the bytes a
// whole copy per recording would take (copies_MiB).
void BM_UBufWorkloadMemory257(benchmark::State& state) {
    const auto w = Workload(state.range(0));
    for (auto _ : state) {
        auto cs = Sculpt257();
        auto ring = std::make_unique<TUBuf>();
        UBufInit(*ring, *cs);
        for (int n = 1; n <= 256; ++n) {
            Edit(*cs, w, n);
            benchmark::DoNotOptimize(UBufSet(*ring, *cs));
        }
        state.counters["ring_MiB"] = double(UBufBytes(*ring)) / (1 << 20);
        state.counters["copies_MiB"] = 256.0 * 257 * 257 * sizeof(TDbl3D) / (1 << 20);
    }
}
BENCHMARK(BM_UBufWorkloadMemory257)
    ->ArgName("drag0_nudge1_rotation2")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One recording, one undo or one redo of a full ring (goal: under 2 ms each). Argument 0: the workload; the timed
// step runs on a ring that already holds 255 recordings of it.
void RingStepBench(benchmark::State& state, int step) {
    const auto w = Workload(state.range(0));
    auto cs = Sculpt257();
    auto ring = std::make_unique<TUBuf>();
    UBufInit(*ring, *cs);
    for (int n = 1; n <= 255; ++n) {
        Edit(*cs, w, n);
        benchmark::DoNotOptimize(UBufSet(*ring, *cs));
    }
    int n = 256;
    for (auto _ : state) {
        if (step == 0) {
            state.PauseTiming();
            Edit(*cs, w, n++);
            state.ResumeTiming();
            benchmark::DoNotOptimize(UBufSet(*ring, *cs));
        } else {
            // Undo and redo alternate so that the ring stays full; each is timed on its own.
            if (step == 1) {
                UBufUndo(*ring, *cs);
                state.PauseTiming();
                UBufRedo(*ring, *cs);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                UBufUndo(*ring, *cs);
                state.ResumeTiming();
                UBufRedo(*ring, *cs);
            }
        }
    }
}
void BM_UBufSetWorkload257(benchmark::State& state) { RingStepBench(state, 0); }
void BM_UBufUndoWorkload257(benchmark::State& state) { RingStepBench(state, 1); }
void BM_UBufRedoWorkload257(benchmark::State& state) { RingStepBench(state, 2); }
BENCHMARK(BM_UBufSetWorkload257)->ArgName("drag0_nudge1_rotation2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UBufUndoWorkload257)->ArgName("drag0_nudge1_rotation2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UBufRedoWorkload257)->ArgName("drag0_nudge1_rotation2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
