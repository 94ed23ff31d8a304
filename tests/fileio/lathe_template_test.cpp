/*
 * Checks the reader of lathe templates, a block of two-number rows between a "--VORTEL DATA Vn"
 * line and a matching end line, which it revolves round the z axis into a sphere grid. Load writes
 * the lines to one temporary file, overwriting it on each call, and reads it into a fresh 9 x 5
 * torus, so a refused file shows as an unchanged torus. The fixture holds MaximizeWithSymmetry and
 * FixedToAxis off for every test; a test sets one inside its own ScopedValue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/lathe_template.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

// The default row is tab-separated, and 127 in both columns puts the ring at the centre height.
QStringList Rows(int count, const QString& row = "127\t127") {
    QStringList rows;
    for (int k = 0; k < count; ++k) rows << row;
    return rows;
}

// endVersion 0 makes the end line name the same version as the start line; any other value gives a
// mismatched pair.
QStringList Template(int version, const QStringList& rows, int endVersion = 0) {
    const QString v = QString::number(version), e = QString::number(endVersion ? endVersion : version);
    return QStringList{"a heading", "--VORTEL DATA V" + v} + rows + QStringList{"--END OF VORTEL DATA V" + e, "tail"};
}

// Distance from the z axis, since every row is revolved round it.
double Radius(const TDbl3D& p) { return std::hypot(p[0], p[1]); }

class LatheTemplate : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Loads the lines into a 9 x 5 torus and returns the grid; `read` receives the reader's result.
    std::unique_ptr<TCS> Load(const QStringList& lines, bool* read = nullptr) {
        auto cs = std::make_unique<TCS>();
        // The starting torus differs in type and size from anything a template yields.
        EXPECT_TRUE(CSInit(*cs, SCTYPE_TORUS, 9, 5));
        SaveLines(dir_.filePath("t.txt"), lines);
        const bool ok = CSLoadFromTXT(*cs, dir_.filePath("t.txt")).Ok();
        if (read != nullptr) *read = ok;
        return cs;
    }

    QTemporaryDir dir_;
    ScopedValue<bool> symmetry_{MaximizeWithSymmetry, false};
    ScopedValue<bool> axis_{FixedToAxis, false};
};

// 127 everywhere is the widest ring at the centre height; rows revolve counter-clockwise from the x axis.
TEST_F(LatheTemplate, CentreValuesRevolveIntoARing) {
    bool read = false;
    auto cs = Load(Template(3, Rows(33)), &read);
    EXPECT_TRUE(read);
    // 127 / 128 = 0.9921875 for the radius and (127 - 127) / 128 = 0 for the height.
    EXPECT_EQ(cs->ScType, SCTYPE_SPHERE);
    ASSERT_EQ(cs->CPMaxI, 33);
    ASSERT_EQ(cs->CPMaxJ, 33);
    for (int32_t j = 0; j < 33; ++j)
        for (int32_t i = 0; i < 33; ++i) {
            EXPECT_NEAR(Radius(cs->CP[i][j]), 0.9921875, 1e-12);
            EXPECT_EQ(cs->CP[i][j][2], 0);
        }
    EXPECT_EQ(cs->CP[0][5], (TDbl3D{0.9921875, 0, 0}));
    // The 33 columns close a full turn in 32 steps of 11.25 degrees, so column 8 lies at 90
    // degrees.
    EXPECT_NEAR(cs->CP[8][5][0], 0, 1e-15);  // a quarter turn
    EXPECT_EQ(cs->CP[8][5][1], 0.9921875);
    EXPECT_EQ(cs->CP[32][5], cs->CP[0][5]);               // the seam repeats column 0

    // Shadows the fixture's value for the rest of the test: the first and last rows are pulled
    // onto the axis, while row 1 keeps its ring.
    ScopedValue<bool> axis(FixedToAxis, true);
    cs = Load(Template(3, Rows(33)));
    EXPECT_EQ(Radius(cs->CP[3][0]), 0);
    EXPECT_EQ(Radius(cs->CP[3][32]), 0);
    EXPECT_NEAR(Radius(cs->CP[3][1]), 0.9921875, 1e-12);
}

TEST_F(LatheTemplate, EachVersionGivesItsGrid) {
    struct Case {
        int version, lines, columns, rows;
    };
    // Versions 1 and 2 add one row to their line count, while version 3 uses exactly its lines: 32
    // lines give 33 x 33, 16 give 65 x 17, and 64 give 17 x 65.
    for (const Case& c : {Case{1, 32, 33, 33}, Case{2, 16, 65, 17}, Case{1, 64, 17, 65}, Case{3, 17, 65, 17},
                          Case{3, 65, 17, 65}}) {
        QStringList rows;
        // The first number gives the radius and the second the height; text after them is ignored.
        for (int k = 0; k < c.lines; ++k) rows << QString("%1 %2 extra").arg(k % 100).arg(k * 3 % 256);
        auto cs = Load(Template(c.version, rows));
        ASSERT_EQ(cs->CPMaxI, c.columns) << c.version << "/" << c.lines;
        ASSERT_EQ(cs->CPMaxJ, c.rows);
        const int last = c.lines - 1;
        const int mid = c.lines / 2;
        EXPECT_NEAR(Radius(cs->CP[1][mid]), (mid % 100) / 128.0, 1e-12);
        EXPECT_EQ(cs->CP[1][mid][2], (mid * 3 % 256 - 127) / 128.0);
        EXPECT_EQ(cs->CP[0][last][2], (last * 3 % 256 - 127) / 128.0);
        // Versions 1 and 2 repeat their last line as the top row.
        EXPECT_EQ(cs->CP[0][c.rows - 1], cs->CP[0][last]);
    }
}

TEST_F(LatheTemplate, NonNumbersReadAsTheCentre) {
    // 64 / 128 = 0.5 is the radius and (191 - 127) / 128 = 0.5 the height, for every row not
    // overwritten below.
    QStringList rows = Rows(33, "64 191");
    rows[4] = "abc 191";
    rows[5] = "64 nan";
    rows[6] = "1e999 191";   // too large for a number: the centre too
    rows[7] = "1e-400 191";  // too small for a double: a number all the same, the 0 it rounds to
    auto cs = Load(Template(3, rows));
    EXPECT_NEAR(Radius(cs->CP[0][3]), 0.5, 1e-12);
    EXPECT_EQ(cs->CP[0][3][2], 0.5);
    EXPECT_NEAR(Radius(cs->CP[0][4]), 0.9921875, 1e-12);
    EXPECT_EQ(cs->CP[0][5][2], 0);
    EXPECT_NEAR(Radius(cs->CP[0][6]), 0.9921875, 1e-12);
    EXPECT_EQ(Radius(cs->CP[0][7]), 0);
    EXPECT_EQ(cs->CP[0][7][2], 0.5);
}

// Anything but one well-formed block leaves the grid as it was, and the result says so.
TEST_F(LatheTemplate, InvalidTemplatesAreIgnored) {
    QStringList shortLine = Rows(33);
    shortLine[10] = "127";
    QStringList emptyLine = Rows(33);
    emptyLine[10] = "";
    QStringList reversed = Template(3, Rows(33));
    reversed.swapItemsAt(1, 35);
    // Each case breaks a different rule: a row count the version does not accept, end and start
    // versions that differ, a row with one value or none, end line before start, no markers, a
    // marker that does not begin the line, and an empty block.
    const QStringList cases[] = {
        Template(3, Rows(32)),     Template(1, Rows(33)),    Template(2, Rows(32), 3),
        Template(3, shortLine),    Template(3, emptyLine),   reversed,
        Rows(33),                  {" --VORTEL DATA V3"},    Template(3, Rows(0)),
    };
    auto before = std::make_unique<TCS>();
    ASSERT_TRUE(CSInit(*before, SCTYPE_TORUS, 9, 5));
    for (const QStringList& lines : cases) {
        // Starting at true means the check below proves the reader reported the failure.
        bool read = true;
        auto cs = Load(lines, &read);
        EXPECT_FALSE(read) << lines.join('|').toStdString();
        EXPECT_EQ(cs->ScType, SCTYPE_TORUS) << lines.join('|').toStdString();
        EXPECT_EQ(cs->CPMaxI, 9);
        EXPECT_EQ(cs->CPMaxJ, 5);
        EXPECT_EQ(cs->CP, before->CP);
    }
}

}  // namespace
