#pragma once

// XML text as the object reader hands it to the platform's parser. The text is decoded once, here, and the parser
// takes it as decoded, so that what the shape scan checks is exactly what is parsed (the parser would otherwise
// decode the bytes afresh as the XML declaration names them). The scan refuses, before the parser sees them,
// documents whose shape costs the parser far more time or memory than any object file can: elements nested deep
// (the parser keeps every open tag), tags with many attributes (it compares them with each other) and millions of
// tags, attributes and references. Object files are three levels deep with at most three attributes a tag; the
// largest the writer makes (257 x 257, every point locked and grouped) holds about 860 000 tags, attributes and
// references.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vortel {

inline constexpr int kXmlMaxDepth = 64;       // levels of elements: an element counts itself and those around it
inline constexpr int kXmlMaxAttributes = 32;  // attributes of one start tag
inline constexpr qsizetype kXmlMaxItems = qsizetype(1) << 21;  // tags, attributes and references of a document

// The text of XML file bytes: decoded in the encoding their XML declaration names, else in the one the bytes show (a
// byte-order mark, or the pattern of "<" in UTF-16 or UTF-32), else as UTF-8; a byte-order mark stays in the text.
// This is the parser's own choice, applied to the whole text. `fault` is set to the reason when the encoding is one
// the platform does not know or the bytes are not correctly encoded in it, and left alone otherwise.
QString XmlTextOf(QByteArrayView bytes, QString& fault);

// Empty when the document nests, carries attributes and holds tags within the bounds above and has no document
// type declaration; else the reason, with the line and column where the document goes beyond them.
QString XmlShapeFault(QStringView text);

// At least the number of tags, attributes and references the scan counts in UTF-8 text (each of them is one of its
// "<", "=" and "&"), found far quicker than by the scan: for text whose nesting and tags are known to be within the
// other bounds.
qsizetype XmlItemsAtMost(QByteArrayView utf8);

}  // namespace vortel
