#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "engine/scoped_value.h"
#include "file_size_limit.h"
#include "fileio/fileio_fixture.h"
#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui_services.h"

using namespace vortel;

namespace {

std::unique_ptr<TCS> Grid(TScType type, int columns, int rows) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    return cs;
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An empty element with `count` attributes.
QByteArray Attributes(int count) {
    QByteArray tag = "<e";
    for (int n = 0; n < count; ++n) tag += " a" + QByteArray::number(n) + "=\"1\"";
    return tag + "/>";
}
QByteArray Doc(const QByteArray& body) {
    return kHead + "<document version=\"TESKA PROJECT Object DATA Ver1.0\">\n" + body + "</document>\n";
}

class XmlObject : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name = "object.xml") const { return dir_.filePath(name); }
    QString Write(const QByteArray& bytes) {
        SaveBytes(Path(), bytes);
        return Path();
    }

    QTemporaryDir dir_;
    ScriptedUi ui_;  // no answers queued: any question fails the test
    SettingsKept kept_;
    ScopedValue<bool> symmetry_{MaximizeWithSymmetry, MaximizeWithSymmetry};
};

TEST_F(XmlObject, WritesTheLayoutByteForByte) {
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    for (auto& column : cs->CP) column.fill({0, 0, 0});
    cs->CP[0][0] = {0.5, -0.25, 1.0 / 3};
    cs->CP[1][0] = {-1e-9, 0.987654321, 2.0 / 3};
    cs->RP[2][1] = true;
    cs->RP[4][4] = true;
    cs->SP[0][0] = true;  // selection is not stored
    // Group 7 comes first row by row, group 2 first column by column: columns decide the order of the groups.
    cs->GP[3][0] = 7;
    cs->GP[1][2] = 7;
    cs->GP[0][4] = 2;
    ObjectSize = {12.34, 1, 64};
    AuthorName = "A&B <x>";
    CSSaveToXML(*cs, Path());

    QByteArray expected = "\xEF\xBB\xBF" + kHead +
                          "<document version=\"TESKA PROJECT Object DATA Ver1.0\">\n"
                          "<author>A&amp;B &lt;x&gt;</author>\n"
                          "  <object stitching_type=\"Plane\" width=\"5\" height=\"5\" />\n"
                          "  <xyz_size x=\"12.3\" y=\"1.0\" z=\"64.0\" />\n"
                          "  <vertex>\n";
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            QByteArray point = "0.00000000 0.00000000 0.00000000";
            if (i == 0 && j == 0) point = "0.50000000 -0.25000000 0.33333333";
            if (i == 1 && j == 0) point = "0.00000000 0.98765432 0.66666667";
            expected += "    <value left=\"" + QByteArray::number(i) + "\" top=\"" + QByteArray::number(j) + "\">" +
                        point + "</value>\n";
        }
    expected += "  </vertex>\n"
                "  <vertex_locked>\n"
                "    <value left=\"2\" top=\"1\" />\n"
                "    <value left=\"4\" top=\"4\" />\n"
                "  </vertex_locked>\n"
                "  <vertex_group id=\"2\">\n"
                "    <value left=\"0\" top=\"4\" />\n"
                "  </vertex_group>\n"
                "  <vertex_group id=\"7\">\n"
                "    <value left=\"3\" top=\"0\" />\n"
                "    <value left=\"1\" top=\"2\" />\n"
                "  </vertex_group>\n"
                "</document>\n";
    EXPECT_EQ(ReadFileBytes(Path()), expected);
}

// Any author text gives a file the reader takes: characters XML cannot hold (controls, U+FFFE, U+FFFF, a lone
// surrogate) are left out, the rest is kept.
TEST_F(XmlObject, AnyAuthorGivesAReadableFile) {
    const char16_t text[] = {u'a', 0x01, u'<', 0xFFFE, u'b', 0xFFFF, 0xD800, u'c', 0xDC00, 0xD83D, 0xDE00, u'\t', 0};
    AuthorName = QString::fromUtf16(text);
    CSSaveToXML(*Grid(SCTYPE_PLANE, 5, 5), Path());
    EXPECT_TRUE(ReadFileBytes(Path()).contains("<author>a&lt;bc\xF0\x9F\x98\x80\t</author>\n"));
    EXPECT_TRUE(CSLoadFromXML(*Grid(SCTYPE_PLANE, 5, 5), Path(), true).Ok());
    EXPECT_TRUE(ui_.Messages.isEmpty()) << ui_.Messages.join('/').toStdString();
}

