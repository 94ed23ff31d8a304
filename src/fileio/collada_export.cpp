#include "fileio/collada_export.h"

#include <algorithm>
#include <array>

#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/collada_writer.h"
#include "fileio/export_obj.h"
#include "fileio/mesh_optimizer.h"
#include "fileio/output_names.h"
#include "platform/file_names.h"
#include "platform/file_set.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

constexpr std::array<const char*, 4> kLevelNames = {"high", "medium", "low", "lowest"};  // by level number

// Sets the level-of-detail grid for one export and releases it on every way out.
struct TLODBufScope {
    TLODBufScope() { LODBuf = std::make_unique<TCSCollada>(); }
    ~TLODBufScope() { LODBuf.reset(); }
};

// Sets ColHardAngle for the physics shape and puts the user's value back on every way out, so the temporary value
// never reaches the settings file.
struct THardAngleScope {
    double saved = ColHardAngle;
    explicit THardAngleScope(double angle) { ColHardAngle = angle; }
    ~THardAngleScope() { ColHardAngle = saved; }
};

// Clears the mesh arrays when the export ends, also when it fails.
struct TMeshScope {
    ~TMeshScope() { ArVNFFree(); }
};

}  // namespace

void CSSaveToCollada(const TCS& S, const TColladaFiles& Files) {
    FileSet set;
    QString texture = Files.Texture;
    BitmapToFile(texture, TxBmp, true, &set);
    CSSaveToDAE(S, Files, set);
    set.Commit();
    // Only files that were written are reported.
    if (Files.Renamed)
        for (const QString& file : Files.All()) FileNameRenamed(file);
}

void LODToLv(int32_t Lv, int32_t I, int32_t J, int32_t& I2, int32_t& J2) {
    if (Lv <= 0) {
        I2 = I;
        J2 = J;
        return;
    }
    const int32_t s = 1 << std::min(Lv, 15);
    const int64_t Q = int64_t(I - 1) * (J - 1) / (int64_t(4) * s * s);
    int64_t a = (I - 1) / s;
    int64_t b = (J - 1) / s;
    if (a < 4) {
        a = 4;
        b = Q;
    }
    if (b < 4) {
        a = Q;
        b = 4;
    }
    // Small sculpts: a side of fewer than 4 segments (down to none) would give a level of one point a side, which
    // cannot be resampled, or a sphere too thin to keep a triangle; at least 4 segments, and never more than the
    // sculpt has. Sculpts of 1024 quads and more never reach these bounds.
    const auto side = [](int64_t segments, int32_t own) {
        const int64_t ownSegments = std::max(own - 1, 1);
        return static_cast<int32_t>(std::clamp(segments, std::min<int64_t>(4, ownSegments), ownSegments) + 1);
    };
    I2 = side(a, I);
    J2 = side(b, J);
}

void CSToCSColladaLOD(const TCS& S, TCSCollada& G, int32_t Lv) {
    G.ScType = S.ScType;
    LODToLv(Lv, S.CPMaxI, S.CPMaxJ, G.CPMaxI, G.CPMaxJ);
    const double ri = G.CPMaxI > 1 ? double(S.CPMaxI - 1) / (G.CPMaxI - 1) : 0.0;
    const double rj = G.CPMaxJ > 1 ? double(S.CPMaxJ - 1) / (G.CPMaxJ - 1) : 0.0;
    for (int32_t j = 0; j < G.CPMaxJ; ++j)
        for (int32_t i = 0; i < G.CPMaxI; ++i) {
            const int32_t a = std::clamp(Round(i * ri), 0, S.CPMaxI - 1);
            const int32_t b = std::clamp(Round(j * rj), 0, S.CPMaxJ - 1);
            G.CP[i][j] = S.CP[a][b];
        }
}

void CS2Opt(const TCSCollada& G) {
    OptCreate(G);
    CSToAVF2(G);
    ArVCheck();
    ArVNSet();
    ArTCheck();
}

