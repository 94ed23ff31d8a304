#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "collada_check.h"
#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/collada_export.h"
#include "fileio/collada_writer.h"
#include "fileio/export_obj.h"
#include "fileio/fileio_fixture.h"
#include "fileio/mesh_grids.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "platform/errors.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

const QString kGoldenFolder = QStringLiteral(VORTEL_TESTS_DIR "/fileio/data/collada-sphere33");

QString Text(const QString& file) { return QString::fromUtf8(ReadFileBytes(file)); }

// The asset's time stamps are the time of writing: one fixed stamp in their place (the bytes stay as written).
QByteArray WithoutTimeStamps(QByteArray bytes) {
    static const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$)"));
    for (const QByteArray tag : {"<created>", "<modified>"}) {
        const qsizetype at = bytes.indexOf(tag);
        EXPECT_GE(at, 0) << tag.constData();
        if (at < 0) continue;
        EXPECT_TRUE(stamp.match(QString::fromLatin1(bytes.mid(at + tag.size(), 19))).hasMatch());
        bytes.replace(at + tag.size(), 19, "2000-01-01T00:00:00");
    }
    return bytes;
}

// The export switches at their defaults (the settings dialog's Default), restored afterwards.
struct ColladaDefaults {
    ScopedValue<double> scale{ColScale, 1.0};
    ScopedValue<double> angle{ColHardAngle, 75.0};
    ScopedValue<int32_t> mode{ColOptimizeMesh, 0};
    ScopedValue<bool> obj{ColSaveOBJ2, false};
    ScopedValue<bool> lod{ColSaveLOD, true};
    ScopedValue<bool> cube{ColSaveCubePhisics, true};
    ScopedValue<bool> overwrite{FileOverWrite, true};
    ScopedValue<QString> author{AuthorName, QString()};
};

std::unique_ptr<TCS> Sculpt(TScType type, int columns, int rows) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    return cs;
}

// Every document validates and loads with the triangles it states; returns the stated count.
int CheckedDae(const QString& file) {
    const int stated = StatedTriangles(Text(file));
    EXPECT_TRUE(ValidCollada(file));
    EXPECT_TRUE(AssimpLoads(file, stated));
    return stated;
}

TEST(ColladaLevels, LevelSizesFollowTheTableAndStayUsableForSmallSculpts) {
    struct Case {
        int I, J;
        int sizes[4][2];  // level 3, 2, 1, 0
    };
    const Case cases[] = {
        // Sculpts of 1024 quads, as the levels are laid out for them.
        {33, 33, {{5, 5}, {9, 9}, {17, 17}, {33, 33}}},
        {65, 17, {{5, 5}, {17, 5}, {33, 9}, {65, 17}}},
        {129, 9, {{5, 5}, {17, 5}, {65, 5}, {129, 9}}},
        {257, 5, {{5, 5}, {17, 5}, {65, 5}, {257, 5}}},
        {17, 65, {{5, 5}, {5, 17}, {9, 33}, {17, 65}}},
        {9, 129, {{5, 5}, {5, 17}, {5, 65}, {9, 129}}},
        {5, 257, {{5, 5}, {5, 17}, {5, 65}, {5, 257}}},
        {257, 257, {{33, 33}, {65, 65}, {129, 129}, {257, 257}}},
        // Smaller sculpts: no level of one point a side (which would divide by zero) and none beyond the sculpt;
        // at least 4 segments a side where the sculpt has them.
        {5, 5, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
        {9, 9, {{5, 5}, {5, 5}, {5, 5}, {9, 9}}},
        {17, 9, {{5, 5}, {5, 5}, {9, 5}, {17, 9}}},
        {5, 17, {{5, 5}, {5, 5}, {5, 5}, {5, 17}}},
        {3, 2, {{3, 2}, {3, 2}, {3, 2}, {3, 2}}},
    };
    for (const Case& c : cases)
        for (int Lv = 3; Lv >= 0; --Lv) {
            int32_t I2 = 0, J2 = 0;
            LODToLv(Lv, c.I, c.J, I2, J2);
            EXPECT_EQ(I2, c.sizes[3 - Lv][0]) << c.I << " x " << c.J << " level " << Lv;
            EXPECT_EQ(J2, c.sizes[3 - Lv][1]) << c.I << " x " << c.J << " level " << Lv;
        }
}

TEST(ColladaLevels, ResamplingTakesTheNearestPointAndKeepsTheEdges) {
    auto cs = Sculpt(SCTYPE_TORUS, 33, 17);
    auto grid = std::make_unique<TCSCollada>();
    CSToCSColladaLOD(*cs, *grid, 0);
    EXPECT_EQ(grid->CPMaxI, 33);
    EXPECT_EQ(grid->CPMaxJ, 17);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 17; ++j) ASSERT_EQ(grid->CP[i][j], cs->CP[i][j]);
    // Level 2 of 33 x 17 is 9 x 5 points: every 4th column and row.
    CSToCSColladaLOD(*cs, *grid, 2);
    EXPECT_EQ(grid->ScType, SCTYPE_TORUS);
    ASSERT_EQ(grid->CPMaxI, 9);
    ASSERT_EQ(grid->CPMaxJ, 5);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(grid->CP[i][j], cs->CP[4 * i][4 * j]);
    auto small = Sculpt(SCTYPE_PLANE, 9, 9);
    CSToCSColladaLOD(*small, *grid, 3);  // 5 x 5 from 9 x 9: every other point
    EXPECT_EQ(grid->CP[4][4], small->CP[8][8]);
    EXPECT_EQ(grid->CP[1][3], small->CP[2][6]);
}