TEST_F(XmlObject, WritesNoGroupElementWithoutGroupsAndReplacesTheFileUnderItsOwnName) {
    SaveBytes(Path(), "old");
    CSSaveToXML(*Grid(SCTYPE_SPHERE, 33, 33), Path());
    const QByteArray bytes = ReadFileBytes(Path());
    EXPECT_TRUE(bytes.contains("  <object stitching_type=\"Sphere\" width=\"33\" height=\"33\" />\n"));
    EXPECT_TRUE(bytes.contains("  <vertex_locked>\n  </vertex_locked>\n</document>\n"));
    EXPECT_FALSE(bytes.contains("vertex_group"));
    EXPECT_FALSE(QFile::exists(Path("object1.xml")));
}

TEST_F(XmlObject, AFailedWriteRaisesAndKeepsTheEarlierFile) {
    SaveBytes(Path(), "old");
    {
        FileSizeLimit limit(200);  // as on a full disk
        EXPECT_THROW(CSSaveToXML(*Grid(SCTYPE_PLANE, 5, 5), Path()), VortelError);
    }
    EXPECT_EQ(ReadFileBytes(Path()), "old");
}

TEST_F(XmlObject, RoundTripKeepsTypeSizePointsLocksGroupsAndObjectSize) {
    MaximizeWithSymmetry = false;  // no scaling of points already in range
    auto saved = Grid(SCTYPE_CYLINDER, 9, 7);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 7; ++j) {
            saved->CP[i][j] = {(i * 7 + j) / 70.0 - 0.5, (j * 3 - i) / 33.0, 0.123456789 * (j - 3)};
            saved->RP[i][j] = (i + 2 * j) % 5 == 0;
            saved->GP[i][j] = (i * j) % 4 == 1 ? 40 : (i + j) % 6 == 0 ? 3 : -1;
        }
    CSMarge(*saved, 0);
    ObjectSize = {12.34, 0.5, 3};
    BEXYZSet();
    CSSaveToXML(*saved, Path());
    ObjectSize = {1, 1, 1};

    auto loaded = Grid(SCTYPE_SPHERE, 17, 17);
    ASSERT_TRUE(CSLoadFromXML(*loaded, Path(), true).Ok());
    EXPECT_TRUE(ui_.Messages.isEmpty());
    EXPECT_EQ(loaded->ScType, SCTYPE_CYLINDER);
    ASSERT_EQ(loaded->CPMaxI, 9);
    ASSERT_EQ(loaded->CPMaxJ, 7);
    EXPECT_EQ(TxW, 8 * 16);
    std::map<int32_t, int32_t> ids;  // saved id -> loaded id: membership must match, ids may differ
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 7; ++j) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(loaded->CP[i][j][k], saved->CP[i][j][k], 5e-9) << i << ',' << j;
            EXPECT_EQ(loaded->RP[i][j], saved->RP[i][j]) << i << ',' << j;
            ASSERT_EQ(loaded->GP[i][j] == -1, saved->GP[i][j] == -1) << i << ',' << j;
            if (saved->GP[i][j] != -1) {
                auto [it, fresh] = ids.emplace(saved->GP[i][j], loaded->GP[i][j]);
                EXPECT_EQ(it->second, loaded->GP[i][j]) << i << ',' << j;
            }
        }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[3], ids[40]);
    EXPECT_EQ(ObjectSize, (TDbl3D{12.3, 0.5, 3}));
    EXPECT_DOUBLE_EQ(ObjectSizeRatio[1], 0.5 / 12.3);  // the derived values follow the size read
}

// A grid that lies within the coordinate range, -0.9921875 .. 1.0 with either setting, is read as the file holds it;
// one beyond it is scaled once, on first opening, into that range. So from the first opening on, opening and saving
// again writes the same file round after round, where each opening used to shrink the sculpt by 127/128 once more: a
// grid that the symmetry setting scaled to 1.0 was found beyond its top of 0.9921875, also one with a coordinate
// between 1.0 and 1.0078125, which the setting brings below 1.0 but above 0.9921875.
TEST_F(XmlObject, OpeningAndSavingAgainWritesTheSameFile) {
    for (const bool symmetry : {true, false}) {
        SCOPED_TRACE(symmetry);
        MaximizeWithSymmetry = symmetry;
        auto sphere = Grid(SCTYPE_SPHERE, 33, 33);
        auto atTop = Grid(SCTYPE_PLANE, 9, 9);
        atTop->CP[4][4] = {0.25, 1.0, -0.5};
        atTop->RP[1][1] = true;
        auto wide = Grid(SCTYPE_PLANE, 9, 9);  // X from -0.5 to 2: beyond the range on one side only
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) wide->CP[i][j][0] = -0.5 + 2.5 * i / 8;
        auto justOver = Grid(SCTYPE_PLANE, 9, 9);
        justOver->CP[4][4][1] = 1.005;
        struct Case {
            const char* name;
            const TCS& grid;
            bool within;
            int i, j;
            TDbl3D point;  // as the last opening leaves it, with the symmetry setting
        };
        const Case cases[] = {
            {"a fresh sphere (its rim point)", *sphere, true, 0, 8, {0.75, 0, -0.75}},
            {"a plane with a point at 1.0", *atTop, true, 4, 4, {0.25, 1.0, -0.5}},
            {"a plane whose X spans -0.5 .. 2", *wide, false, 8, 8, {1.0, 0, 0.98443604}},
            {"a plane with a point at 1.005", *justOver, false, 4, 4, {0, 0.99714844, 0}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CSSaveToXML(c.grid, Path());
            std::vector<QByteArray> saves{ReadFileBytes(Path())};
            auto cs = Grid(SCTYPE_TORUS, 9, 9);
            for (int round = 0; round < 5; ++round) {
                ASSERT_TRUE(CSLoadFromXML(*cs, Path(), true).Ok());
                EXPECT_TRUE(CSWithinRange(*cs));
                CSSaveToXML(*cs, Path());
                saves.push_back(ReadFileBytes(Path()));
            }
            for (size_t k = 2; k < saves.size(); ++k) EXPECT_EQ(saves[k], saves[1]) << "save " << k;
            EXPECT_EQ(saves[1] == saves[0], c.within);
            if (symmetry) {
                EXPECT_EQ(cs->CP[c.i][c.j], c.point);
            }
        }
    }
    EXPECT_TRUE(ui_.Messages.isEmpty());
}

