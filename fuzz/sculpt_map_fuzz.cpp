// Any bytes as a sculpt map of one picture kind (SCULPT_MAP_EXT, set by the build): the reader gives a sound grid,
// the start sphere when it cannot take the picture.
#include "fuzz_grid.h"

#include "fileio/sculpt_map.h"
#include "platform/errors.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput(QStringLiteral("f.") + QLatin1String(SCULPT_MAP_EXT), fuzz::Bytes(data, size));
    // No fresh grid needed: the reader sets every point, whether it takes the picture or falls back to the start
    // sphere, so the result never depends on the previous input (and the reset would take half the time).
    TCS& cs = *fuzz::Here().grid;
    try {
        fuzz::CheckResult(CSLoadFromBitmap(cs, path, int32_t(size % 5)));
    } catch (const VortelError&) {
    }
    fuzz::CheckGrid(cs);
    return 0;
}
