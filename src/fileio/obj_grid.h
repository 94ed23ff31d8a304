#pragma once

// The sculpt grid as a Wavefront OBJ mesh with a material library, and back. The mesh keeps the grid's structure
// (one vertex per distinct point, one texture coordinate per grid position, faces in grid order), so the reader
// rebuilds the grid exactly from the texture coordinates.

#include <QString>
#include <QStringList>

#include "engine/sculpt_grid.h"
#include "fileio/read_result.h"

namespace vortel {

// The final names of one OBJ save, settled by the caller under the output-name rules. Texture is the PNG the
// caller has already written (the material library names it); Material and Mesh are written here.
struct TOBJFileNames {
    QString Texture;
    QString Material;
    QString Mesh;
};

// Vertex lines: "v %1.8f %1.8f %1.8f"; AVToStrSymm stretches the symmetric range +-0.9921875 to +-1 first.
QString AVToStrMax(const TDbl3D& p);
QString AVToStrSymm(const TDbl3D& p);
// Texture line of (1 - a, 1 - b).
QString XYToStr(double a, double b);
// Face lines with vertex and texture number per corner, each corner ending in "/".
QString FToStr3(int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1, int32_t t2);
QString FToStr4(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t0, int32_t t1, int32_t t2, int32_t t3);

// The lines of the material library; `textureFile` is the picture's name without folder.
QStringList MTLLines(const QString& textureFile);

// Writes the material library and the mesh under the given names (MaximizeWithSymmetry decides the vertex form),
// both or neither. Throws VortelError when a file cannot be written; the earlier files of those names stay intact.
void CSSaveToOBJ(const TCS& CS, const TOBJFileNames& names, bool triangles);
// The whole save under the output-name rules: the texture TxBmp as B.png, then B.mtl and B.obj (B is FileName
// without its extension, each name numbered when replacing is not allowed), all three or none. The OBJ keeps the
// extension of FileName when that is ".obj" in another case ("M.OBJ"): the file picked is the one written. FileName
// receives the OBJ's name.
void CSSaveToOBJ(const TCS& CS, QString& FileName, bool triangles);
// The files that save writes before the numbering rule: B.png, B.mtl and the OBJ (B.obj, or FileName as above).
QStringList CSSaveToOBJNames(const QString& FileName);

// Reads an OBJ file into the grid. The grid size comes from the texture coordinates (a power of two of cells from 4
// to 256 on each axis); files without usable ones go to CSLoadFromOBJR. `typeHint` 0..3 forces the type, any other
// value detects it. `materialFile` receives the last "mtllib" name made absolute against the file's folder (empty
// when none). Gives the fallback's result when it went there. When neither way recognises the file the grid is left
// exactly as it was and there is no sculpt: "Neither its texture coordinates nor its number of vertices give a grid
// size.". Nor is there one when the file gives the grid but not all of its points ("Some grid points have no vertex;
// the file may be cut short."): a grid point that no face corner names with a vertex of the file (a file cut short)
// is put at the origin, or keeps its value in a single-pole sphere, whose two corners that the program's triangle
// export leaves out are filled from the corners beside them and count as found. Throws VortelError (the grid
// unchanged) when the file cannot be read or is larger than kMaxTextFileBytes.
TReadResult CSLoadFromOBJ(TCS& CS, const QString& fileName, QString& materialFile, int32_t typeHint);
// The fallback for files without usable texture coordinates: the bare vertices of a triangle sphere export, whose
// count gives the grid size. `lines` are the file's lines. No sculpt, as CSLoadFromOBJ says, when the count is not
// one of the export's (the grid is then unchanged) and when a vertex line was malformed (that point keeps its value).
TReadResult CSLoadFromOBJR(TCS& CS, const QStringList& lines);

// A number in '.' notation; 0 when unreadable (NaN and infinity included).
double S2FB(const QString& s);
// The last "map_Kd" texture of a material library, made absolute against the library's folder; empty when none.
// Throws VortelError when the library cannot be read or is larger than kMaxTextFileBytes.
void GetTxFileFromMTL(const QString& materialFile, QString& textureFile);

// Steps of the save and the read, shown to the tests only.
namespace detail {
// The lines of the OBJ file; `materialFile` is the library's name without folder.
QStringList OBJGridLines(const TCS& CS, const QString& materialFile, bool triangles);
// `name` made absolute against `folder` (an absolute name is kept); empty when the folder does not exist.
QString _ExpandFileName(const QString& folder, const QString& name);
}  // namespace detail

}  // namespace vortel
