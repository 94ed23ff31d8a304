#pragma once

// One COLLADA 1.4 document of the export mesh (ArV, ArN, ArT, ArF): an effect, the texture picture when there is
// one, a material, one triangle geometry with positions, corner normals and texture coordinates, and a scene with
// one node scaled by ColScale. The layout is fixed line by line (blanks, the two blanks after "COLLADA", the 13
// before "texture", LF after every line, UTF-8 with a byte-order mark); numbers use '.' and five decimals.

#include <QDateTime>
#include <QString>

namespace vortel {

class FileSet;

// The id a document or texture gets from its file name: the name without folder and extension, with dots and blanks
// turned into "_". An id must be an XML name, so any other character that cannot stand in one becomes "_" as well,
// and an id that would start with a digit, "-" or "." gets a leading "_" ("2 cubes.png" gives "_2_cubes").
QString FileNameToDAEID(const QString& FileName);

// The date and time of the asset block: year-month-day, "T", hour:minute:second ("2026-03-04T05:06:07").
QString ColladaTimeStamp(const QDateTime& time);

// The texture picture as the document refers to it: its path relative to the document's folder, written as it stands
// (blanks and letters of any script unchanged, so that readers which take the reference as a plain path find the
// picture too). Only "%" and "#" are percent-encoded: raw, they would change the file a URI reference points to.
QString ColladaTexturePath(const QString& DocumentFile, const QString& TextureFile);

// Writes the mesh as the document FileName. The ids come from Base (the output name without extension, before any
// level name); TextureFile empty means no texture. Numbers the used vertices, normals and texture coordinates from
// 0 (their p). Throws VortelError naming the file when it cannot be written; an earlier file of that name then stays.
// With a file set, the document is staged in it and takes its place when the set is committed.
void AVNFToDae(const QString& FileName, const QString& Base, const QString& TextureFile, FileSet* set = nullptr);

}  // namespace vortel
