#pragma once

// The OBJ copy of the export mesh: the same vertices, texture coordinates, corner normals and triangles as the
// Collada file of the finest level, numbered from 1 as OBJ counts, with a one-material library beside it.

#include <QString>
#include <QStringList>

namespace vortel {

class FileSet;

// The library's two lines: "newmtl dumel" and "map_Kd " + the texture picture's path relative to the OBJ's folder.
QStringList ExportMTLLines(const QString& ObjFile, const QString& TextureFile);

// Writes the library MtlFile, then the mesh ObjFile (whose "mtllib" line names the library without folder). Numbers
// the used vertices, texture coordinates and normals from 1 (their p). Throws VortelError naming the file that cannot
// be written; a library already written then stays. With a file set, both are staged in it instead.
void AVNFToObj(const QString& ObjFile, const QString& MtlFile, const QString& TextureFile, FileSet* set = nullptr);

}  // namespace vortel
