// Any bytes as an XML object data file: refused with the grid unchanged, or taken into a sound grid. And the reader's
// shape scan against the parser: a text the scan lets through never nests deeper, nor carries more attributes on one
// tag, than the scan's bounds once parsed, counted by the rule the scan follows (support/xml_parser_reach.h), and the
// parser never finds an encoding named in the text it is given.
#include "fuzz_grid.h"

#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "platform/errors.h"
#include "support/xml_parser_reach.h"

using namespace vortel;

namespace {

void CheckShapeScan(const uint8_t* data, size_t size) {
    QString fault;
    const QByteArray utf8 = XmlUtf8Of(fuzz::Bytes(data, size).toByteArray(), fault);
    if (fault.isEmpty() && XmlShapeFault(utf8).isEmpty() && !ParserReach(utf8).WithinBounds()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput("f.xml", fuzz::Bytes(data, size));
    TCS& cs = fuzz::FreshGrid();
    try {
        fuzz::CheckResult(CSLoadFromXML(cs, path, size % 2 == 0));
    } catch (const VortelError&) {
    }
    fuzz::CheckGrid(cs);
    CheckShapeScan(data, size);
    return 0;
}
