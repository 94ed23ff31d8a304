/*
 * Times GlorinModH on a 257 x 257 sphere for three pairs of edit level and method, setting the
 * globals it reads for the run and restoring them afterwards.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/subdivision.h"

using namespace vortel;

namespace {

// The level rebuild that every mouse move of a drag runs: a fully selected 257 x 257 sphere with a moved key point.
void RunRebuild(benchmark::State& state, int level, int method) {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) cs->SP[i][j] = true;
    // DP is copied from CP before the nudge, so the two differ only in the first coordinate of
    // point [64][128].
    cs->DP = cs->CP;
    cs->CP[64][128][0] += 0.125;
    // These globals are shared across the process, so they are saved here and restored after the
    // loop to leave later benchmarks unaffected.
    const int savedLevel = EditLevel, savedMethod = RearrangeType;
    const TCrIs savedMarks = CrI;
    EditLevel = level;
    RearrangeType = method;
    CrI.fill(crNone);
    for (auto _ : state) {
        GlorinModH(*cs);
        // Makes the grid's writes count as observed, so the optimiser cannot drop the rebuild.
        benchmark::ClobberMemory();
    }
    EditLevel = savedLevel;
    RearrangeType = savedMethod;
    CrI = savedMarks;
}

void BM_GlorinModH_CatmullClark_L4_257(benchmark::State& state) { RunRebuild(state, 4, 3); }
void BM_GlorinModH_CatmullClark_L2_257(benchmark::State& state) { RunRebuild(state, 2, 3); }
void BM_GlorinModH_Linear_L4_257(benchmark::State& state) { RunRebuild(state, 4, 1); }

}  // namespace

BENCHMARK(BM_GlorinModH_CatmullClark_L4_257)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlorinModH_CatmullClark_L2_257)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlorinModH_Linear_L4_257)->Unit(benchmark::kMicrosecond);
