// Any bytes as an XML object data file: refused with the grid unchanged, or taken into a sound grid. And the reader's
// shape scan against the parser: a text the scan lets through never nests deeper, nor carries more attributes on one
// tag, than the scan's bounds once parsed.
#include "fuzz_grid.h"

#include <QXmlStreamReader>

#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

void CheckShapeScan(const uint8_t* data, size_t size) {
    QString fault;
    const QString text = XmlTextOf(QByteArrayView(data, qsizetype(size)), fault);
    if (!XmlShapeFault(text).isEmpty()) return;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    xml.addData(text);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kXmlMaxDepth || xml.attributes().size() > kXmlMaxAttributes) __builtin_trap();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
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