TEST(ColladaExport, TheStartSphereGivesTheGoldenFiles) {
    ColladaDefaults defaults;
    // The mesh arrays and the optimiser's quad table outlive an export: what another sculpt's export left there (its
    // quads merged into rectangles) reaches nothing of the next one's files.
    {
        ScopedValue<int32_t> merge(ColOptimizeMesh, 2);
        TempFolder other;
        CSSaveToCollada(*Sculpt(SCTYPE_PLANE, 17, 9), ColladaFileNames(other.Path("o.dae")));
    }
    auto cs = Sculpt(SCTYPE_SPHERE, 33, 33);
    TempFolder dir;
    const TColladaFiles files = ColladaFileNames(dir.Path("sphere.dae"));
    EXPECT_FALSE(files.Renamed);
    CSSaveToCollada(*cs, files);
    const QStringList documents = {"sphere-lowest.dae", "sphere-low.dae", "sphere-medium.dae", "sphere-high.dae",
                                   "sphere-phisics.dae"};
    QStringList expected = documents;
    expected << "sphere-tx.png";
    expected.sort();
    EXPECT_EQ(dir.Files(), expected);
    EXPECT_EQ(ArV.size(), 0u) << "the mesh arrays are released";
    EXPECT_EQ(LODBuf, nullptr);

    const bool write = qEnvironmentVariableIsSet("VORTEL_WRITE_GOLDEN");
    const int triangles[] = {2 * 4 * 4 - 8, 2 * 8 * 8 - 16, 2 * 16 * 16 - 32, 2 * 32 * 32 - 64, 12};
    for (int k = 0; k < documents.size(); ++k) {
        SCOPED_TRACE(documents[k].toStdString());
        const QByteArray made = WithoutTimeStamps(ReadFileBytes(dir.Path(documents[k])));
        const QString golden = QDir(kGoldenFolder).filePath(documents[k]);
        if (write) SaveBytes(golden, made);
        EXPECT_TRUE(made.startsWith("\xEF\xBB\xBF<?xml"));
        EXPECT_TRUE(made == ReadFileBytes(golden)) << "differs from the golden file";
        EXPECT_EQ(CheckedDae(dir.Path(documents[k])), triangles[k]);
    }
}