// A grid beyond the coordinate range is scaled into it as CSOptimize scales it, with and without the symmetry
// setting: X from -2 .. 2 to -0.9921875 .. 0.9921875.
TEST_F(XmlObject, AGridBeyondTheRangeIsScaledIntoIt) {
    for (const bool symmetry : {true, false}) {
        SCOPED_TRACE(symmetry);
        MaximizeWithSymmetry = symmetry;
        auto saved = Grid(SCTYPE_PLANE, 5, 5);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) saved->CP[i][j] = {i - 2.0, 0.25, (j - 2) / 4.0};
        CSSaveToXML(*saved, Path());
        auto cs = Grid(SCTYPE_PLANE, 5, 5);
        ASSERT_TRUE(CSLoadFromXML(*cs, Path(), true).Ok());
        CSOptimize(*saved);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[i][j], saved->CP[i][j]) << i << ',' << j;
        EXPECT_EQ(cs->CP[0][0][0], -0.9921875);
        EXPECT_EQ(cs->CP[4][0][0], 0.9921875);
    }
}

// An object file may come in UTF-8 (what the writer makes), UTF-16 of either order, US-ASCII or ISO-8859-1: the
// encoding its XML declaration names, in any case and by its registered aliases, else the one its first bytes show (a
// byte-order mark, or "<" in UTF-16), else UTF-8. A declaration the first bytes contradict, a text not correctly
// encoded in its encoding, and any other encoding are refused, said why and where. Each file holds a point whose
// words are parted by a non-ASCII blank, so that only a text decoded rightly reads as that point.
TEST_F(XmlObject, ReadsTheEncodingsAnObjectFileMayCarryAndRefusesOthers) {
    MaximizeWithSymmetry = false;
    enum TForm { kUtf8, kUtf16LE, kUtf16BE, kLatin1 };
    // The file in `form`, with a byte-order mark when asked; `encoding` names it in the declaration (none: no
    // declaration), `blank` parts the point's words, `author` is text the reader passes over.
    const auto file = [](TForm form, bool mark, const char* encoding, const QString& blank, const QString& author) {
        QString text = QStringLiteral("<document version=\"TESKA PROJECT Object DATA Ver1.0\">\n<author>%1</author>\n"
                                      "  <object stitching_type=\"Plane\" width=\"5\" height=\"5\" />\n  <vertex>\n"
                                      "    <value left=\"1\" top=\"0\">0.5%2-0.25 0.75</value>\n"
                                      "  </vertex>\n</document>\n")
                           .arg(author, blank);
        if (encoding != nullptr)
            text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding)) + text;
        if (mark) text = QChar(QChar::ByteOrderMark) + text;
        if (form == kUtf8) return text.toUtf8();
        if (form == kLatin1) return text.toLatin1();
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += form == kUtf16BE ? high : low;
            bytes += form == kUtf16BE ? low : high;
        }
        return bytes;
    };
    const QString nbsp(QChar(0xA0)), emSpace(QChar(0x2003)), any = QStringLiteral("J\u00f6rg \U0001D11E");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;  // empty: the point is read
    };
    const Case cases[] = {
        {"UTF-8", file(kUtf8, false, "UTF-8", nbsp, any), {}},
        {"UTF-8 with its mark", file(kUtf8, true, "UTF-8", emSpace, any), {}},
        {"UTF-8 without a declaration", file(kUtf8, false, nullptr, nbsp, any), {}},
        {"UTF-16 LE with its mark", file(kUtf16LE, true, "UTF-16", emSpace, any), {}},
        {"UTF-16 BE with its mark", file(kUtf16BE, true, "UTF-16", emSpace, any), {}},
        {"UTF-16 LE without a mark", file(kUtf16LE, false, "UTF-16", emSpace, any), {}},
        {"UTF-16 BE without a mark", file(kUtf16BE, false, "utf-16", emSpace, any), {}},
        {"UTF-16 BE without a mark, declared with its order", file(kUtf16BE, false, "UTF-16BE", emSpace, any), {}},
        {"UTF-16 LE without a declaration", file(kUtf16LE, true, nullptr, emSpace, any), {}},
        {"ISO-8859-1", file(kLatin1, false, "ISO-8859-1", nbsp, QStringLiteral("J\u00f6rg")), {}},
        {"ISO-8859-1 as latin1", file(kLatin1, false, "latin1", nbsp, QStringLiteral("J\u00f6rg")), {}},
        {"ISO-8859-1 as ISO_8859-1", file(kLatin1, false, "ISO_8859-1", nbsp, QStringLiteral("J\u00f6rg")), {}},
        {"US-ASCII", file(kUtf8, false, "US-ASCII", " ", "Jorg"), {}},
        {"US-ASCII as ascii", file(kUtf8, false, "ascii", " ", "Jorg"), {}},
        {"UTF-16 declared on 8-bit bytes", file(kUtf8, false, "UTF-16", nbsp, any),
         "the declared encoding \"UTF-16\" contradicts the first bytes of the file, which show an 8-bit encoding such "
         "as UTF-8. (line 1, column 31)"},
        {"UTF-8 declared after a UTF-16 LE mark", file(kUtf16LE, true, "UTF-8", emSpace, any),
         "the declared encoding \"UTF-8\" contradicts the first bytes of the file, which show a UTF-16 byte-order mark "
         "in little-endian order. (line 1, column 32)"},
        {"UTF-16LE declared on big-endian bytes", file(kUtf16BE, false, "UTF-16LE", emSpace, any),
         "the declared encoding \"UTF-16LE\" contradicts the first bytes of the file, which show UTF-16 in big-endian "
         "order. (line 1, column 31)"},
        {"ISO-8859-1 declared after a UTF-8 mark", file(kUtf8, true, "ISO-8859-1", nbsp, any),
         "the declared encoding \"ISO-8859-1\" contradicts the first bytes of the file, which show a UTF-8 byte-order "
         "mark. (line 1, column 32)"},
        {"US-ASCII with a byte beyond it", file(kLatin1, false, "US-ASCII", " ", QStringLiteral("J\u00f6rg")),
         "Encountered incorrectly encoded content. (line 3, column 10)"},
        {"UTF-16 with a surrogate without its pair", file(kUtf16LE, true, "UTF-16", emSpace, QString(QChar(0xD834))),
         "Encountered incorrectly encoded content. (line 3, column 9)"},
        {"SCSU", file(kUtf8, false, "SCSU", " ", "Jorg"),
         "encoding \"SCSU\" is not accepted: object files are read in UTF-8, UTF-16, US-ASCII and ISO-8859-1. (line 1, "
         "column 31)"},
        {"windows-1252", file(kLatin1, false, "windows-1252", nbsp, "Jorg"),
         "encoding \"windows-1252\" is not accepted: object files are read in UTF-8, UTF-16, US-ASCII and ISO-8859-1. "
         "(line 1, column 31)"},
        {"UTF-16 whose second character is U+0000", QByteArray("\0<\0\0\0d\0/\0>", 10),
         "the text begins with a character XML does not allow. (line 1, column 2)"},
        {"UTF-32, shown by its mark", QByteArray("\xFF\xFE\0\0<\0\0\0", 8),
         "encoding \"UTF-32\" is not accepted: object files are read in UTF-8, UTF-16, US-ASCII and ISO-8859-1. (line 1, "
         "column 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cs = Grid(SCTYPE_TORUS, 9, 9);
        const TReadResult read = CSLoadFromXML(*cs, Write(c.bytes), false);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(read.Ok()) << read.Reason().toStdString();
            EXPECT_EQ(cs->ScType, SCTYPE_PLANE);
            EXPECT_EQ(cs->CP[1][0], (TDbl3D{0.5, -0.25, 0.75}));
        } else {
            EXPECT_EQ(read.Reason(), "XML Read Error: " + c.message);
            EXPECT_EQ(cs->ScType, SCTYPE_TORUS);
        }
    }
    EXPECT_TRUE(ui_.Messages.isEmpty()) << ui_.Messages.join('/').toStdString();
}

