// The processor time the PNG reader takes for every kind of sound PNG, against the time its allowance gives it
// (kPngAllowance): each colour type and bit depth, interlaced or not, 2048 x 2048 pixels of a smooth pattern with the
// costliest filter (Paeth) on every row, or of noise. `ns_per_pixel` is the read's processor time for each pixel,
// `allowed_x` how many times that time its allowance is (2 or more: every sound PNG has half its allowance to spare).
//   build-rel/bench/vortel_bench --benchmark_filter=PngKindCost

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <QByteArray>

#include "platform/decode_allowance.h"
#include "platform/png_codec.h"
#include "support/jpeg_files.h"
#include "support/png_files.h"

using namespace vortel;

namespace {

struct Kind {
    int colour, depth;
};

constexpr Kind kKinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                           {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Arguments: the kind, interlaced (1) or not, noise (1) or a smooth pattern.
void BM_PngKindCost(benchmark::State& state) {
    const Kind kind = kKinds[state.range(0)];
    const test::PngRecipe r = test::PaethRecipe(2048, 2048, kind.colour, kind.depth, state.range(1) != 0,
                                                state.range(2) != 0 ? test::NoiseSample : nullptr);
    const QByteArray png = test::PngFile(r);
    const int64_t before = ThreadTimeNs();
    bool read = true;
    for (auto _ : state) read = !ReadPng(png).isNull() && read;
    const double ns = double(ThreadTimeNs() - before) / double(state.iterations());
    DecodeAllowance work;  // what the read counted
    ReadPng(png, nullptr, &work);
    state.counters["read"] = read;
    state.counters["file_KB"] = double(png.size()) / 1024;
    state.counters["ns_per_pixel"] = ns / (double(r.width) * r.height);
    state.counters["allowed_x"] = double(work.AllowedNs()) / ns;
    state.SetLabel("colour " + std::to_string(kind.colour) + ", " + std::to_string(kind.depth) + " bits" +
                   (r.interlaced ? ", interlaced" : "") + (state.range(2) != 0 ? ", noise" : ""));
}
BENCHMARK(BM_PngKindCost)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kKinds)) - 1, 1), {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
