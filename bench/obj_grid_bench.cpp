/*
 * Times writing (argument 0) or reading back (argument 1) the OBJ of a 257 x 257 sphere in a
 * temporary folder.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "fileio/obj_grid.h"

using namespace vortel;

namespace {

// Writing and reading back the largest grid, a 257 x 257 sphere of triangles (66 000 vertices, 131 000 faces).
void OBJLargestGrid(benchmark::State& state) {
    const bool read = state.range(0) != 0;
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    QTemporaryDir dir;
    const TOBJFileNames names{dir.filePath("g.png"), dir.filePath("g.mtl"), dir.filePath("g.obj")};
    // It is written once before timing, so the read case has a file to load.
    CSSaveToOBJ(*cs, names, true);
    // Reads fill this separate grid, so the source grid is never overwritten.
    auto back = std::make_unique<TCS>();
    QString material;
    for (auto _ : state) {
        if (read)
            benchmark::DoNotOptimize(CSLoadFromOBJ(*back, names.Mesh, material, -1));
        else
            CSSaveToOBJ(*cs, names, true);
    }
    state.SetLabel(read ? "read" : "write");
}
BENCHMARK(OBJLargestGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
