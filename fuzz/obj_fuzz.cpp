// Any bytes as an OBJ file and, after a line "%%MTL%%", its material library: the grid stays sound.
#include "fuzz_grid.h"

#include "fileio/obj_grid.h"
#include "platform/errors.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray split("\n%%MTL%%\n");
    const QByteArrayView input = fuzz::Bytes(data, size);
    const qsizetype at = input.indexOf(split);
    const QByteArrayView obj = at < 0 ? input : input.first(at);
    const QByteArrayView mtl = at < 0 ? QByteArrayView() : input.sliced(at + split.size());

    const QString objPath = fuzz::WriteInput("f.obj", obj);
    const QString mtlPath = fuzz::WriteInput("f.mtl", mtl);
    TCS& cs = fuzz::FreshGrid();
    QString material;
    try {
        fuzz::CheckResult(CSLoadFromOBJ(cs, objPath, material, int32_t(size % 5)));  // 0..3 force a type, 4 detects it
    } catch (const VortelError&) {
    }
    fuzz::CheckGrid(cs);
    // Only our own library: a fuzzed "mtllib" may name any file on the machine.
    if (QFileInfo(material) == QFileInfo(mtlPath)) {
        QString texture;
        try {
            GetTxFileFromMTL(material, texture);
        } catch (const VortelError&) {
        }
    }
    return 0;
}
