#pragma once

// The XML object data file: the whole grid as text (type, size, object size, points, locks and groups). It is the
// only sculpt file that keeps locks and groups.

#include <cstdint>

#include <QString>
#include <QStringView>

#include "engine/sculpt_grid.h"
#include "fileio/read_result.h"

namespace vortel {

// The version text the root element carries; a file with any other version is refused.
inline constexpr const char* kXmlObjectVersion = "TESKA PROJECT Object DATA Ver1.0";

// Writes the grid under exactly this name, replacing any file of that name; the save road numbers the name first, as
// every writer's names are numbered when replacing is off (FileNameNew). Throws VortelError when the file cannot be
// written; an earlier file of that name then stays intact.
void CSSaveToXML(const TCS& CS, const QString& fileName);

// Reads the grid from an XML object data file; with `reset` the grid first becomes the default 33 x 33 sphere.
// The whole file is read and checked before the grid takes any of it: on the first problem there is no sculpt, for
// "XML Read Error: " and the reason (the reader shows nothing; its caller tells the user), and the grid stays as it
// was (after the reset, when asked for). A document that nests deeper, carries more attributes on one tag or holds
// more tags than the bounds of xml_text.h allow is refused so before it is parsed. Locks, selections and groups the
// grid held stay where the file does not set them; groups get fresh ids.
// On success the seams are merged. A grid beyond the coordinate range (kCoordMin .. kCoordMax with either setting; as
// after the reset, too) is scaled into it as CSOptimize scales; one within it stays as the file holds it, so that a
// saved grid reads back unchanged, also one that was scaled when it was opened.
// The size-derived values and the texture pictures (ARSet) are set once, for the grid as the read leaves it.
TReadResult CSLoadFromXML(TCS& CS, const QString& fileName, bool reset);

// The type word of the file ("Sphere", "Torus", "Plane", "Cylinder") and back; an unknown word, in any case, or
// the empty text gives SCTYPE_SPHERE.
QString ScTypeStr(TScType type);
TScType StrToScType(QStringView text);

// Lines of the file, without the line feed.
QString TagStr(const QString& text);  // "  <" text ">"
QString ObjectTypeStr(TScType type, int32_t width, int32_t height);
QString ObjextSizeStr();  // from ObjectSize
QString VertexStr1(int32_t left, int32_t top, const TDbl3D& point);
QString VertexStr2(int32_t left, int32_t top);

// A point from its text: exactly three words separated by blanks give the point (an unreadable word gives 0), any
// other count gives (0, 0, 0); line breaks and tabs count as blanks. Returns false (point unchanged) when a word is a number out of range, NaN or infinity.
bool StrToDbl3D(const QString& text, TDbl3D& point);

}  // namespace vortel
