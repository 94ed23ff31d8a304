/*
 * Checks the OBJ, MTL and XML writers and the OBJ, XML and lathe-template readers against record
 * files kept in the test data folder. The writer tests fill grids with seeded pseudo-random and
 * special points, write them, and compare the whole output through ExpectGolden. The reader tests
 * gather hand-made, re-encoded and deterministically damaged inputs and load each one into the
 * same marked StartGrid. Each outcome is reduced to one text line (result, message, grid digest),
 * and ExpectGoldenLines compares those lines. Every generator is a std::mt19937 with a fixed seed,
 * so the order in which inputs are built fixes what each mutation draws; adding a case shifts
 * every later damaged file and its record line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/fileio_fixture.h"
#include "fileio/lathe_template.h"
#include "fileio/obj_grid.h"
#include "fileio/xml_object.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

using namespace vortel;

// The files our writers make and what our readers make of files, held against records taken from an earlier build:
// written files must stay byte for byte the same, and every reader must give the same grid, result and message for
// the same input, good or hostile. Run with VORTEL_UPDATE_GOLDEN=1 to take the records anew (only when a change of
// the files is meant).

namespace {

// VORTEL_TESTS_DIR is a string literal joined to this one at compile time, so the records sit in
// the source tree rather than in the temporary folder.
const QString kGoldenDir = QStringLiteral(VORTEL_TESTS_DIR "/fileio/data/golden");

// Only the presence of the variable is tested; its value plays no part.
bool Updating() { return qEnvironmentVariableIsSet("VORTEL_UPDATE_GOLDEN"); }

// Compares bytes with the record of that name, or takes the record when updating.
void ExpectGolden(const QString& name, const QByteArray& bytes) {
    const QString path = kGoldenDir + '/' + name;
    // When recording, the folder is created, the bytes are stored and the helper returns without
    // comparing, so the case always passes.
    if (Updating()) {
        QDir().mkpath(kGoldenDir);
        SaveBytes(path, bytes);
        return;
    }
    QFile file(path);
    // An ASSERT in a void helper returns from the helper only; the calling test goes on with its
    // next case.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no record " << path.toStdString();
    const QByteArray want = file.readAll();
    if (bytes == want) return;
    // k ends at the first differing byte, or at the shorter length when one side is a prefix of
    // the other.
    qsizetype k = 0;
    while (k < bytes.size() && k < want.size() && bytes[k] == want[k]) ++k;
    // The excerpt starts 40 bytes before k and is 80 bytes long: k = 10 shows bytes 0 to 79, and
    // mid clamps at the end.
    ADD_FAILURE() << name.toStdString() << " differs from its record at byte " << k << ": got \""
                  << bytes.mid(std::max<qsizetype>(0, k - 40), 80).toStdString() << "\", want \""
                  << want.mid(std::max<qsizetype>(0, k - 40), 80).toStdString() << "\"";
}

// Records of many reader results, one line per case; the first differing lines are shown.
void ExpectGoldenLines(const QString& name, const QStringList& lines) {
    // Lines are joined with a closing newline; the reading side drops empty parts, which loses
    // nothing because every case line contains " | ".
    const QByteArray bytes = lines.join('\n').toUtf8() + '\n';
    if (Updating()) {
        // Recording reuses ExpectGolden so both helpers write records the same way.
        ExpectGolden(name, bytes);
        return;
    }
    QFile file(kGoldenDir + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no record " << name.toStdString();
    const QStringList want = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // A count mismatch stops the test before the per-line loop, since the indexes would no longer
    // line up.
    ASSERT_EQ(lines.size(), want.size()) << name.toStdString();
    int shown = 0;
    // At most ten differing cases are reported, each by its index in the input list.
    for (qsizetype k = 0; k < lines.size() && shown < 10; ++k)
        if (lines[k] != want[k]) {
            ++shown;
            ADD_FAILURE() << name.toStdString() << " case " << k << "\n got: " << lines[k].toStdString()
                          << "\nwant: " << want[k].toStdString();
        }
}

// Points of every kind the writers must print alike: plain, beyond the range, exact decimal ties, tiny negatives
// that print as zero, and values too large for short fixed notation.
void GoldenPoints(TCS& cs, uint32_t seed) {
    static const double kSpecial[] = {0.0,    -0.0,         -1e-9,          1.0 / 512, 3.0 / 512, -5.0 / 512,
                                      0.9921875, -0.9921875, 1234.5678901234, -98765.4321, 5e9,     -0.000000005,
                                      1e-300, 0.5,          -0.25,          2.5e-9,    -0.125};
    std::mt19937 rng(seed);
    // Points are filled in i-then-j order. One coordinate in six takes a special value, which uses
    // a second draw for the index. Otherwise rng() in [0, 2^32) minus 2^31 and divided by 2^31
    // gives [-1, 1), which is scaled to [-1.2, 1.2).
    for (int32_t i = 0; i < cs.CPMaxI; ++i)
        for (int32_t j = 0; j < cs.CPMaxJ; ++j)
            for (double& v : cs.CP[i][j])
                v = rng() % 6 == 0 ? kSpecial[rng() % std::size(kSpecial)]
                                   : (double(rng()) - 2147483648.0) / 2147483648.0 * 1.2;
}

std::unique_ptr<TCS> GoldenGrid(TScType type, int32_t columns, int32_t rows, uint32_t seed) {
    auto cs = std::make_unique<TCS>();
    // EXPECT rather than ASSERT: a failed CSInit is reported and the grid is still returned.
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    GoldenPoints(*cs, seed);
    return cs;
}

// FNV-1a over raw bytes: a short, exact record of a grid.
struct Hash {
    // 64-bit FNV-1a offset basis; each byte is xored in and then multiplied by the FNV prime,
    // wrapping modulo 2^64.
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
    }
    // Hashes the object representation, so 0.0 and -0.0 give different hashes, as do NaNs with
    // different bits.
    template <typename T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
};

QString GridDigest(const TCS& cs) {
    // Points and flags are hashed apart, so a record line shows which of the two a change touched.
    Hash points, flags;
    for (int32_t i = 0; i < cs.CPMaxI; ++i)
        for (int32_t j = 0; j < cs.CPMaxJ; ++j) {
            for (double v : cs.CP[i][j]) points.Value(v);
            flags.Value(cs.RP[i][j]);
            flags.Value(cs.SP[i][j]);
            flags.Value(cs.GP[i][j]);
        }
    // Width 16, base 16 and zero fill give each hash as exactly 16 hex digits.
    return QStringLiteral("type %1 size %2x%3 points %4 flags %5")
        .arg(int(cs.ScType))
        .arg(cs.CPMaxI)
        .arg(cs.CPMaxJ)
        .arg(points.h, 16, 16, QChar('0'))
        .arg(flags.h, 16, 16, QChar('0'));
}

// The grid a reader starts from: not the default, with flags and groups, so that what a reader leaves shows.
std::unique_ptr<TCS> StartGrid() {
    // For example, point (0,0) gets RP true, SP false and group 2, while (1,1) gets RP false, SP
    // true ((1*1)%4 == 1) and group -1 (3 % 5 != 0).
    auto cs = GoldenGrid(SCTYPE_TORUS, 9, 5, 99);
    for (int32_t i = 0; i < 9; ++i)
        for (int32_t j = 0; j < 5; ++j) {
            cs->RP[i][j] = (i + j) % 3 == 0;
            cs->SP[i][j] = (i * j) % 4 == 1;
            cs->GP[i][j] = (i + 2 * j) % 5 == 0 ? 2 : -1;
        }
    return cs;
}

// Deterministic damage to a file: bytes replaced, lines lost, doubled or swapped, snippets put in, the end cut off.
QByteArray Mutate(QByteArray bytes, std::mt19937& rng, const std::vector<QByteArray>& snippets) {
    // sizeof kChars - 1 leaves out the closing null, so it is never picked.
    static const char kChars[] = " \t\r\n,./-+\"eE09vnf<>&;=x\xC2\xA0\xE3";
    // One to three damage steps per file.
    const int steps = 1 + int(rng() % 3);
    for (int s = 0; s < steps; ++s) {
        const qsizetype n = bytes.size();
        const qsizetype at = n > 0 ? qsizetype(rng() % uint32_t(n)) : 0;
        // Cases 0-1 and 3-4 each cover two of the seven draws, so replacing and inserting happen
        // twice as often as the other kinds.
        switch (rng() % 7) {
        case 0:
        case 1:
            if (n > 0) bytes[at] = kChars[rng() % (sizeof kChars - 1)];
            break;
        case 2: {  // a line lost or doubled
            // For "ab\ncd\n" at 4: the newline at 2 gives start 3, the one at 5 gives end 6, so
            // the line is "cd\n"; no earlier newline gives start 0.
            const qsizetype start = bytes.lastIndexOf('\n', at) + 1;
            qsizetype end = bytes.indexOf('\n', at);
            end = end < 0 ? n : end + 1;
            if (rng() % 2) bytes.remove(start, end - start);
            else bytes.insert(start, bytes.mid(start, end - start));
            break;
        }
        case 3:
        case 4:
            bytes.insert(at, snippets[rng() % snippets.size()]);
            break;
        case 5:
            // At 0 this empties the file.
            bytes.truncate(at);
            break;
        case 6:
            // Removes one to twelve bytes; QByteArray::remove clamps a length running past the
            // end.
            bytes.remove(at, 1 + qsizetype(rng() % 12));
            break;
        }
    }
    return bytes;
}

// Damage that keeps a file well-formed as a rule: digits replaced by other characters of numbers.
QByteArray Retouch(QByteArray bytes, std::mt19937& rng) {
    static const char kChars[] = "0123456789-+.eE ,n";
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps && !bytes.isEmpty(); ++s) {
        // The step scans forward from a random position to the next digit; if none is left, that
        // step changes nothing.
        qsizetype at = qsizetype(rng() % uint32_t(bytes.size()));
        while (at < bytes.size() && (bytes[at] < '0' || bytes[at] > '9')) ++at;
        if (at < bytes.size()) bytes[at] = kChars[rng() % (sizeof kChars - 1)];
    }
    return bytes;
}

// The same text in the other spellings a reader must take: another encoding, other line ends, doubled marks.
std::vector<std::pair<QString, QByteArray>> Spellings(const QByteArray& utf8) {
    // The text is decoded once; both encoders write a byte order mark, while the line-end and mark
    // variants are edits of the raw UTF-8.
    const QString text = QString::fromUtf8(utf8);
    QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder be(QStringEncoder::Utf32BE, QStringEncoder::Flag::WriteBom);
    QByteArray crlf = utf8, cr = utf8;
    crlf.replace("\n", "\r\n");
    cr.replace("\n", "\r");
    return {{"utf16le", le(text)},
            {"utf32be", be(text)},
            {"crlf", crlf},
            {"cr", cr},
            {"bom", "\xEF\xBB\xBF" + utf8},
            {"two boms", "\xEF\xBB\xBF\xEF\xBB\xBF" + utf8},
            {"three boms", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + utf8}};
}

class GoldenFiles : public ::testing::Test {
protected:
    // Stops the test when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Each call overwrites the same name, so every input replaces the one before it.
    QString Write(const QString& name, const QByteArray& bytes) {
        SaveBytes(Path(name), bytes);
        return Path(name);
    }
    // Hides the random temporary path and escapes newlines, so each case stays one stable record
    // line.
    QString Local(QString text) const { return text.replace(dir_.path(), "<dir>").replace('\n', "\\n"); }

    QTemporaryDir dir_;
    ScriptedUi ui_;
    // The SettingsKept destructor restores the settings the tests change, such as AuthorName and
    // ObjectSize.
    SettingsKept kept_;
    ScopedValue<bool> symmetry_{MaximizeWithSymmetry, false};
    ScopedValue<bool> axis_{FixedToAxis, false};
};

struct ObjCase {
    const char* name;
    TScType type;
    int32_t columns, rows;
    bool triangles, symmetry;
};
// Case names double as record file names, and the OBJ reader test reads these records back as
// inputs.
const ObjCase kObjCases[] = {
    {"sphere9x9-tri", SCTYPE_SPHERE, 9, 9, true, false},   {"sphere9x9-quad", SCTYPE_SPHERE, 9, 9, false, false},
    {"torus9x5-tri", SCTYPE_TORUS, 9, 5, true, false},     {"torus9x5-quad", SCTYPE_TORUS, 9, 5, false, false},
    {"plane5x9-tri", SCTYPE_PLANE, 5, 9, true, false},     {"plane5x9-quad", SCTYPE_PLANE, 5, 9, false, false},
    {"cylinder9x5-tri", SCTYPE_CYLINDER, 9, 5, true, false}, {"cylinder17x9-quad", SCTYPE_CYLINDER, 17, 9, false, true},
    {"sphere33x33-tri-symm", SCTYPE_SPHERE, 33, 33, true, true},
};

TEST_F(GoldenFiles, OBJAndMTLAreWrittenAsRecorded) {
    // The seed grows per case, so a case's grid depends on its place in the array.
    uint32_t seed = 1;
    for (const ObjCase& c : kObjCases) {
        SCOPED_TRACE(c.name);
        ScopedValue<bool> symmetry(MaximizeWithSymmetry, c.symmetry);
        auto cs = GoldenGrid(c.type, c.columns, c.rows, seed++);
        // Texture and material names contain spaces, a comma and multi-byte UTF-8, which the
        // writer must carry into its references.
        const TOBJFileNames names{Path(QString::fromUtf8("t\xC3\xABx ture,1.png")),
                                  Path(QString::fromUtf8("m \xC3\xBC.mtl")), Path("g.obj")};
        CSSaveToOBJ(*cs, names, c.triangles);
        ExpectGolden(QString(c.name) + ".obj", ReadFileBytes(names.Mesh));
        ExpectGolden(QString(c.name) + ".mtl", ReadFileBytes(names.Material));
    }
}

struct XmlCase {
    const char* name;
    TScType type;
    int32_t columns, rows;
    const char* author;
    TDbl3D size;
    int locks, groups;  // every n-th point locked and in one of n groups; 0: none
};
const XmlCase kXmlCases[] = {
    {"sphere33x33-locks-groups", SCTYPE_SPHERE, 33, 33, "J\xC3\xB6rg & <S\xC3\xB6hne> \"q\"\tx\x01y", {12.34, 0.05, 64},
     3, 7},
    {"torus9x5-plain", SCTYPE_TORUS, 9, 5, "", {1, 1, 1}, 0, 0},
    {"plane5x5-all", SCTYPE_PLANE, 5, 5, "me", {0.25, 0.35, 2.5}, 1, 1},
    {"cylinder17x9-groups", SCTYPE_CYLINDER, 17, 9, "", {3, 1.75, 0.01}, 0, 4},
};

void MarkGrid(TCS& cs, int locks, int groups) {
    // n counts points row by row, so n = j * CPMaxI + i. With groups 7 on 33 columns, point (0,1)
    // has n = 33: 1023 % 8 = 7, so its group is 7 * 97 - 97 = 582.
    int32_t n = 0;
    for (int32_t j = 0; j < cs.CPMaxJ; ++j)
        for (int32_t i = 0; i < cs.CPMaxI; ++i, ++n) {
            cs.RP[i][j] = locks > 0 && n % locks == 0;
            cs.SP[i][j] = n % 2 == 0;
            cs.GP[i][j] = groups > 0 ? (n * 31 + i) % (groups + 1) * 97 - 97 : -1;  // -1 or a multiple of 97
        }
}

// AuthorName and ObjectSize are globals the XML writer reads; the fixture's kept_ puts them back.
TEST_F(GoldenFiles, XMLIsWrittenAsRecorded) {
    uint32_t seed = 20;
    for (const XmlCase& c : kXmlCases) {
        SCOPED_TRACE(c.name);
        // Seeds start at 20, away from the OBJ cases' 1 to 9.
        auto cs = GoldenGrid(c.type, c.columns, c.rows, seed++);
        MarkGrid(*cs, c.locks, c.groups);
        AuthorName = QString::fromUtf8(c.author);
        ObjectSize = c.size;
        CSSaveToXML(*cs, Path("o.xml"));
        ExpectGolden(QString(c.name) + ".xml", ReadFileBytes(Path("o.xml")));
    }
}

// Seeds for the damaged files: small files of our own writers.
QByteArray OwnOBJ(QTemporaryDir& dir, TScType type, int32_t columns, int32_t rows, bool triangles, uint32_t seed) {
    auto cs = GoldenGrid(type, columns, rows, seed);
    const TOBJFileNames names{dir.filePath("seed.png"), dir.filePath("seed.mtl"), dir.filePath("seed.obj")};
    CSSaveToOBJ(*cs, names, triangles);
    // Deleting the library leaves each seed OBJ naming a material file that is absent.
    QFile::remove(names.Material);
    return ReadFileBytes(names.Mesh);
}

TEST_F(GoldenFiles, OBJReaderGivesTheRecordedGrids) {
    QStringList lines;
    std::vector<std::pair<QString, QByteArray>> inputs;
    for (const ObjCase& c : kObjCases) {
        // An input is added only if its record opens, so a missing record changes the line count.
        QFile file(kGoldenDir + '/' + c.name + ".obj");
        if (file.open(QIODevice::ReadOnly)) inputs.emplace_back(c.name, file.readAll());
    }
    const QByteArray plane = OwnOBJ(dir_, SCTYPE_PLANE, 5, 5, true, 5);
    const QByteArray sphere = OwnOBJ(dir_, SCTYPE_SPHERE, 5, 9, false, 6);
    const QByteArray cylinder = OwnOBJ(dir_, SCTYPE_CYLINDER, 9, 5, true, 7);
    for (auto& [name, bytes] : Spellings(plane)) inputs.emplace_back("plane " + name, bytes);
    // The fallback: the bare vertices of a 33 x 33 triangle sphere after a texture coordinate of no usable size.
    QByteArray bare = "vt 0.02083333 0.02083333\n";
    // Only the "v " lines are kept after one texture coordinate line, so the reader has to size
    // the grid from the vertex count.
    for (const QByteArray& line : OwnOBJ(dir_, SCTYPE_SPHERE, 33, 33, true, 8).split('\n'))
        if (line.startsWith("v ")) bare += line + '\n';
    inputs.emplace_back("bare", bare);
    // Hand-made lines with quotes, commas as decimal signs, tabs, extra or missing fields,
    // out-of-range indices and multi-byte characters.
    inputs.emplace_back("foreign",
                        "\xE3\x80\x80mtllib  \"a b.mtl\"\t\nmtllib x y.mtl\nv 0,5 0,25 \"1\"\n\"v\" 1 1 1\nv\t1 2 3 4\n"
                        "vn 0 0 1\nv 0.1 0.2 0.3\xC2\xA0\nvt 0.25 0.25\nvt 0,5 1\n\"vt\" 0 0\nvt 0\nvt 1e999 nan\n"
                        "f 1/1 2/2/3 3//5 \"4/4\"\nf 1/\"2\" 3/3 4/4\nf -1/1 2/0 3/9\nf\t2/2\t3/3\t4/4\t1/1\n"
                        "f 1 2 3\nvt 0.75 0.75\nvt 1 1\nvt 0.5 0.5\nf 2/5/ 3/6/ 4/7/\nvt 0.0 1,0\n");
    inputs.emplace_back("marks and spaces",
                        "\xEF\xBB\xBFv 9 9 9\nmtllib \xEF\xBB\xBF" "a.mtl\nv 1\xC2\xA0" "2 3\nv\xE2\x80\x83" "4 5 6\xE2\x80\xA8\n"
                        "vt 2.5e-1 0.25\nvt 0.5 +0.5\nvt 0.75 0x1\nvt \xE3\x80\x80" "1 1\n\xC2\x85vt 0 0\n"
                        "f 1/1 2/2 3/3\xE2\x80\x89\nf 3/\xEF\xBB\xBF" "3 2/2 1/1\nf 1/1/1 2/2/2 3/3/3\n");
    inputs.emplace_back("empty", "");
    // The explicit length of 22 keeps the embedded null byte, which a plain C string would end at.
    inputs.emplace_back("nul", QByteArray("v 1 2 3\0\nvt 0.25 0.25\n", 22));
    inputs.emplace_back("bad utf8", "vt 0.25 0.25\xFF\nv \xC3 1 2\nf 1/1 \xE3\x80 1/1\nmtllib \xFF\xFE.mtl\n");

    const std::vector<QByteArray> snippets = {"vt 0.5 0.5\n", "f 1/1/ 2/2/ 3/3/\n", "\t", ",", "\"", "vn 0 0 1\n",
                                              "v 1 2 3\n", "mtllib other lib.mtl\n", "\xE3\x80\x80", "\xC2\xA0",
                                              "\r", "nan", "1e999", "//", "f 1/1/ 2/2/ 3/3/ 4/4/\n", "-"};
    std::mt19937 rng(2024);
    // The three seed files take turns, one per damaged case.
    const QByteArray* seeds[] = {&plane, &sphere, &cylinder};
    for (int k = 0; k < 300; ++k)
        inputs.emplace_back(QStringLiteral("damaged %1").arg(k), Mutate(*seeds[k % 3], rng, snippets));
    for (int k = 0; k < 40; ++k) inputs.emplace_back(QStringLiteral("damaged bare %1").arg(k), Mutate(bare, rng, snippets));
    for (int k = 0; k < 60; ++k)
        inputs.emplace_back(QStringLiteral("retouched %1").arg(k), Retouch(k % 2 ? sphere : cylinder, rng));

    // k runs over all inputs: every fifth one (k % 5 == 4) passes SCTYPE_CYLINDER as the type
    // hint, and the rest pass -1.
    int k = 0;
    for (const auto& [name, bytes] : inputs) {
        auto cs = StartGrid();
        // "stale" shows in the record whether the reader overwrote the material name.
        QString material = "stale", result;
        // A thrown VortelError becomes its own recorded result instead of ending the test.
        try {
            const int32_t typeHint = k++ % 5 == 4 ? SCTYPE_CYLINDER : -1;
            const TReadResult read = CSLoadFromOBJ(*cs, Write("in.obj", bytes), material, typeHint);
            result = read.Ok() ? QStringLiteral("read") : read.Reason();
        } catch (const VortelError& e) {
            result = QStringLiteral("error ") + e.what();
        }
        lines << Local(name + " | " + result + " | " + material + " | " + GridDigest(*cs));
    }
    // Material libraries: the texture they name.
    const QByteArray libraries[] = {
        "newmtl dumel\nmap_Kd tex.png\n",
        "\xEF\xBB\xBFnewmtl a\n\tmap_Kd  first.png\nmap_Kd\nmap_Kd \"my tx.png\" -opt\n",
        "map_Kd a b c.png\r\nmap_Kd, x.png\rmap_Kd\tq,1.png\n",
        "\xE3\x80\x80map_Kd  u.png \xE3\x80\x80\nmap_Kdx y.png\n",
        "map_Kd \xEF\xBB\xBFt.png\nmap_Kd \"\xEF\xBB\xBF\"s.png\n\xEF\xBB\xBFmap_Kd r.png\n",
        "",
    };
    // The texture starts as "stale" for the same reason; the call's return value is not recorded.
    for (const QByteArray& bytes : libraries) {
        QString texture = "stale";
        GetTxFileFromMTL(Write("in.mtl", bytes), texture);
        lines << Local("mtl | " + texture);
    }
    ExpectGoldenLines("obj-reader.txt", lines);
}

TEST_F(GoldenFiles, XMLReaderGivesTheRecordedGridsAndMessages) {
    std::vector<std::pair<QString, QByteArray>> inputs;
    for (const XmlCase& c : kXmlCases) {
        QFile file(kGoldenDir + '/' + c.name + ".xml");
        if (file.open(QIODevice::ReadOnly)) inputs.emplace_back(c.name, file.readAll());
    }
    auto seedGrid = GoldenGrid(SCTYPE_PLANE, 9, 5, 30);
    MarkGrid(*seedGrid, 2, 3);
    // An ampersand in the author forces the writer to escape it.
    AuthorName = "A&B";
    ObjectSize = {2, 1.5, 0.5};
    CSSaveToXML(*seedGrid, Path("seed.xml"));
    const QByteArray seed = ReadFileBytes(Path("seed.xml"));
    for (auto& [name, bytes] : Spellings(seed)) inputs.emplace_back("seed " + name, bytes);
    // Taking off the first three bytes relies on the writer starting the file with the UTF-8 byte
    // order mark.
    inputs.emplace_back("no bom", seed.mid(3));

    const std::vector<QByteArray> snippets = {
        "&amp;", "<!-- c -->", "<x/>", "\r\n", " ", "\t", "<![CDATA[1 2 3]]>", "&#32;", "<?pi x?>", "\xC3\xA9",
        "nan", "inf", "1e999", "+", "0x1", "<value left=\"1\" top=\"1\">1 2 3</value>", "<vertex_group id=\"1\">",
        "</vertex_group>", "<value left=\"0\" top=\"0\" />", "  <object stitching_type=\"Torus\" width=\"5\" height=\"9\" />\n",
        "\xC2\xA0", "&lt;", "]]>", "\x01", "\xEF\xBF\xBF", "<vertex_locked>", "</vertex>", "'", "="};
    std::mt19937 rng(77);
    for (int k = 0; k < 400; ++k) inputs.emplace_back(QStringLiteral("damaged %1").arg(k), Mutate(seed, rng, snippets));
    for (int k = 0; k < 200; ++k) inputs.emplace_back(QStringLiteral("retouched %1").arg(k), Retouch(seed, rng));

    QStringList lines;
    int k = 0;
    for (const auto& [name, bytes] : inputs) {
        auto cs = StartGrid();
        // ObjectSize is reset before each read so that the recorded size comes from this file
        // alone.
        ObjectSize = {1, 1, 1};
        // Even-numbered inputs are read with reset, odd ones without.
        const bool reset = k++ % 2 == 0;
        const TReadResult read = CSLoadFromXML(*cs, Write("in.xml", bytes), reset);
        lines << Local(name + " | " + (reset ? "reset " : "") + (read.Ok() ? "read" : "refused") + " | " +
                       read.Reason() + " | " + GridDigest(*cs) +
                       QStringLiteral(" size %1 %2 %3")
                           .arg(QString::fromStdString(FormatGeneral(ObjectSize[0])),
                                QString::fromStdString(FormatGeneral(ObjectSize[1])),
                                QString::fromStdString(FormatGeneral(ObjectSize[2]))));
    }
    ExpectGoldenLines("xml-reader.txt", lines);
}

TEST_F(GoldenFiles, LatheTemplateReaderGivesTheRecordedGrids) {
    // Template numbers follow the user's decimal sign; the records hold the '.' case.
    if (QLocale::system().decimalPoint() != ".") GTEST_SKIP() << "records taken with '.' as the decimal sign";
    QByteArray v3 = "heading\n--VORTEL DATA V3\n";
    // Seventeen rows such as k = 3: "21\t46.5 x", framed by heading and tail text outside the
    // markers.
    for (int k = 0; k < 17; ++k) v3 += QByteArray::number(k * 7 % 200) + "\t" + QByteArray::number(k * 15.5) + " x\n";
    v3 += "--END OF VORTEL DATA V3\ntail\n";
    QByteArray v1 = "--VORTEL DATA V1\n";
    // Sixteen rows such as k = 5: "98.75  80".
    for (int k = 0; k < 16; ++k) v1 += QByteArray::number(100 - k * 0.25) + "  " + QByteArray::number(k * 16) + "\n";
    v1 += "--END OF VORTEL DATA V1\n";

    std::vector<std::pair<QString, QByteArray>> inputs;
    for (auto& [name, bytes] : Spellings(v3)) inputs.emplace_back("v3 " + name, bytes);
    inputs.emplace_back("v1", v1);
    const std::vector<QByteArray> snippets = {"--VORTEL DATA V3\n", "--END OF VORTEL DATA V3\n", "--VORTEL DATA V1\n",
                                              "\t", " ", "abc", "\n", "nan", "1e999", ",", "\xE3\x80\x80", "\r"};
    std::mt19937 rng(5);
    // Odd k damages v1 and even k damages v3.
    for (int k = 0; k < 150; ++k)
        inputs.emplace_back(QStringLiteral("damaged %1").arg(k), Mutate(k % 2 ? v1 : v3, rng, snippets));

    QStringList lines;
    int k = 0;
    for (const auto& [name, bytes] : inputs) {
        auto cs = StartGrid();
        // FixedToAxis is on for every third input.
        ScopedValue<bool> axis(FixedToAxis, k++ % 3 == 0);
        (void)CSLoadFromTXT(*cs, Write("in.txt", bytes));  // the record holds the grid each file leaves
        lines << Local(name + " | " + GridDigest(*cs));
    }
    ExpectGoldenLines("lathe-reader.txt", lines);
}

}  // namespace
