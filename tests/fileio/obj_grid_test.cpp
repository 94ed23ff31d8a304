#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/fileio_fixture.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

// A 5 x 5 plane with points that print exactly: x = i/4 - 1/2, y = j/4 - 1/2, z = ij/16 - 1/2.
// Header lines and faces differ by the face kind; the vertex and texture lines are the same.
const char* const kPlaneTrianglesHead = R"(# Exported from VORTEL Series
mtllib grid.mtl
o DUMEL_TESKA
#25 vertices, 32 faces
g DUMEL_default
usemtl dumel
)";
const char* const kPlaneQuadranglesHead = R"(# Exported from VORTEL Series
mtllib grid.mtl
o DUMEL_TESKA
#25 vertices, 16 faces
g DUMEL_default
usemtl dumel
)";
const char* const kPlanePoints = R"(v -0.50000000 -0.50000000 -0.50000000
v -0.25000000 -0.50000000 -0.50000000
v 0.00000000 -0.50000000 -0.50000000
v 0.25000000 -0.50000000 -0.50000000
v 0.50000000 -0.50000000 -0.50000000
v -0.50000000 -0.25000000 -0.50000000
v -0.25000000 -0.25000000 -0.43750000
v 0.00000000 -0.25000000 -0.37500000
v 0.25000000 -0.25000000 -0.31250000
v 0.50000000 -0.25000000 -0.25000000
v -0.50000000 0.00000000 -0.50000000
v -0.25000000 0.00000000 -0.37500000
v 0.00000000 0.00000000 -0.25000000
v 0.25000000 0.00000000 -0.12500000
v 0.50000000 0.00000000 0.00000000
v -0.50000000 0.25000000 -0.50000000
v -0.25000000 0.25000000 -0.31250000
v 0.00000000 0.25000000 -0.12500000
v 0.25000000 0.25000000 0.06250000
v 0.50000000 0.25000000 0.25000000
v -0.50000000 0.50000000 -0.50000000
v -0.25000000 0.50000000 -0.25000000
v 0.00000000 0.50000000 0.00000000
v 0.25000000 0.50000000 0.25000000
v 0.50000000 0.50000000 0.50000000
vt 0.00000000 0.00000000
vt 0.25000000 0.00000000
vt 0.50000000 0.00000000
vt 0.75000000 0.00000000
vt 1.00000000 0.00000000
vt 0.00000000 0.25000000
vt 0.25000000 0.25000000
vt 0.50000000 0.25000000
vt 0.75000000 0.25000000
vt 1.00000000 0.25000000
vt 0.00000000 0.50000000
vt 0.25000000 0.50000000
vt 0.50000000 0.50000000
vt 0.75000000 0.50000000
vt 1.00000000 0.50000000
vt 0.00000000 0.75000000
vt 0.25000000 0.75000000
vt 0.50000000 0.75000000
vt 0.75000000 0.75000000
vt 1.00000000 0.75000000
vt 0.00000000 1.00000000
vt 0.25000000 1.00000000
vt 0.50000000 1.00000000
vt 0.75000000 1.00000000
vt 1.00000000 1.00000000
)";
const char* const kPlaneTriangleFaces = R"(f 1/1/ 2/2/ 7/7/
f 1/1/ 7/7/ 6/6/
f 2/2/ 3/3/ 8/8/
f 2/2/ 8/8/ 7/7/
f 3/3/ 4/4/ 9/9/
f 3/3/ 9/9/ 8/8/
f 4/4/ 5/5/ 10/10/
f 4/4/ 10/10/ 9/9/
f 6/6/ 7/7/ 12/12/
f 6/6/ 12/12/ 11/11/
f 7/7/ 8/8/ 13/13/
f 7/7/ 13/13/ 12/12/
f 8/8/ 9/9/ 14/14/
f 8/8/ 14/14/ 13/13/
f 9/9/ 10/10/ 15/15/
f 9/9/ 15/15/ 14/14/
f 11/11/ 12/12/ 17/17/
f 11/11/ 17/17/ 16/16/
f 12/12/ 13/13/ 18/18/
f 12/12/ 18/18/ 17/17/
f 13/13/ 14/14/ 19/19/
f 13/13/ 19/19/ 18/18/
f 14/14/ 15/15/ 20/20/
f 14/14/ 20/20/ 19/19/
f 16/16/ 17/17/ 22/22/
f 16/16/ 22/22/ 21/21/
f 17/17/ 18/18/ 23/23/
f 17/17/ 23/23/ 22/22/
f 18/18/ 19/19/ 24/24/
f 18/18/ 24/24/ 23/23/
f 19/19/ 20/20/ 25/25/
f 19/19/ 25/25/ 24/24/
)";
const char* const kPlaneQuadrangleFaces = R"(f 1/1/ 2/2/ 7/7/ 6/6/
f 2/2/ 3/3/ 8/8/ 7/7/
f 3/3/ 4/4/ 9/9/ 8/8/
f 4/4/ 5/5/ 10/10/ 9/9/
f 6/6/ 7/7/ 12/12/ 11/11/
f 7/7/ 8/8/ 13/13/ 12/12/
f 8/8/ 9/9/ 14/14/ 13/13/
f 9/9/ 10/10/ 15/15/ 14/14/
f 11/11/ 12/12/ 17/17/ 16/16/
f 12/12/ 13/13/ 18/18/ 17/17/
f 13/13/ 14/14/ 19/19/ 18/18/
f 14/14/ 15/15/ 20/20/ 19/19/
f 16/16/ 17/17/ 22/22/ 21/21/
f 17/17/ 18/18/ 23/23/ 22/22/
f 18/18/ 19/19/ 24/24/ 23/23/
f 19/19/ 20/20/ 25/25/ 24/24/
)";
const QByteArray kBom("\xEF\xBB\xBF");