// A number too small for a double is a number like any other, the zero it rounds to; in the layout the writer makes
// (read in place) and in any other.
TEST_F(XmlObject, NumbersTooSmallForADoubleReadAsTheZeroTheyRoundTo) {
    MaximizeWithSymmetry = false;
    auto saved = Grid(SCTYPE_PLANE, 5, 5);
    saved->CP[1][0] = {0.5, -0.25, 0.75};
    ObjectSize = {2, 1.5, 0.5};
    CSSaveToXML(*saved, Path());
    QByteArray file = ReadFileBytes(Path());
    ASSERT_TRUE(file.contains(">0.50000000 -0.25000000 0.75000000<"));
    file.replace(">0.50000000 -0.25000000 0.75000000<", ">1e-400 -2.5e-99999999999999999999 0.75000000<");
    file.replace("y=\"1.5\"", "y=\"+3e-330\"");
    QByteArray other = file;
    other.replace("<document version=", "<document  version=");
    for (const QByteArray& bytes : {file, other}) {
        auto cs = Grid(SCTYPE_PLANE, 5, 5);
        ObjectSize = {1, 1, 1};
        ASSERT_TRUE(CSLoadFromXML(*cs, Write(bytes), false).Ok());
        EXPECT_TRUE(ui_.Messages.isEmpty());
        EXPECT_EQ(cs->CP[1][0], (TDbl3D{0, 0, 0.75}));
        EXPECT_EQ(ObjectSize, (TDbl3D{2, 0.01, 0.5}));  // 0, raised to the smallest size
    }
}

