/*
 * Writes the export mesh as an OBJ file plus a one-material library. AVNFToObj writes the library
 * first and the mesh second, each through WriteThrough; ObjGeometries numbers the used vertices,
 * texture coordinates and normals from 1 into their p fields, then writes the v, vt, vn and f
 * lines, the f lines made from those numbers.
 */
#include "fileio/export_obj.h"

#include <string>

#include <QFileInfo>

#include "fileio/export_mesh.h"
#include "fileio/mesh_text.h"
#include "platform/file_names.h"
#include "platform/file_set.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

// Used records get 1, 2, ... in array order: isUse false, true, true gives p = 1, 2 to the last
// two and returns 2; records that are off keep their old p.
template <typename A>
int32_t NumberFromOne(A& arr) {
    int32_t n = 0;
    for (auto& e : arr)
        if (e.isUse) e.p = ++n;
    return n;
}

// The mesh lines: the count line, then v, vt, vn and f lines.
void ObjGeometries(TMeshText& t) {
    const int32_t vertices = NumberFromOne(ArV);
    int32_t faces = 0;
    for (const TFRec& f : ArF) faces += f.isUse;
    t << '#';
    t.Int(vertices) << " vertices, ";
    t.Int(faces) << " faces\n";
    NumberFromOne(ArT);
    NumberFromOne(ArN);
    for (const TVRec& e : ArV)
        if (e.isUse) (t << "v ").F3D(e.v) << '\n';
    for (const TTRec& e : ArT)
        if (e.isUse) (t << "vt ").F2D(e.t) << '\n';
    for (const TNRec& e : ArN)
        if (e.isUse) (t << "vn ").F3D(e.n) << '\n';
    for (const TFRec& f : ArF) {
        if (!f.isUse) continue;
        t << 'f';
        for (int c = 0; c < 3; ++c) {  // vertex/texture coordinate/normal of each corner
            t << ' ';
            // These p numbers follow the order of the v, vt and vn lines written above.
            t.Int(ArV[f.vp[c]].p) << '/';
            t.Int(ArT[f.tp[c]].p) << '/';
            t.Int(ArN[f.np[c]].p);
        }
        t << '\n';
    }
}

}  // namespace

QStringList ExportMTLLines(const QString& ObjFile, const QString& TextureFile) {
    return {QStringLiteral("newmtl dumel"), QStringLiteral("map_Kd ") + FilePathFrom(ObjFile, TextureFile)};
}

void AVNFToObj(const QString& ObjFile, const QString& MtlFile, const QString& TextureFile, FileSet* set) {
    const QStringList library = ExportMTLLines(ObjFile, TextureFile);
    WriteThrough(set, MtlFile, [&](const QString& name) { SaveLines(name, library); });
    WriteThrough(set, ObjFile, [&](const QString& name) {
        TMeshText text(name);
        text << "# Exported from MOLVEN\n";
        text << "mtllib " << QFileInfo(MtlFile).fileName().toStdString() << '\n';
        text << "o MOLVEN_TESKA\n";
        ObjGeometries(text);
        text.Commit();
    });
}

}  // namespace vortel