std::unique_ptr<TCS> Grid(TScType type, int32_t columns, int32_t rows) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    return cs;
}

// Distinct in-range points on every position, seam and pole copies restored.
void Scatter(TCS& cs) {
    for (int32_t i = 0; i < cs.CPMaxI; ++i)
        for (int32_t j = 0; j < cs.CPMaxJ; ++j)
            cs.CP[i][j] = {0.9 * std::sin(0.7 * i + 0.3 * j), 0.9 * std::cos(0.4 * i - 0.9 * j),
                           ((i * 7 + j * 13) % 17) / 17.0 - 0.5};
    CSMarge(cs, 0);
}

class OBJGrid : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    TOBJFileNames Names(const QString& base) const {
        return {Path(base + ".png"), Path(base + ".mtl"), Path(base + ".obj")};
    }
    QString WriteText(const QString& name, const QString& text) {
        SaveBytes(Path(name), text.toUtf8());
        return Path(name);
    }

    QTemporaryDir dir_;
    ScopedValue<bool> symmetry_{MaximizeWithSymmetry, false};
};

TEST_F(OBJGrid, PlaneIsWrittenByteForByte) {
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j) cs->CP[i][j] = {i / 4.0 - 0.5, j / 4.0 - 0.5, i * j / 16.0 - 0.5};
    for (const bool triangles : {true, false}) {
        CSSaveToOBJ(*cs, Names("grid"), triangles);
        const QByteArray expected = kBom + (triangles ? kPlaneTrianglesHead : kPlaneQuadranglesHead) + kPlanePoints +
                                    (triangles ? kPlaneTriangleFaces : kPlaneQuadrangleFaces);
        EXPECT_EQ(ReadFileBytes(Path("grid.obj")), expected) << "triangles " << triangles;
        EXPECT_EQ(ReadFileBytes(Path("grid.mtl")), kBom + QByteArray("newmtl dumel\nmap_Kd grid.png\n"));
    }
}

TEST_F(OBJGrid, LineCountsAndCountCommentFollowTheType) {
    struct Case {
        TScType type;
        int32_t columns, rows;
        bool triangles;
        qsizetype vertices, textures, faces;
        const char* comment;
    };
    const Case cases[] = {
        {SCTYPE_SPHERE, 33, 33, true, 994, 1087, 1984, "# 994 vertices, 1984 faces"},
        {SCTYPE_SPHERE, 33, 33, false, 996, 1089, 1024, "# 996 vertices, 1024 faces"},
        {SCTYPE_TORUS, 33, 33, true, 1024, 1089, 2048, "#1024 vertices, 2048 faces"},
        {SCTYPE_TORUS, 33, 33, false, 1024, 1089, 1024, "#1024 vertices, 1024 faces"},
        {SCTYPE_PLANE, 65, 17, true, 1105, 1105, 2048, "#1105 vertices, 2048 faces"},
        {SCTYPE_CYLINDER, 9, 5, false, 40, 45, 32, "#40 vertices, 32 faces"},
    };
    for (const Case& c : cases) {
        auto cs = Grid(c.type, c.columns, c.rows);
        const QStringList lines = detail::OBJGridLines(*cs, "m.mtl", c.triangles);
        EXPECT_EQ(lines[3], c.comment);
        EXPECT_EQ(lines.filter(QRegularExpression("^v ")).size(), c.vertices) << c.comment;
        EXPECT_EQ(lines.filter(QRegularExpression("^vt ")).size(), c.textures) << c.comment;
        EXPECT_EQ(lines.filter(QRegularExpression("^f ")).size(), c.faces) << c.comment;
    }
}

