/*
 * Tests IniFile over hand-edited lines. Reading finds keys of a section regardless of case, and
 * treats a section named twice as one. Writing replaces a value within its own line, puts a new
 * key after the last key of the section's first block, and appends new sections at the end after a
 * blank line, leaving all other lines as they were. Saving writes a UTF-8 byte-order mark and "\n"
 * line ends; loading a missing file gives no lines, while a bad path or a folder throws
 * VortelError.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

// Each line exercises one reading rule: a comment before any section, a line without '=', a '#'
// line, a value holding '=', a blank line, and Setup named again in lower case.
const QStringList kHandEdited = {
    "; settings of my own",
    "top=1",
    "[Setup]",
    "  View Level = 3  ",
    "Odd line without equals",
    "# Grid=7",
    "Path=a=b",
    "",
    "[Other]",
    "Key=x",
    "[setup]",
    "Late=5",
};

}  // namespace

TEST(IniFile, ReadsKeysOfTheirSectionWithoutRegardToCase) {
    const IniFile ini(kHandEdited);
    EXPECT_EQ(ini.Value("Setup", "View Level"), QString("3"));
    EXPECT_EQ(ini.Value("SETUP", "view level"), QString("3"));
    EXPECT_EQ(ini.Value("Setup", "Path"), QString("a=b"));
    EXPECT_EQ(ini.Value("Setup", "Late"), QString("5"));  // a section named twice is one section
    EXPECT_FALSE(ini.Value("Setup", "Grid"));             // a comment is no key
    EXPECT_FALSE(ini.Value("Setup", "Key"));
    // "top" stands above the first section header, so it belongs to no section.
    EXPECT_FALSE(ini.Value("Setup", "top"));
    EXPECT_FALSE(ini.Value("Missing", "Key"));
    EXPECT_EQ(ini.ReadString("Other", "Key", "d"), "x");
    EXPECT_EQ(ini.ReadString("Other", "Nope", "d"), "d");
}

TEST(IniFile, WritingKeepsEveryOtherLineInPlace) {
    IniFile ini(kHandEdited);
    // The text up to the value stays; the old value and its trailing blanks are replaced, so "
    // View Level = 3  " becomes "  View Level = 2".
    ini.WriteString("setup", "VIEW LEVEL", "2");  // existing: value replaced, spelling and blanks kept
    ini.WriteString("Setup", "Grid", "4");        // new: after the last key of the section's first block
    // The newline turns into a space so the value stays on one line.
    ini.WriteString("Other", "Key", "line1\nline2");
    ini.WriteString("Collada", "Scale", "1");     // new section at the end
    ini.WriteString("Collada", "Hard Angle", "75");
    const QStringList want = {
        "; settings of my own",
        "top=1",
        "[Setup]",
        "  View Level = 2",
        "Odd line without equals",
        "# Grid=7",
        "Path=a=b",
        "Grid=4",
        "",
        "[Other]",
        "Key=line1 line2",
        "[setup]",
        "Late=5",
        "",
        "[Collada]",
        "Scale=1",
        "Hard Angle=75",
    };
    EXPECT_EQ(ini.Lines(), want);
}

TEST(IniFile, NewFileGetsSectionsInOrderOfFirstWriting) {
    IniFile ini;
    ini.WriteString("A", "one", "1");
    ini.WriteString("B", "two", "2");
    ini.WriteString("A", "three", "");
    // "three" joins A's block although B was written in between.
    EXPECT_EQ(ini.Lines(), (QStringList{"[A]", "one=1", "three=", "", "[B]", "two=2"}));
    EXPECT_EQ(ini.Value("A", "three"), QString(""));
}

TEST(IniFile, SavesAndLoadsInOnePiece) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Setup.ini");
    EXPECT_TRUE(IniFile::Load(path).Lines().isEmpty());  // no file yet

    IniFile ini;
    ini.WriteString("Setup", "Name", QString::fromUtf8("Å"));
    ini.Save(path);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xEF\xBB\xBF[Setup]\nName=\xC3\x85\n"));
    EXPECT_EQ(IniFile::Load(path).Value("Setup", "Name"), QString::fromUtf8("Å"));

    EXPECT_THROW(ini.Save(dir.filePath("no/such/folder/Setup.ini")), VortelError);
    EXPECT_THROW(IniFile::Load(dir.path()), VortelError);  // a folder is no file
}
