// Any bytes as an XML object data file: refused with the grid unchanged, or taken into a sound grid.
#include "fuzz_grid.h"

#include "fileio/xml_object.h"
#include "platform/errors.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput("f.xml", fuzz::Bytes(data, size));
    TCS& cs = fuzz::FreshGrid();
    try {
        CSLoadFromXML(cs, path, size % 2 == 0);
    } catch (const VortelError&) {
    }
    fuzz::CheckGrid(cs);
    return 0;
}