TEST(ColladaExport, AFlatSculptsPhysicsBoxKeepsOnlyTopAndBottom) {
    ColladaDefaults defaults;
    ScopedValue<bool> lod(ColSaveLOD, false);
    auto cs = Sculpt(SCTYPE_PLANE, 5, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) cs->CP[i][j] = {i / 4.0 - 0.5, j / 4.0 - 0.5, 0.25};
    TempFolder dir;
    CSSaveToCollada(*cs, ColladaFileNames(dir.Path("flat.dae")));
    EXPECT_EQ(dir.Files(), QStringList({"flat-phisics.dae", "flat-tx.png", "flat.dae"}));
    const QString box = Text(dir.Path("flat-phisics.dae"));
    EXPECT_EQ(CheckedDae(dir.Path("flat-phisics.dae")), 4);
    EXPECT_TRUE(box.contains(R"(<float_array id="flat-Mesh-normals-array" count="36">)")) << "3 numbers a corner";
    EXPECT_TRUE(box.contains(R"(<float_array id="flat-Mesh-positions-array" count="24">)"));
    EXPECT_TRUE(box.contains(" 0.25000 ")) << "top and bottom at the sculpt's one height";
    EXPECT_EQ(ColHardAngle, 75.0);
    CheckedDae(dir.Path("flat.dae"));
}

// An export is all of its files or none. A file of it that cannot be replaced (a folder in its place, or a read-only
// file), first, midway or last, stops it with a message naming that file: the files of an earlier export stay byte
// for byte, and into a folder without one nothing is left behind. The physics shape's hard angle of 180 never
// outlives the export, and the level grid and the mesh arrays are released.
TEST(ColladaExport, AFailureLeavesEveryFileAsItWasAndRestoresTheSettings) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    auto earlier = Sculpt(SCTYPE_SPHERE, 9, 9);
    auto changed = Sculpt(SCTYPE_TORUS, 9, 9);
    for (const char* blocked : {"m-tx.png", "m-lowest.dae", "m-medium.dae", "m-Collada.obj", "m-phisics.dae"})
        for (const bool folder : {true, false})
            for (const bool exported : {false, true}) {
                SCOPED_TRACE(testing::Message() << blocked << (folder ? ", a folder" : ", read-only")
                                                << (exported ? ", after an export" : ""));
                TempFolder dir;
                const QString name = dir.Path(blocked);
                if (exported) CSSaveToCollada(*earlier, ColladaFileNames(dir.Path("m.dae")));
                if (folder) {
                    QFile::remove(name);
                    ASSERT_TRUE(QDir().mkpath(name + "/inside"));
                } else {
                    if (!exported) dir.Touch(blocked);
                    ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadOther));
                }
                const auto before = dir.Contents();
                try {
                    CSSaveToCollada(*changed, ColladaFileNames(dir.Path("m.dae")));
                    ADD_FAILURE() << "no error";
                } catch (const VortelError& e) {
                    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Cannot create file \"" + name + "\". "))
                        << e.what();
                }
                EXPECT_EQ(dir.Contents(), before);
                EXPECT_EQ(ColHardAngle, 75.0);
                EXPECT_EQ(LODBuf, nullptr);
                EXPECT_TRUE(ArF.empty());
            }
}

// An export through links writes the files they lead to and leaves the links; each document refers to the texture
// from the folder of its own name, where readers find it.
TEST(ColladaExport, AnExportThroughLinksWritesTheFilesTheyLeadTo) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    auto cs = Sculpt(SCTYPE_SPHERE, 9, 9);
    TempFolder dir;
    ASSERT_TRUE(QDir().mkpath(dir.Path("shared")));
    dir.Touch("shared/high.dae");
    ASSERT_TRUE(QFile::link("shared/high.dae", dir.Path("m-high.dae")));
    ASSERT_TRUE(QFile::link("shared/tx.png", dir.Path("m-tx.png")));  // leads to no file yet
    CSSaveToCollada(*cs, ColladaFileNames(dir.Path("m.dae")));
    for (const char* link : {"m-high.dae", "m-tx.png"}) EXPECT_TRUE(QFileInfo(dir.Path(link)).isSymLink()) << link;
    EXPECT_EQ(QDir(dir.Path("shared")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"high.dae", "tx.png"}));
    EXPECT_TRUE(Text(dir.Path("shared/high.dae")).contains("<init_from>m-tx.png</init_from>"));
    EXPECT_EQ(CheckedDae(dir.Path("m-high.dae")), StatedTriangles(Text(dir.Path("shared/high.dae"))));
    EXPECT_TRUE(AssimpFindsTexture(dir.Path("m-high.dae")));
    EXPECT_TRUE(AssimpFindsTexture(dir.Path("m-Collada.obj")));
}