void CSToPhisicsCube(const TCS& S) {
    TDbl3D mx{-0.9921875, -0.9921875, -0.9921875};
    TDbl3D mn{1.0, 1.0, 1.0};
    for (int32_t i = 0; i < S.CPMaxI; ++i)
        for (int32_t j = 0; j < S.CPMaxJ; ++j)
            for (int k = 0; k < 3; ++k) {
                mx[k] = std::max(mx[k], S.CP[i][j][k]);
                mn[k] = std::min(mn[k], S.CP[i][j][k]);
            }
    ArV.assign(8, TVRec{});
    ArT.assign(8, TTRec{true, TDbl2D{0, 0}, 0});
    ArN.assign(8, TNRec{});
    const double X = mx[0], Y = mx[1], Z = mx[2], x = mn[0], y = mn[1], z = mn[2];
    const TDbl3D corners[8] = {{X, Y, Z}, {x, Y, Z}, {x, y, Z}, {X, y, Z}, {X, Y, z}, {x, Y, z}, {x, y, z}, {X, y, z}};
    for (int k = 0; k < 8; ++k) {
        ArV[k].isUse = true;
        ArV[k].v = corners[k];
    }
    static constexpr int32_t kTriangles[12][3] = {{0, 4, 1}, {1, 4, 5}, {1, 5, 2}, {2, 5, 6}, {2, 6, 3}, {3, 6, 7},
                                                  {3, 7, 0}, {0, 7, 4}, {0, 1, 2}, {2, 3, 0}, {4, 6, 5}, {6, 4, 7}};
    ArF.assign(12, TFRec{});
    for (int k = 0; k < 12; ++k) {
        ArF[k].isUse = true;
        ArF[k].vp = {kTriangles[k][0], kTriangles[k][1], kTriangles[k][2]};
        ArFNSet(ArF[k]);
    }
    ArFCheck();
    ArVCheck();
    ArVNSet();
    ArTCheck();
}

QStringList TColladaFiles::All() const {
    QStringList all{Texture};
    all += Levels;
    for (const QString& f : {Mtl, Obj, Physics})
        if (!f.isEmpty()) all << f;
    return all;
}

TColladaFiles ColladaFileNames(const QString& FileName) {
    const QString base = FileNameStripExt(FileName);
    // A name that already ends in "-tx" keeps it: model-tx.dae has the texture model-tx.png, not model-tx-tx.png.
    QStringList endings{FileNameAdd(FileName, QStringLiteral("-tx"), QString()).mid(base.size()) + ".png"};
    if (ColSaveLOD)
        for (int Lv = 3; Lv >= 0; --Lv) endings << QStringLiteral("-%1.dae").arg(kLevelNames[Lv]);
    else
        endings << FileNameExtFor(FileName, QStringLiteral(".dae"));  // the file picked, "m.DAE" as it is
    if (ColSaveOBJ2) endings << QStringLiteral("-Collada.mtl") << QStringLiteral("-Collada.obj");
    if (ColSaveCubePhisics) endings << QStringLiteral("-phisics.dae");

    const QStringList names = FileNamesNew(base, endings);
    TColladaFiles files;
    files.Base = names.front().chopped(endings.front().size());
    files.Renamed = files.Base != base;
    qsizetype k = 0;
    files.Texture = names[k++];
    for (int n = ColSaveLOD ? 4 : 1; n > 0; --n) files.Levels << names[k++];
    if (ColSaveOBJ2) {
        files.Mtl = names[k++];
        files.Obj = names[k++];
    }
    if (ColSaveCubePhisics) files.Physics = names[k++];
    return files;
}

void CSSaveToDAE(const TCS& S, const TColladaFiles& Files, FileSet& Set) {
    TMeshScope mesh;
    {
        TLODBufScope lod;
        for (qsizetype k = 0; k < Files.Levels.size(); ++k) {
            const auto Lv = static_cast<int32_t>(Files.Levels.size() - 1 - k);  // lowest first
            CSToCSColladaLOD(S, *LODBuf, Lv);
            CS2Opt(*LODBuf);
            AVNFToDae(Files.Levels[k], Files.Base, Files.Texture, &Set);
        }
    }
    // The arrays still hold the finest level, the last one built.
    if (!Files.Obj.isEmpty()) AVNFToObj(Files.Obj, Files.Mtl, Files.Texture, &Set);
    if (!Files.Physics.isEmpty()) {
        THardAngleScope angle(180);  // every triangle at a box corner counts for its normals
        CSToPhisicsCube(S);
        AVNFToDae(Files.Physics, Files.Base, Files.Texture, &Set);
    }
}

}  // namespace vortel