TEST_F(OBJGrid, SymmetricVerticesStretchToTheFullRange) {
    ScopedValue<bool> symmetry(MaximizeWithSymmetry, true);
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    cs->CP[0][0] = {-0.9921875, 0.9921875, 0};
    EXPECT_EQ(detail::OBJGridLines(*cs, "m.mtl", true)[6], "v -1.00000000 1.00000000 0.00000000");
}

// Every type in both face kinds reads back to the saved points (to the printed decimals), its size and its
// material library; the grid is 5 x 9 so that swapped axes show.
TEST_F(OBJGrid, EveryTypeReadsBack) {
    for (TScType type : {SCTYPE_SPHERE, SCTYPE_TORUS, SCTYPE_PLANE, SCTYPE_CYLINDER}) {
        for (bool triangles : {true, false}) {
            auto cs = Grid(type, 5, 9);
            Scatter(*cs);
            CSSaveToOBJ(*cs, Names("rt"), triangles);
            auto back = std::make_unique<TCS>();
            QString material;
            ASSERT_TRUE(CSLoadFromOBJ(*back, Path("rt.obj"), material, type).Ok());
            EXPECT_EQ(material, Path("rt.mtl"));
            ASSERT_EQ(back->CPMaxI, 5);
            ASSERT_EQ(back->CPMaxJ, 9);
            EXPECT_EQ(back->ScType, type);
            for (int32_t i = 0; i < 5; ++i)
                for (int32_t j = 0; j < 9; ++j)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(back->CP[i][j][k], cs->CP[i][j][k], 5e-9)
                            << "type " << int(type) << " triangles " << triangles << " at " << i << "," << j;
        }
    }
    QString texture;
    GetTxFileFromMTL(Path("rt.mtl"), texture);
    EXPECT_EQ(texture, Path("rt.png"));
}

// Normals between the vertices, decimal commas, tabs and a second material library do not disturb the read.
TEST_F(OBJGrid, ForeignSpellingsReadAlike) {
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    Scatter(*cs);
    QStringList lines = detail::OBJGridLines(*cs, "first.mtl", false);
    for (QString& line : lines)
        if (line.startsWith("v ")) line = "vn 0 0 1\n" + QString(line).replace('.', ',').replace(' ', '\t');
    lines << "mtllib \"second lib.mtl\"";
    const QString file = WriteText("foreign.obj", lines.join('\n'));
    auto back = std::make_unique<TCS>();
    QString material;
    ASSERT_TRUE(CSLoadFromOBJ(*back, file, material, -1).Ok());
    EXPECT_EQ(material, Path("second lib.mtl"));
    EXPECT_EQ(back->ScType, SCTYPE_PLANE);
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j) EXPECT_NEAR(back->CP[i][j][0], cs->CP[i][j][0], 5e-9);
}

// Hostile files: a grid-sized set of texture coordinates (4 x 4 cells) with faces that name vertices and texture
// entries that do not exist, faces without texture numbers, and numbers that are not finite. Nothing may crash, a
// bad number names no vertex, no non-finite value reaches the grid, and the result says that points are missing.
TEST_F(OBJGrid, BadNumbersNameNoVertex) {
    const QString file = WriteText("bad.obj",
                                   "v nan inf 0.5\n"
                                   "v 0.25 0.25 0.25\n"
                                   "vt 0 0\nvt 0.25 0.25\nvt 0.5 0.5\nvt 0.75 0.75\nvt 1 1\nvt nan 0.25\nvt 0.25\n"
                                   "vt 1e300 -1e300\n"
                                   "f 1/1 -1/2 99999/3\n"
                                   "f 0/4 1/1/ 2147483648/1\n"
                                   "f 2/5 2/70000 1/-3\n"
                                   "f 2//6 2 2//\n"
                                   "f 1/1 2/2\n"
                                   "f 1/1 2/2 1/1 2/2 1/1\n");
    auto cs = Grid(SCTYPE_SPHERE, 9, 9);
    QString material;
    ASSERT_EQ(CSLoadFromOBJ(*cs, file, material, SCTYPE_PLANE).Reason(), kPointsMissing);
    EXPECT_EQ(material, QString());
    ASSERT_EQ(cs->CPMaxI, 5);
    ASSERT_EQ(cs->CPMaxJ, 5);
    const TDbl3D zero{0, 0, 0};
    EXPECT_EQ(cs->CP[0][0], (TDbl3D{0, 0, 0.5}));  // NaN and infinity read as 0
    EXPECT_EQ(cs->CP[1][1], zero);                 // vertex -1
    EXPECT_EQ(cs->CP[2][2], zero);                 // vertex 99999
    EXPECT_EQ(cs->CP[3][3], zero);                 // vertex 0
    EXPECT_EQ(cs->CP[4][4], (TDbl3D{0.25, 0.25, 0.25}));
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j)
            for (double v : cs->CP[i][j]) EXPECT_TRUE(std::isfinite(v));
}