TEST(ColladaExport, ADottedNameKeepsItsDotsInEveryFile) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    auto cs = Sculpt(SCTYPE_CYLINDER, 9, 9);
    TempFolder dir;
    const TColladaFiles files = ColladaFileNames(dir.Path("my.model.dae"));
    EXPECT_EQ(files.Base, dir.Path("my.model"));
    CSSaveToCollada(*cs, files);
    EXPECT_EQ(dir.Files(), QStringList({"my.model-Collada.mtl", "my.model-Collada.obj", "my.model-high.dae",
                                        "my.model-low.dae", "my.model-lowest.dae", "my.model-medium.dae",
                                        "my.model-phisics.dae", "my.model-tx.png"}));
    const QString high = Text(dir.Path("my.model-high.dae"));
    EXPECT_TRUE(high.contains(R"(<node id="my_model">)"));
    EXPECT_TRUE(high.contains("<init_from>my.model-tx.png</init_from>"));
    EXPECT_TRUE(Text(dir.Path("my.model-Collada.obj")).contains("mtllib my.model-Collada.mtl\n"));
    EXPECT_TRUE(AssimpLoads(dir.Path("my.model-Collada.obj"), StatedTriangles(high)));
    for (const QString& name : dir.Files())
        if (name.endsWith(".dae")) {
            EXPECT_TRUE(ValidCollada(dir.Path(name))) << name.toStdString();
        }
}

TEST(ColladaExport, SmallSculptsExportEveryLevelWithAllOptions) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    for (int mode : {1, 2})
        for (TScType type : {SCTYPE_SPHERE, SCTYPE_TORUS, SCTYPE_PLANE, SCTYPE_CYLINDER})
            for (int size : {5, 9}) {
                SCOPED_TRACE(testing::Message() << "type " << int(type) << ", " << size << " x " << size << ", mode "
                                                << mode);
                ScopedValue<int32_t> optimise(ColOptimizeMesh, mode);
                auto cs = Sculpt(type, size, size);
                TempFolder dir;
                const TColladaFiles files = ColladaFileNames(dir.Path("s.dae"));
                CSSaveToCollada(*cs, files);
                EXPECT_EQ(dir.Files().size(), 8);
                for (const QString& level : files.Levels) EXPECT_GT(CheckedDae(level), 0) << "no level is empty";
                // The start plane is flat in y: only the two sides of the box across y keep their triangles.
                EXPECT_EQ(CheckedDae(files.Physics), type == SCTYPE_PLANE ? 4 : 12);
                // The OBJ copy is the finest level: same triangles, one normal line per corner.
                const int finest = StatedTriangles(Text(files.Levels.back()));
                const QString objText = Text(files.Obj);
                EXPECT_EQ(objText.count(QRegularExpression("(?m)^f ")), finest);
                EXPECT_EQ(objText.count(QRegularExpression("(?m)^vn ")), 3 * finest);
                EXPECT_TRUE(AssimpLoads(files.Obj, finest));
            }
}

