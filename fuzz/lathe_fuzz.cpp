// Any bytes as a lathe template: ignored, or revolved into a sound grid.
#include "fuzz_grid.h"

#include "engine/settings_values.h"
#include "fileio/lathe_template.h"
#include "platform/errors.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput("f.txt", fuzz::Bytes(data, size));
    TCS& cs = fuzz::FreshGrid();
    FixedToAxis = size % 2 == 1;
    MaximizeWithSymmetry = size % 4 >= 2;
    try {
        fuzz::CheckResult(CSLoadFromTXT(cs, path));
    } catch (const VortelError&) {
    }
    fuzz::CheckGrid(cs);
    return 0;
}