// A file cut short gives its size but not every point: the points whose faces are missing go to the origin (or keep
// their value in a single-pole sphere) and the result says so. The two corners the triangle sphere leaves out are
// filled from the pole beside them, unless that one is missing too.
TEST_F(OBJGrid, PointsWithoutAVertexAreReported) {
    for (TScType type : {SCTYPE_SPHERE, SCTYPE_TORUS, SCTYPE_PLANE}) {
        for (bool triangles : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " triangles " << triangles);
            auto cs = Grid(type, 9, 9);
            Scatter(*cs);
            const QStringList lines = detail::OBJGridLines(*cs, "m.mtl", triangles);
            auto back = std::make_unique<TCS>();
            QString material;
            EXPECT_TRUE(CSLoadFromOBJ(*back, WriteText("whole.obj", lines.join('\n')), material, -1).Ok());
            // Cut in the faces: the texture coordinates still give the size.
            const QStringList cut = lines.mid(0, lines.size() - 5);
            EXPECT_EQ(CSLoadFromOBJ(*back, WriteText("cut.obj", cut.join('\n')), material, -1).Reason(),
                      kPointsMissing);
            EXPECT_EQ(back->CPMaxI, 9);
        }
    }
    // A triangle sphere leaves out the corners (8, 0) and (0, 8) of a 9 x 9 grid and fills them from the corners
    // beside them. With the last top face naming the texture entry of (7, 8) instead of (8, 8), both top corners are
    // missing: nothing can fill them.
    auto sphere = Grid(SCTYPE_SPHERE, 9, 9);
    Scatter(*sphere);
    QStringList lines = detail::OBJGridLines(*sphere, "m.mtl", true);
    auto back = std::make_unique<TCS>();
    QString material;
    ASSERT_TRUE(CSLoadFromOBJ(*back, WriteText("sphere.obj", lines.join('\n')), material, -1).Ok());
    ASSERT_TRUE(lines.last().endsWith(" 58/79/")) << lines.last().toStdString();  // the top pole, entry (8, 8)
    lines.last().replace(" 58/79/", " 58/78/");
    EXPECT_EQ(CSLoadFromOBJ(*back, WriteText("corners.obj", lines.join('\n')), material, -1).Reason(),
              kPointsMissing);
}

// Files whose texture coordinates give no usable size and whose vertex count is not the sphere export's are
// refused: the grid stays exactly as it was (size, type and points), and no stray scaling touches it.
TEST_F(OBJGrid, UnrecognisedFilesLeaveTheGrid) {
    ScopedValue<bool> symmetry(MaximizeWithSymmetry, true);
    const char* const files[] = {
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",                      // no texture coordinates
        "v 0 0 0\nvt 1e-300 1e-300\nvt 0.5 0.5\nf 1/1 1/2 1/1\n",   // a size beyond every grid
        "v 0 0 0\nvt 0.5 0.0625\nf 1/1 1/1 1/1\n",                   // 2 cells across: too few
        "v 0 0 0\nvt 0.3333333 0.25\n",                              // 3 cells across: not a power of two
        "",
    };
    for (const char* text : files) {
        auto cs = Grid(SCTYPE_TORUS, 9, 5);
        Scatter(*cs);
        auto before = Grid(SCTYPE_TORUS, 9, 5);
        Scatter(*before);
        QString material;
        EXPECT_EQ(CSLoadFromOBJ(*cs, WriteText("refused.obj", text), material, -1).Reason(), kNoGridSize)
            << text;
        EXPECT_EQ(cs->ScType, SCTYPE_TORUS);
        ASSERT_EQ(cs->CPMaxI, 9);
        ASSERT_EQ(cs->CPMaxJ, 5);
        EXPECT_EQ(cs->CP, before->CP) << text;
    }
}

