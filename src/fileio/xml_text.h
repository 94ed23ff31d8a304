#pragma once

// XML text as the object reader hands it to the platform's parser: UTF-8, whichever of the encodings an object file
// may carry it came in, read by the parser in pieces from the one copy, so that what the shape scan checks is exactly
// what is parsed and a large file is never held decoded whole. The scan refuses, before the parser sees them,
// documents whose shape costs the parser far more time or memory than any object file can: elements nested deep (the
// parser keeps every open tag), tags with many attributes (it compares them with each other) and millions of tags,
// attributes and references. Object files are three levels deep with at most three attributes a tag; the largest the
// writer makes (257 x 257, every point locked and grouped) holds about 860 000 tags, attributes and references.

#include <cstddef>
#include <string_view>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;
class QXmlStreamReader;

namespace vortel {

inline constexpr int kXmlMaxDepth = 64;       // levels of elements: an element counts itself and those around it
inline constexpr int kXmlMaxAttributes = 32;  // attributes of one start tag
inline constexpr qsizetype kXmlMaxItems = qsizetype(1) << 21;  // tags, attributes and references of a document

// The UTF-8 text of XML file bytes, for the parser. Their encoding is the one the XML declaration names, else the
// one the first bytes show as XML's autodetection reads them (a byte-order mark, or "<" in UTF-16 of either order),
// else UTF-8. UTF-8 and US-ASCII are taken in place; ISO-8859-1 and UTF-16 are converted once, and the bytes let go.
// Names are compared without regard to case, and their registered aliases count too (latin1, ISO_8859-1, ASCII, ...).
// The declaration's encoding is blanked out (its characters become spaces), so that the parser takes the text as the
// UTF-8 it now is, as it takes text that names none; a byte-order mark stays. `fault` is set to the reason, with the
// line and column, for any other encoding, a declaration the first bytes contradict, or bytes that are not correctly
// encoded in the encoding (UTF-8's own the parser finds as it reads); it is left alone otherwise.
QByteArray XmlUtf8Of(QByteArray bytes, QString& fault);

// Empty when the UTF-8 text nests, carries attributes and holds tags within the bounds above and has no document
// type declaration; else the reason, with the line and column where the document goes beyond them.
QString XmlShapeFault(QByteArrayView utf8);

// Sets the parser to read UTF-8 text from `input` (open) as the object reader reads it: piece by piece, names taken
// as written. At the start of the document the parser must then report no encoding: one would have it decode the
// text afresh.
void XmlParserOn(QXmlStreamReader& xml, QIODevice& input);

// The length of the well-formed UTF-8 character that `s` starts with (1 to 4 bytes; 0 for none: a stray or missing
// continuation byte, a longer form than needed, a surrogate, a code point beyond U+10FFFF), and its code point.
size_t Utf8CharAt(std::string_view s, char32_t& cp);

// At least the number of tags, attributes and references the scan counts in UTF-8 text (each of them is one of its
// "<", "=" and "&"), found far quicker than by the scan: for text whose nesting and tags are known to be within the
// other bounds.
qsizetype XmlItemsAtMost(QByteArrayView utf8);

}  // namespace vortel
