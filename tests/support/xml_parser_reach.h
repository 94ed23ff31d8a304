#pragma once

// How deep the platform's parser nests and how many attributes it takes on one tag, run on UTF-8 text as the object
// reader runs it, up to the end of the text or its first error: what the reader's shape scan must bound before the
// parser sees a text. One rule for both: an element's level counts itself and the elements open around it, so an
// empty element is a level too (the parser reports it as a start and an end). And whether the parser found an
// encoding named, which would have it decode the text afresh instead of as the UTF-8 the scan looked at.

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

#include "fileio/xml_text.h"

namespace vortel {

struct XmlParserReach {
    int depth = 0, attributes = 0;
    bool encodingNamed = false;

    bool WithinBounds() const { return depth <= kXmlMaxDepth && attributes <= kXmlMaxAttributes && !encodingNamed; }
};

inline XmlParserReach ParserReach(QByteArray utf8) {
    QBuffer input(&utf8);
    input.open(QIODevice::ReadOnly);
    QXmlStreamReader xml;
    XmlParserOn(xml, input);
    XmlParserReach reach;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            reach.encodingNamed = !xml.documentEncoding().isEmpty();
        } else if (token == QXmlStreamReader::StartElement) {
            reach.depth = std::max(reach.depth, ++depth);
            reach.attributes = std::max(reach.attributes, int(xml.attributes().size()));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return reach;
}

}  // namespace vortel