TEST_F(XmlObject, GroupsTakeTheSmallestFreeIdsInFileOrder) {
    // Group 0 of the grid owns only (0, 0); the first group of the file takes that point, so id 0 is free again for
    // the second group. Group 5 stays where the file does not touch it.
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    cs->GP[0][0] = 0;
    cs->GP[4][4] = 5;
    cs->RP[3][3] = true;
    const QString path = Write(Doc("  <vertex_group id=\"9\">\n    <value left=\"0\" top=\"0\" />\n"
                                   "    <value left=\"1\" top=\"0\" />\n  </vertex_group>\n"
                                   "  <vertex_group id=\"9\">\n  </vertex_group>\n"
                                   "  <vertex_group id=\"9\">\n    <value left=\"2\" top=\"0\" />\n  </vertex_group>\n"));
    ASSERT_TRUE(CSLoadFromXML(*cs, path, false).Ok());
    EXPECT_EQ(cs->GP[0][0], 1);
    EXPECT_EQ(cs->GP[1][0], 1);
    EXPECT_EQ(cs->GP[2][0], 0);
    EXPECT_EQ(cs->GP[4][4], 5);
    EXPECT_TRUE(cs->RP[3][3]);
}

TEST_F(XmlObject, ReadsLenientlyWhereTheFileIsMerelyOdd) {
    MaximizeWithSymmetry = false;
    struct Case {
        const char* name;
        QByteArray body;
        TScType type;
        int size;
        TDbl3D point00;
    };
    const TDbl3D reset00 = Grid(SCTYPE_SPHERE, 33, 33)->CP[0][0];
    const Case cases[] = {
        {"no object keeps the reset size", "  <vertex><value left=\"0\" top=\"0\">0.5 0.25 -0.5</value></vertex>\n",
         SCTYPE_SPHERE, 33, {0.5, 0.25, -0.5}},
        {"lower-case type word reads as a sphere", "  <object stitching_type=\"torus\" width=\"33\" height=\"33\" />\n",
         SCTYPE_SPHERE, 33, reset00},
        {"unreadable width and height keep the size",
         "  <object stitching_type=\"Torus\" width=\"x\" height=\"\" />\n", SCTYPE_TORUS, 33, reset00},
        {"points outside the grid and foreign elements are skipped",
         "  <author>me</author><other><value left=\"0\" top=\"0\">1 1 1</value></other>\n"
         "  <vertex><value left=\"40\" top=\"0\">1 1 1</value><value left=\"-1\" top=\"0\">1 1 1</value>"
         "<value left=\"99999999999\" top=\"0\">1 1 1</value><value top=\"0\">1 1 1</value></vertex>\n",
         SCTYPE_SPHERE, 33, reset00},
        {"two words give the origin", "  <vertex><value left=\"0\" top=\"0\">0.5 0.5</value></vertex>\n",
         SCTYPE_SPHERE, 33, {0, 0, 0}},
        {"nesting and attributes up to the bounds",
         "  <vertex><value left=\"0\" top=\"0\">0.5 0.25 -0.5</value>" + QByteArray("<a>").repeated(kXmlMaxDepth - 2) +
             QByteArray("</a>").repeated(kXmlMaxDepth - 2) + Attributes(kXmlMaxAttributes) + "</vertex>\n",
         SCTYPE_SPHERE, 33, {0.5, 0.25, -0.5}},
        {"an unreadable word reads as 0, blanks may repeat and break lines",
         "  <vertex><value left=\"0\" top=\"0\">  0.5 \n  abc\t+0.25 </value></vertex>\n", SCTYPE_SPHERE, 33,
         {0.5, 0, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cs = Grid(SCTYPE_PLANE, 9, 9);
        EXPECT_TRUE(CSLoadFromXML(*cs, Write(Doc(c.body)), true).Ok());
        EXPECT_EQ(cs->ScType, c.type);
        EXPECT_EQ(cs->CPMaxI, c.size);
        EXPECT_EQ(cs->CPMaxJ, c.size);
        EXPECT_EQ(cs->CP[0][0], c.point00);
        EXPECT_EQ(TxW, (c.size - 1) * 16);  // the texture pictures follow the reset size too
    }
    EXPECT_TRUE(ui_.Messages.isEmpty());
}

TEST_F(XmlObject, ALargerGridFromAnIncompleteFileHoldsNothingOfEarlierSculpts) {
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    cs->CP[8][8] = {0.7, 0.7, 0.7};  // left behind by an earlier 9 x 9 sculpt
    cs->RP[8][8] = true;
    cs->SP[8][8] = true;
    cs->GP[8][8] = 3;
    cs->RP[1][1] = true;  // held by the grid: stays
    const QString path = Write(Doc("  <object stitching_type=\"Plane\" width=\"9\" height=\"9\" />\n"
                                   "  <vertex><value left=\"0\" top=\"0\">0.5 0 0.5</value></vertex>\n"));
    ASSERT_TRUE(CSLoadFromXML(*cs, path, false).Ok());
    EXPECT_EQ(cs->CP[8][8], Grid(SCTYPE_PLANE, 9, 9)->CP[8][8]);
    EXPECT_FALSE(cs->RP[8][8]);
    EXPECT_FALSE(cs->SP[8][8]);
    EXPECT_EQ(cs->GP[8][8], -1);
    EXPECT_TRUE(cs->RP[1][1]);
}

TEST_F(XmlObject, RefusesBadFilesWithAMessageAndLeavesTheGridAsItWas) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;  // the message starts with "XML Read Error: " and this
    };
    const QByteArray object = "  <object stitching_type=\"Torus\" width=\"9\" height=\"9\" />\n";
    const QByteArray point = "  <vertex><value left=\"0\" top=\"0\">0.1 0.2 0.3</value></vertex>\n";
    const QByteArray whole = Doc(object + "  <xyz_size x=\"2.0\" y=\"2.0\" z=\"2.0\" />\n" + point);
    // A file of the writer's own layout is held to the same bounds as any other.
    CSSaveToXML(*Grid(SCTYPE_PLANE, 5, 5), Path("written.xml"));
    const QByteArray writtenBeyond = ReadFileBytes(Path("written.xml"))
                                         .replace("  <vertex_locked>\n", "  <vertex_locked>\n" + QByteArray("    <value left=\"1\" top=\"1\" />\n")
                                                                                                   .repeated(kXmlMaxItems / 3));
    const Case cases[] = {
        {"root not named document", kHead + "<documents version=\"TESKA PROJECT Object DATA Ver1.0\"/>\n",
         "document not found."},
        {"version differs in one character", kHead + "<document version=\"TESKA PROJECT Object DATA Ver1.1\"/>\n",
         "TESKA header not found."},
        {"version missing", kHead + "<document/>\n", "TESKA header not found."},
        {"width below 5", Doc("  <object stitching_type=\"Plane\" width=\"4\" height=\"9\" />\n" + point),
         "object width and height must lie within 5..257."},
        {"height above 257", Doc("  <object stitching_type=\"Plane\" width=\"9\" height=\"258\" />\n"),
         "object width and height must lie within 5..257."},
        {"NaN in a point", Doc(object + "  <vertex><value left=\"0\" top=\"0\">nan 0 0</value></vertex>\n"),
         "point out of range at left 0, top 0: nan 0 0"},
        {"overflow in a point", Doc(object + "  <vertex><value left=\"1\" top=\"2\">0 0 -1e999</value></vertex>\n"),
         "point out of range at left 1, top 2: 0 0 -1e999"},
        {"infinite object size", Doc("  <xyz_size x=\"1\" y=\"inf\" z=\"1\" />\n"), "object size out of range: inf"},
        {"cut short after the points", whole.left(whole.indexOf("</document>")), ""},
        {"cut inside a point", whole.left(whole.indexOf("0.2")), ""},
        {"content after the root", whole + "<document/>\n", ""},
        {"element inside a point", Doc(object + "  <vertex><value left=\"0\" top=\"0\"><b/>1 1 1</value></vertex>\n"),
         ""},
        {"undeclared entity", Doc(object + "  <vertex><value left=\"0\" top=\"0\">&x; 1 1</value></vertex>\n"), ""},
        {"entity expansion", kHead + "<!DOCTYPE document [<!ENTITY a \"0.1 \"><!ENTITY b \"&a;&a;&a;&a;\">]>\n" +
                                 Doc(object + "  <vertex><value left=\"0\" top=\"0\">&b;</value></vertex>\n").mid(kHead.size()),
         "document type definitions are not accepted."},
        {"external entity", kHead + "<!DOCTYPE document [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>\n" +
                                Doc("<author>&e;</author>").mid(kHead.size()),
         "document type definitions are not accepted."},
        {"elements nested beyond the bound",
         Doc(object + "  <vertex>" + QByteArray("<a>").repeated(kXmlMaxDepth - 1) + QByteArray("</a>").repeated(kXmlMaxDepth - 1) +
             "</vertex>\n"),
         "elements nested more than 64 deep. (line 4, column "},
        {"a tag with attributes beyond the bound", Doc(object + "  " + Attributes(kXmlMaxAttributes + 1) + "\n"),
         "more than 32 attributes in one tag. (line 4, column 3)"},
        {"tags beyond the bound", Doc("<author>" + QByteArray("<a/>").repeated(kXmlMaxItems) + "</author>\n" + object),
         "more than 2097152 tags, attributes and references."},
        {"the writer's layout with tags beyond the bound", writtenBeyond,
         "more than 2097152 tags, attributes and references."},
        {"document type inside the root", Doc("<!DOCTYPE document>\n" + object), "document type definitions are not accepted."},
        {"text not correctly encoded", Doc("<author>\xC3</author>\n" + object), "Encountered incorrectly encoded content."},
        {"overflow in a point of a million digits",
         Doc(object + "  <vertex><value left=\"0\" top=\"0\">1" + QByteArray(1000000, '0') + " 0 0</value></vertex>\n"),
         "point out of range at left 0, top 0: 1000000000000000000000000000000000000000... 0 0"},
        {"overflow in a point after a long word beyond ASCII",
         Doc(object + "  <vertex><value left=\"0\" top=\"0\">" + QByteArray("\xC3\xA9").repeated(100000) +
             "&#233; 0 -1e999</value></vertex>\n"),
         "point out of range at left 0, top 0: " + QString(40, QChar(0xE9)) + "... 0 -1e999"},
        {"an attribute of a long name given twice",
         Doc("  <object " + QByteArray(3000, 'n') + "=\"1\" " + QByteArray(3000, 'n') + "=\"1\" />\n"), "Attribute 'nnnn"},
        {"empty file", "", ""},
        {"not XML at all", "\x89PNG\r\n\x1a\n\0\0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cs = Grid(SCTYPE_PLANE, 5, 5);
        cs->RP[1][1] = true;
        cs->GP[2][2] = 4;
        auto before = Grid(SCTYPE_PLANE, 5, 5);
        before->CP = cs->CP;
        ObjectSize = {1, 1, 1};
        const TReadResult read = CSLoadFromXML(*cs, Write(c.bytes), false);
        EXPECT_FALSE(read.Ok());
        EXPECT_TRUE(read.Reason().startsWith(QStringLiteral("XML Read Error: ") + c.message))
            << read.Reason().toStdString();
        EXPECT_GT(read.Reason().size(), 16);  // a reason follows
        EXPECT_LT(read.Reason().size(), 300);  // and no megabytes of the file
        EXPECT_EQ(cs->ScType, SCTYPE_PLANE);
        EXPECT_EQ(cs->CPMaxI, 5);
        EXPECT_EQ(cs->CPMaxJ, 5);
        EXPECT_EQ(cs->CP, before->CP);
        EXPECT_TRUE(cs->RP[1][1]);
        EXPECT_EQ(cs->GP[2][2], 4);
        EXPECT_EQ(ObjectSize, (TDbl3D{1, 1, 1}));
    }
}

// The reader shows nothing: its result carries the message's text for the caller, who tells the user.
TEST_F(XmlObject, TheMessageComesWithTheResult) {
    auto cs = Grid(SCTYPE_TORUS, 9, 9);
    const TReadResult refused = CSLoadFromXML(*cs, Write("<other/>"), false);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Reason(), "XML Read Error: document not found.");
    EXPECT_TRUE(ui_.Messages.isEmpty());
    CSSaveToXML(*cs, Path("good.xml"));
    const TReadResult read = CSLoadFromXML(*cs, Path("good.xml"), true);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Reason(), QString());
}

