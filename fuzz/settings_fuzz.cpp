// Any bytes as "Setup.ini": the settings come back within their ranges and finite, and the grid is untouched.
#include "fuzz_grid.h"

#include "fileio/settings.h"

using namespace vortel;

namespace {

void InRange(double v, double lo, double hi) {
    if (!(v >= lo && v <= hi)) __builtin_trap();  // NaN fails too
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folderSet = [] {
        SetApplicationPathOverride(fuzz::Here().folder.path() + '/');
        return true;
    }();
    (void)folderSet;
    fuzz::WriteInput("Setup.ini", fuzz::Bytes(data, size));
    const TCS& cs = *fuzz::Here().grid;  // the settings never touch it
    LoadReg();
    InRange(ViewLevel, 1, 4);
    InRange(EditLevel, 1, 4);
    InRange(PointerSize, 1, 20);
    InRange(Grid, 0, 8);
    InRange(RotateDegreeF, 0.125, 180);
    InRange(TwistDegreeF, 0.125, 180);
    InRange(GaussRadius, 0, 2.5);
    InRange(RearrangeType, 0, 3);
    InRange(MeshSizeType, 0, 2);
    InRange(GridRad, 1, 2147483647.0);
    InRange(GridRadAngle, 0, 7);
    InRange(ColHardAngle, 0, 180);
    InRange(ColScale, 1, 64);
    InRange(ColOptimizeMesh, 0, 2);
    InRange(FilterIndex, 1, 5);
    for (int32_t v : {FocalLength, AroundTargetX, AroundTargetY}) InRange(v, 0, 5);
    if (!std::isfinite(PreViewZoom)) __builtin_trap();
    fuzz::CheckGrid(cs);
    return 0;
}