// Without usable texture coordinates, 994 bare vertices are a 33 x 33 sphere in the triangle export's order.
TEST_F(OBJGrid, BareSphereVerticesFallBack) {
    auto cs = Grid(SCTYPE_SPHERE, 33, 33);
    Scatter(*cs);
    QStringList lines = detail::OBJGridLines(*cs, "m.mtl", true).filter(QRegularExpression("^v "));
    ASSERT_EQ(lines.size(), 994);
    lines.prepend("vt 0.02083333 0.02083333");  // 48 cells: not a power of two
    auto back = Grid(SCTYPE_PLANE, 5, 5);
    QString material;
    ASSERT_TRUE(CSLoadFromOBJ(*back, WriteText("bare.obj", lines.join('\n')), material, -1).Ok());
    EXPECT_EQ(back->ScType, SCTYPE_SPHERE);
    ASSERT_EQ(back->CPMaxI, 33);
    ASSERT_EQ(back->CPMaxJ, 33);
    for (int32_t i = 0; i < 33; ++i)
        for (int32_t j = 0; j < 33; ++j)
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(back->CP[i][j][k], cs->CP[i][j][k], 5e-9) << i << "," << j;

    // A malformed vertex line is reported as a missing point, and keeps its place so the points after it stay where
    // they belong.
    lines[1 + 40] = "v 1 2";  // the 40th vertex: column 7 of row 2 (after the pole and the 32 points of row 1)
    auto partial = std::make_unique<TCS>();
    ASSERT_EQ(CSLoadFromOBJ(*partial, WriteText("bare.obj", lines.join('\n')), material, -1).Reason(),
              kPointsMissing);
    EXPECT_EQ(partial->CP[7][2], (TDbl3D{0, 0, 0}));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(partial->CP[8][2][k], cs->CP[8][2][k], 5e-9);
}

// The writer puts names as they are; a name with blanks and commas still leads back to its files.
TEST_F(OBJGrid, NamesWithBlanksAndCommasReadBack) {
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    const TOBJFileNames names = Names("my, sculpt");
    SaveBytes(names.Texture, "png");
    CSSaveToOBJ(*cs, names, true);
    QString material, texture;
    ASSERT_TRUE(CSLoadFromOBJ(*cs, names.Mesh, material, -1).Ok());
    EXPECT_EQ(material, names.Material);
    GetTxFileFromMTL(material, texture);
    EXPECT_EQ(texture, names.Texture);
}

TEST_F(OBJGrid, NamesExpandAgainstTheirFolder) {
    EXPECT_EQ(detail::_ExpandFileName(dir_.path(), "a/../t.png"), Path("t.png"));
    EXPECT_EQ(detail::_ExpandFileName(dir_.path(), "/abs/t.png"), "/abs/t.png");
    EXPECT_EQ(detail::_ExpandFileName(Path("missing"), "t.png"), QString());
    QString texture = "stale";
    GetTxFileFromMTL(WriteText("m.mtl", "newmtl a\n\tmap_Kd  first.png\nmap_Kd\nmap_Kd \"my tx.png\" -opt\n"), texture);
    EXPECT_EQ(texture, Path("my tx.png"));
    GetTxFileFromMTL(WriteText("none.mtl", "newmtl a\n"), texture);
    EXPECT_EQ(texture, QString());
}

// The whole save writes the texture, the library and the mesh under numbered names when replacing is not allowed,
// and every file names the one actually written.
TEST_F(OBJGrid, WholeSaveNumbersEveryFileItMustNotReplace) {
    auto cs = Grid(SCTYPE_SPHERE, 9, 9);
    ScopedValue<bool> overwrite{FileOverWrite, false};
    for (const char* taken : {"s.png", "s.mtl", "s.obj"}) SaveBytes(Path(taken), "old");
    QString name = Path("s.obj");
    CSSaveToOBJ(*cs, name, true);
    EXPECT_EQ(name, Path("s_001.obj"));
    EXPECT_EQ(ReadFileBytes(Path("s.obj")), QByteArray("old"));
    EXPECT_EQ(ReadFileBytes(Path("s_001.mtl")), kBom + QByteArray("newmtl dumel\nmap_Kd s_001.png\n"));
    EXPECT_TRUE(ReadFileBytes(Path("s_001.obj")).contains("mtllib s_001.mtl\n"));
    QString material;
    ASSERT_TRUE(CSLoadFromOBJ(*cs, name, material, -1).Ok());
    EXPECT_EQ(material, Path("s_001.mtl"));
    FileNameNewMsg.clear();
}

}  // namespace