TEST(ColladaExport, ReplacingOffNumbersAllFilesOfAnExportAlike) {
    ColladaDefaults defaults;
    ScopedValue<bool> overwrite(FileOverWrite, false);
    auto cs = Sculpt(SCTYPE_SPHERE, 9, 9);
    TempFolder dir;
    dir.Touch("m-high.dae");  // one file of an earlier export, the others deleted
    FileNameNewMsg.clear();
    const TColladaFiles files = ColladaFileNames(dir.Path("m.dae"));
    EXPECT_TRUE(files.Renamed);
    EXPECT_EQ(files.Base, dir.Path("m_001"));
    EXPECT_TRUE(FileNameNewMsg.isEmpty()) << "renames are reported once the files are written";
    CSSaveToCollada(*cs, files);
    const QStringList written = {"m_001-tx.png", "m_001-lowest.dae", "m_001-low.dae", "m_001-medium.dae",
                                 "m_001-high.dae", "m_001-phisics.dae"};
    QStringList lines;
    for (const QString& f : written) lines << "File name was renamed to \"" + f + "\".";
    EXPECT_EQ(FileNameNewMsg, lines.join("\r\n"));
    FileNameNewMsg.clear();
    EXPECT_EQ(dir.Files().size(), 7);
    EXPECT_TRUE(Text(dir.Path("m_001-low.dae")).contains(R"(<node id="m_001">)"));
}

// The texture is named after the output name (a name already ending in "-tx" keeps it), and the documents and the
// OBJ copy's library refer to it by its name as it stands: readers that take the reference as a plain path
// (pycollada) and those that decode it as a URI (assimp) both find the picture, and the two files agree.
TEST(ColladaExport, TheTextureKeepsItsNameAndEveryReaderFindsIt) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    ScopedValue<bool> lod(ColSaveLOD, false);
    auto cs = Sculpt(SCTYPE_SPHERE, 9, 9);
    const struct {
        QString output, texture, reference;  // reference: the text of the document's init_from
        bool plainPath;                      // a reader taking the reference as a plain path finds the picture
    } cases[] = {
        {"my model.dae", "my model-tx.png", "my model-tx.png", true},
        {"модель.dae", "модель-tx.png", "модель-tx.png", true},
        {"R&D <v1>.dae", "R&D <v1>-tx.png", "R&amp;D &lt;v1&gt;-tx.png", true},
        {"model-tx.dae", "model-tx.png", "model-tx.png", true},
        // Raw, "%" and "#" would change the file a URI points to; only a reader that decodes URIs finds it.
        {"50% #2.dae", "50% #2-tx.png", "50%25 %232-tx.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        TempFolder dir;
        const TColladaFiles files = ColladaFileNames(dir.Path(c.output));
        EXPECT_EQ(files.Texture, dir.Path(c.texture));
        CSSaveToCollada(*cs, files);
        EXPECT_TRUE(QFileInfo(files.Texture).isFile());
        const QString document = files.Levels.front();
        EXPECT_TRUE(Text(document).contains("<init_from>" + c.reference + "</init_from>")) << Text(document).toStdString();
        EXPECT_EQ(LoadLines(files.Mtl).value(1), "map_Kd " + c.texture);
        EXPECT_TRUE(ValidCollada(document));
        EXPECT_TRUE(AssimpFindsTexture(document));
        EXPECT_TRUE(AssimpFindsTexture(files.Physics));
        if (c.plainPath) {
            EXPECT_TRUE(PyColladaFindsTexture(document));
            EXPECT_TRUE(AssimpFindsTexture(files.Obj));
        }
    }
}

// An output name relative to the working folder: the documents and the library name the texture from their own
// folder, not from the working folder; so does the grid OBJ's library.
TEST(ColladaExport, ARelativeOutputNameRefersToTheTextureFromTheDocumentsFolder) {
    ColladaDefaults defaults;
    ScopedValue<bool> obj(ColSaveOBJ2, true);
    auto cs = Sculpt(SCTYPE_TORUS, 9, 9);
    TempFolder dir;
    ASSERT_TRUE(QDir().mkpath(dir.Path("out/r")));
    struct WorkingFolder {
        QString kept = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(kept); }
    } working;
    ASSERT_TRUE(QDir::setCurrent(dir.Path("")));
    EXPECT_EQ(FilePathFrom("out/m.dae", "out/r/t.png"), "r/t.png");
    EXPECT_EQ(FilePathFrom(dir.Path("out/r/m.dae"), "t.png"), "../../t.png");

    const TColladaFiles files = ColladaFileNames(QStringLiteral("out/r/m.dae"));
    CSSaveToCollada(*cs, files);
    EXPECT_TRUE(Text("out/r/m-high.dae").contains("<init_from>m-tx.png</init_from>"));
    EXPECT_TRUE(Text("out/r/m-phisics.dae").contains("<init_from>m-tx.png</init_from>"));
    EXPECT_EQ(LoadLines("out/r/m-Collada.mtl").value(1), "map_Kd m-tx.png");
    EXPECT_TRUE(AssimpFindsTexture("out/r/m-high.dae"));
    EXPECT_TRUE(AssimpFindsTexture("out/r/m-Collada.obj"));
    EXPECT_TRUE(PyColladaFindsTexture("out/r/m-high.dae"));

    QString grid = QStringLiteral("out/r/g.obj");
    CSSaveToOBJ(*cs, grid, true);
    EXPECT_EQ(LoadLines("out/r/g.mtl").value(1), "map_Kd g.png");
    EXPECT_TRUE(AssimpFindsTexture("out/r/g.obj"));
}