TEST_F(XmlObject, AMissingFileIsReportedAndTheResetGridStays) {
    auto cs = Grid(SCTYPE_TORUS, 9, 9);
    const TReadResult read = CSLoadFromXML(*cs, Path("missing.xml"), true);
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.Reason().startsWith("XML Read Error: ")) << read.Reason().toStdString();
    EXPECT_TRUE(read.Reason().contains("missing.xml"));
    auto reset = std::make_unique<TCS>();
    CSInit32(*reset);
    EXPECT_EQ(cs->ScType, SCTYPE_SPHERE);
    EXPECT_EQ(cs->CPMaxI, 33);
    EXPECT_EQ(cs->CP, reset->CP);
}

// The layout the writer makes is read by a quicker way than other files; both ways must give the same result,
// message, grid and object size. Each file has a twin that differs only by a second blank inside the root tag,
// which the quick way leaves to the other.
TEST_F(XmlObject, TheWrittenLayoutReadsAsAnyOtherLayout) {
    auto saved = Grid(SCTYPE_PLANE, 5, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            saved->CP[i][j] = {i / 8.0, j / 8.0, (i + j) / 16.0};
            saved->RP[i][j] = (i + j) % 3 == 0;
            saved->GP[i][j] = i == 2 ? 7 : j == 1 ? 0 : -1;
        }
    saved->CP[1][0] = {0.5, -0.25, 0.75};
    ObjectSize = {2, 1.5, 0.5};
    CSSaveToXML(*saved, Path());
    const QByteArray file = ReadFileBytes(Path());
    QList<QByteArray> variants = {file, file.mid(3)};
    const auto replaced = [&](const char* from, const QByteArray& to) {
        EXPECT_TRUE(file.contains(from)) << from;
        return QByteArray(file).replace(from, to);
    };
    for (const char* word : {"nan", "inf", "-inf", "1e999", "-1e999", "1e-400", "+-1", "++1", "+1", "+.5", ".5", "5.",
                             "0x1p3", "1,5", "", "1 2", "-0", "  1", "1e", "e1", "+inf", "+-inf"})
        variants << replaced("0.50000000", word);
    for (const char* left : {"+1", "01", " 1", "1.0", "99999999999", "-1", "", "5", "x"})
        variants << replaced("<value left=\"1\" top=\"0\">", QByteArray("<value left=\"") + left + "\" top=\"0\">");
    for (const char* size : {"4", "258", "+5", "x", "", "9", "05"})
        variants << replaced("width=\"5\"", QByteArray("width=\"") + size + '"');
    for (const char* type : {"Torus", "torus", "", "A B", "Cylinder"})
        variants << replaced("\"Plane\"", QByteArray("\"") + type + '"');
    for (const char* x : {"nan", "1e999", "+-1", "x", "", "1e-400", "0.001", "100"})
        variants << replaced("x=\"2.0\"", QByteArray("x=\"") + x + '"');
    for (const char* author : {"J\xC3\xB6rg &amp; &lt;S&gt; &quot;q&quot;\tx", "\xEF\xB7\x90", "\xF0\x9F\x98\x80",
                               "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE", "\xED\xA0\x80", "\xC0\xAF", "a]]>b", "a]b", "&apos;",
                               "&#65;", "\x7F", "\x01", "a\rb"})
        variants << replaced("<author></author>", QByteArray("<author>") + author + "</author>");
    variants << replaced("    <value left=\"2\" top=\"1\" />\n", "    <value left=\"9\" top=\"1\" />\n");
    variants << replaced("  </vertex_locked>\n", "  </vertex_locked>\n  <vertex_group id=\"3\">\n  </vertex_group>\n"
                                                 "  <vertex_group id=\"3\">\n    <value left=\"9\" top=\"9\" />\n"
                                                 "  </vertex_group>\n");
    variants << file + "\n" << file + "<x/>" << file.left(file.size() - 1);

    const auto load = [&](const QByteArray& bytes, bool reset, QString& digest) {
        auto cs = Grid(SCTYPE_TORUS, 9, 5);
        cs->RP[1][1] = true;
        cs->GP[3][3] = 0;
        cs->SP[4][4] = true;
        ObjectSize = {1, 1, 1};
        const TReadResult read = CSLoadFromXML(*cs, Write(bytes), reset);
        digest = QStringLiteral("%1 %2 %3x%4 | %5")
                     .arg(read.Ok())
                     .arg(int(cs->ScType))
                     .arg(cs->CPMaxI)
                     .arg(cs->CPMaxJ)
                     .arg(read.Reason());
        for (int i = 0; i < cs->CPMaxI; ++i)
            for (int j = 0; j < cs->CPMaxJ; ++j) {
                for (double v : cs->CP[i][j]) digest += ' ' + QString::number(v, 'g', 17);
                digest += QStringLiteral(" %1%2%3").arg(cs->RP[i][j]).arg(cs->SP[i][j]).arg(cs->GP[i][j]);
            }
        for (double v : ObjectSize) digest += ' ' + QString::number(v, 'g', 17);
    };
    int k = 0;
    for (const QByteArray& bytes : variants) {
        SCOPED_TRACE(bytes.toStdString());
        QByteArray twin = bytes;
        twin.replace("<document version=", "<document  version=");
        const bool reset = k++ % 2 == 1;
        QString quick, strict;
        load(bytes, reset, quick);
        load(twin, reset, strict);
        EXPECT_EQ(quick, strict);
    }
}

}  // namespace