// ---- the writer ----

using ColladaWriter = MeshTest;
using ExportObj = MeshTest;

// A tiny mesh: one triangle with a negative zero, a normal of -0.0 and a texture coordinate.
void OneTriangle() {
    ArV.assign(3, TVRec{});
    ArT.assign(3, TTRec{});
    for (int k = 0; k < 3; ++k) {
        ArV[k].isUse = true;
        ArT[k] = TTRec{true, TDbl2D{k * 0.5, 1.0}, 0};
    }
    ArV[0].v = {-0.0, -0.000001, -0.5};
    ArV[1].v = {1, 0, 0};
    ArV[2].v = {0, 1, 0};
    ArF.assign(1, TFRec{});
    ArF[0].isUse = true;
    ArF[0].vp = {0, 1, 2};
    ArFNSet(ArF[0]);
    ArVNSet();
}

TEST_F(ColladaWriter, WritesNoNegativeZeroAndRefusesANumberThatIsNotFinite) {
    ColladaDefaults defaults;
    ScopedValue<double> scale(ColScale, 64.0);
    TempFolder dir;
    OneTriangle();
    AVNFToDae(dir.Path("t.dae"), dir.Path("t"), QString());
    const QString text = Text(dir.Path("t.dae"));
    EXPECT_FALSE(text.contains("-0.00000"));
    EXPECT_FALSE(text.contains(','));
    EXPECT_TRUE(
        text.contains(R"(count="9"> 0.00000 0.00000 -0.50000 1.00000 0.00000 0.00000 0.00000 1.00000 0.00000<)"));
    EXPECT_TRUE(text.contains("<scale>32.12549 32.12549 32.12549</scale>"));
    EXPECT_TRUE(text.contains("<p> 0 0 0 1 1 1 2 2 2</p>"));
    CheckedDae(dir.Path("t.dae"));

    ArV[1].v[0] = std::numeric_limits<double>::infinity();
    EXPECT_THROW(AVNFToDae(dir.Path("inf.dae"), dir.Path("inf"), QString()), VortelError);
    EXPECT_THROW(AVNFToObj(dir.Path("inf.obj"), dir.Path("inf.mtl"), dir.Path("t.png")), VortelError);
    EXPECT_FALSE(QFileInfo::exists(dir.Path("inf.dae"))) << "nothing half written";
    EXPECT_FALSE(QFileInfo::exists(dir.Path("inf.obj")));
}

TEST_F(ColladaWriter, AnyAuthorAndFileNameGiveAWellFormedValidDocument) {
    ColladaDefaults defaults;
    ScopedValue<QString> author(AuthorName, QStringLiteral("Tom & \"Jerry\" <studio>\ttwo\nlines\x01"));
    TempFolder dir;
    ASSERT_TRUE(QDir().mkpath(dir.Path("tex folder")));
    const QString texture = dir.Path("tex folder/2 my&tex#1%.v2.png");
    OneTriangle();
    for (const QString name : {"a&b <c>.dae", "模型ーテスト.dae", "9 lives.dae", "ǅ𐀀.dae"}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = dir.Path(name);
        AVNFToDae(file, FileNameStripExt(file), texture);
        const QString text = Text(file);
        EXPECT_TRUE(
            text.contains("<author>Tom &amp; &quot;Jerry&quot; &lt;studio&gt;&#9;two&#10;lines\uFFFD</author>"));
        EXPECT_TRUE(text.contains("<init_from>tex folder/2 my&amp;tex%231%25.v2.png</init_from>"));
        EXPECT_TRUE(text.contains(R"(<image id="_2_my_tex_1__v2-img" name="_2_my_tex_1__v2-img">)"));
        CheckedDae(file);
    }
    EXPECT_TRUE(Text(dir.Path("模型ーテスト.dae")).contains(R"(<node id="模型ーテスト">)"));
}

TEST_F(ColladaWriter, IdsTimeStampsAndAnEmptyMesh) {
    const struct {
        QString name, id;
    } ids[] = {
        {"/d/model.dae", "model"}, {"/d/my model.v2.png", "my_model_v2"}, {"/d/a&b<c>.png", "a_b_c_"},
        {"/d/2 cubes.png", "_2_cubes"}, {"/d/-x.png", "_-x"}, {"/d/.dae", "_"}, {"/d/模型ー1.png", "模型ー1"},
        {"/d/ー.png", "_ー"},
    };
    for (const auto& c : ids) EXPECT_EQ(FileNameToDAEID(c.name), c.id) << c.name.toStdString();
    // Year, month, day, then hours, minutes, seconds.
    EXPECT_EQ(ColladaTimeStamp(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), "2026-03-04T05:06:07");
    EXPECT_EQ(ColladaTexturePath("/d/a/m.dae", "/d/b c/m-tx.png"), "../b c/m-tx.png");

    // A mesh without a triangle still gives a complete document; without a texture there is no image.
    ColladaDefaults defaults;
    TempFolder dir;
    AVNFToDae(dir.Path("e.dae"), dir.Path("e"), QString());
    const QString text = Text(dir.Path("e.dae"));
    EXPECT_TRUE(text.contains(R"(<triangles count="0" material="e-Material">)"));
    EXPECT_TRUE(text.contains("<p></p>"));
    EXPECT_TRUE(text.contains("<diffuse><color>1.0 1.0 1.0 1.0</color></diffuse>"));
    EXPECT_FALSE(text.contains("library_images"));
    EXPECT_FALSE(text.contains("bind_vertex_input"));
    EXPECT_TRUE(ValidCollada(dir.Path("e.dae")));
}

TEST_F(ExportObj, TheCopyNumbersFromOneAndNamesItsLibraryAndTexture) {
    TempFolder dir;
    OneTriangle();
    ArV.insert(ArV.begin(), TVRec{});  // an element that is off takes no number
    for (TFRec& f : ArF)
        for (int32_t& v : f.vp) ++v;
    AVNFToObj(dir.Path("m-Collada.obj"), dir.Path("m-Collada.mtl"), dir.Path("m-tx.png"));
    EXPECT_EQ(LoadLines(dir.Path("m-Collada.mtl")), QStringList({"newmtl dumel", "map_Kd m-tx.png"}));
    EXPECT_EQ(ReadFileBytes(dir.Path("m-Collada.obj")), "\xEF\xBB\xBF# Exported from MOLVEN\n"
                                               "mtllib m-Collada.mtl\n"
                                               "o MOLVEN_TESKA\n"
                                               "#3 vertices, 1 faces\n"
                                               "v  0.00000 0.00000 -0.50000\n"
                                               "v  1.00000 0.00000 0.00000\n"
                                               "v  0.00000 1.00000 0.00000\n"
                                               "vt  0.00000 1.00000\n"
                                               "vt  0.50000 1.00000\n"
                                               "vt  1.00000 1.00000\n"
                                               "vn  -0.40825 -0.40825 0.81650\n"
                                               "vn  -0.40825 -0.40825 0.81650\n"
                                               "vn  -0.40825 -0.40825 0.81650\n"
                                               "f 1/1/1 2/2/2 3/3/3\n");
    EXPECT_TRUE(AssimpLoads(dir.Path("m-Collada.obj"), 1));
}

}  // namespace
