/*
 * Tests where the settings file Setup.ini is kept, the defaults and full key list a fresh save
 * writes, how bad values are corrected on load, how a hand-edited file keeps its layout, and how
 * failed reads and writes are reported. SetUp points the settings folder at a temporary one
 * through SetApplicationPathOverride, and TearDown clears that override. Before clearing it,
 * TearDown puts back the global settings captured by the fixture's TSettingsRecord when the
 * fixture was built. LoadReg and SaveReg return an empty string on success and a message
 * otherwise, which is what the tests compare.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "file_size_limit.h"
#include "fileio/settings.h"
#include "platform/ini_file.h"
#include "platform/textfile.h"
#include "support/settings_record.h"

using namespace vortel;

namespace {

// Every test works in a settings folder of its own and puts back the settings it started with.
class Settings : public ::testing::Test {
protected:
    // The folder copies the real layout (config folder, then "TESKA PROJECT", then the program
    // name) and ends with a slash. It is not created here, so a test that starts with LoadReg can
    // check that LoadReg makes it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath("config/TESKA PROJECT/Test/");
        SetApplicationPathOverride(folder_);
    }
    // Restoring the snapshot keeps settings changed by one test from reaching the next, since the
    // settings are globals that outlive the fixture.
    void TearDown() override {
        kept_.Restore();
        SetApplicationPathOverride(QString());
    }
    // folder_ already ends with a slash, so the name is simply appended.
    QString File() const { return folder_ + "Setup.ini"; }
    // SetUp does not create the folder, so the folder and its parents are made here before the
    // lines are saved.
    void WriteFile(const QStringList& lines) {
        ASSERT_TRUE(QDir().mkpath(folder_));
        SaveLines(File(), lines);
    }

    QTemporaryDir dir_;
    QString folder_;
    TSettingsRecord kept_;
};

// The exact lines a first SaveReg writes with every setting at its default, in this order. They
// are compared line for line, so any change to a default, a key's spelling or the order of keys or
// sections must be made here as well.
const QStringList kFreshFile = {
    "[Setup]",
    "View Level=1",
    "ZoomBitmap=2",
    "Pointer Size=3",
    "Grid=0",
    "Maximized Window=0",
    "File OverWrite=1",
    "PreViewZoom=1.02",
    "RotateDegreeF=30",
    "TwistDegreeF=60",
    "TgaSize=64",
    "Outline Adjustment=0",
    "GlorinMode=0",
    "SculptTransparent=0",
    "Fixed To axis=1",
    "GaussRadius=1.5",
    "RearrangeType=1",
    "GridRad=36",
    "Divided Horizontal=1",
    "3 Panes Display=0",
    "Cube of preview=1",
    "GLORIN Background=0",
    "Auto Split BkImage=1",
    "Edit Level=1",
    "Auto Maximize=1",
    "Output text for PELMA=1",
    "Simplified display=0",
    "useDirect2D=1",
    "MaximizeWithSymmetry=1",
    "Crystallized=0",
    "Mesh Size Type=0",
    "GLORIN Surface=1",
    "GLORIN Line=0",
    "Smart ScrollBar=0",
    "",
    "[TxDraw]",
    "PenWdith=3",
    "EraseWidth=10",
    "PenColor=$000000",
    "PenColors0=$000000",
    "PenColors1=$FF0000",
    "PenColors2=$0000FF",
    "PenColors3=$FFFFFF",
    "",
    "[Sp3D]",
    "FocalLength=1",
    "AroundTargetX=3",
    "AroundTargetY=4",
    "",
    "[OldFile]",
    "SclpFile=",
    "TxtrFile=",
    "BkgdFile=",
    "FilterIndex=3",
    "",
    "[Collada]",
    "Hard Angle=75",
    "Scale=1",
    "Optimize Mesh=0",
    "Save OBJ2=0",
    "Save LOD=1",
    "Save Cube Phisics=1",
};

}  // namespace

// The override is cleared so the real location is computed. The generic config location is
// followed by "TESKA PROJECT" and the executable's name without its last suffix.
TEST_F(Settings, FolderIsTheConfigFolderThenTeskaProjectThenTheProgramName) {
    SetApplicationPathOverride(QString());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_FALSE(GetApplicationDirectry().endsWith('/'));
    // A slash is added on both sides so the two paths compare equal whatever trailing slash each
    // one has.
    EXPECT_EQ(GetApplicationDirectry() + '/', QDir(config).absolutePath() + '/');
    EXPECT_EQ(GetApplicationPath(), GetApplicationDirectry() + "/TESKA PROJECT/" +
                                        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + "/");
    SetApplicationPathOverride(folder_);
}

// With no file present, LoadReg reports nothing and leaves the defaults. GridRadAngle comes from
// GridRad=36, giving 2π/36, which is 10 degrees. In memory, PenColors[1] carries the alpha byte
// 0xFF, while the file writes "$FF0000".
TEST_F(Settings, FreshStartKeepsDefaultsAndWritesEveryKey) {
    EXPECT_EQ(LoadReg(), QString());
    EXPECT_TRUE(QFileInfo(folder_).isDir());  // the folder is made with its parents
    EXPECT_FALSE(QFileInfo::exists(File()));
    EXPECT_EQ(ViewLevel, 1);
    EXPECT_EQ(PreViewZoom, 1.02);
    EXPECT_TRUE(MaximizeWithSymmetry);
    EXPECT_EQ(PenColors[1], 0xFFFF0000u);
    EXPECT_EQ(GridRadAngle, 2 * 3.14159265358979323846 / 36);

    // SaveReg's argument is written as "Maximized Window", as the second save below shows.
    EXPECT_EQ(SaveReg(false), QString());
    EXPECT_EQ(LoadLines(File()), kFreshFile);

    // A second save replaces values in place.
    EXPECT_EQ(SaveReg(true), QString());
    EXPECT_TRUE(MaximizedWindow);
    QStringList want = kFreshFile;
    want[want.indexOf("Maximized Window=0")] = "Maximized Window=1";
    EXPECT_EQ(LoadLines(File()), want);
}

// Each case puts a single key into its own section, loads it and saves it again, so both the
// parsing and the correction are checked through the saved text. For example, "45,5" is read as
// 45.5, and "nan", "inf" and "1e400" fall back to 30. "1e-400" comes in as zero and is raised to
// 0.125. TgaSize keeps 64 and 128 but turns 100 and 256 into 64. "$7F123456" loses its top byte,
// and the bare "255" becomes "$0000FF".
TEST_F(Settings, LoadCorrectsBadValues) {
    const struct { const char* section; const char* key; const char* text; const char* after; } cases[] = {
        {"Setup", "View Level", "3", "2"},         {"Setup", "View Level", "0", "1"},
        {"Setup", "View Level", "7", "4"},         {"Setup", "View Level", "4", "4"},
        {"Setup", "View Level", "abc", "1"},       {"Setup", "View Level", "2.0", "1"},
        {"Setup", "View Level", "99999999999", "1"}, {"Setup", "View Level", " 2 ", "2"},
        {"Setup", "ZoomBitmap", "1", "2"},         {"Setup", "ZoomBitmap", "9", "8"},
        {"Setup", "Pointer Size", "0", "1"},       {"Setup", "Pointer Size", "21", "20"},
        {"Setup", "Grid", "-1", "0"},              {"Setup", "Grid", "9", "8"},
        {"Setup", "RotateDegreeF", "0.125", "0.125"}, {"Setup", "RotateDegreeF", "0.1", "0.125"},
        {"Setup", "RotateDegreeF", "200", "180"},  {"Setup", "RotateDegreeF", "45,5", "45.5"},
        {"Setup", "RotateDegreeF", "nan", "30"},   {"Setup", "RotateDegreeF", "inf", "30"},
        {"Setup", "RotateDegreeF", "1e400", "30"}, {"Setup", "RotateDegreeF", "1e-400", "0.125"},
        {"Setup", "TwistDegreeF", "0", "0.125"},
        {"Setup", "TwistDegreeF", "-INF", "60"},   {"Setup", "TgaSize", "100", "64"},
        {"Setup", "TgaSize", "128", "128"},        {"Setup", "TgaSize", "256", "64"},
        {"Setup", "Outline Adjustment", "1", "0"}, {"Setup", "GlorinMode", "6", "5"},
        {"Setup", "GlorinMode", "-1", "0"},        {"Setup", "GaussRadius", "-1", "0"},
        {"Setup", "GaussRadius", "3", "2.5"},      {"Setup", "GaussRadius", "2,25", "2.25"},
        {"Setup", "RearrangeType", "5", "0"},      {"Setup", "RearrangeType", "-1", "0"},
        {"Setup", "RearrangeType", "3", "3"},      {"Setup", "GridRad", "0", "36"},
        {"Setup", "GridRad", "-4", "36"},          {"Setup", "GridRad", "8", "8"},
        {"Setup", "Edit Level", "3", "1"},         {"Setup", "Edit Level", "2", "2"},
        {"Setup", "Edit Level", "4", "4"},         {"Setup", "Edit Level", "8", "1"},
        {"Setup", "Mesh Size Type", "3", "2"},     {"Setup", "Divided Horizontal", "2", "1"},
        {"Setup", "Divided Horizontal", "-1", "1"}, {"Setup", "Divided Horizontal", "0", "0"},
        {"Setup", "Divided Horizontal", "yes", "1"}, {"Setup", "PreViewZoom", "2,5", "2.5"},
        {"TxDraw", "PenWdith", "0", "1"},          {"TxDraw", "PenWdith", "101", "100"},
        {"TxDraw", "EraseWidth", "0", "1"},        {"TxDraw", "EraseWidth", "500", "100"},
        {"TxDraw", "PenColors1", "$00FF00", "$00FF00"}, {"TxDraw", "PenColors1", "blue", "$000000"},
        {"TxDraw", "PenColors1", "$ff00ff", "$FF00FF"}, {"TxDraw", "PenColors1", "$7F123456", "$123456"},
        {"TxDraw", "PenColors1", "$1234567890", "$000000"}, {"TxDraw", "PenColors1", "$", "$000000"},
        {"TxDraw", "PenColors1", "255", "$0000FF"}, {"TxDraw", "PenColors1", "-1", "$FFFFFF"},
        {"Sp3D", "FocalLength", "-1", "0"},        {"Sp3D", "AroundTargetX", "6", "5"},
        {"Sp3D", "AroundTargetY", "9", "5"},       {"OldFile", "FilterIndex", "0", "3"},
        {"OldFile", "FilterIndex", "6", "3"},      {"OldFile", "FilterIndex", "5", "5"},
        {"Collada", "Hard Angle", "-5", "0"},      {"Collada", "Hard Angle", "200", "180"},
        {"Collada", "Scale", "0.5", "1"},          {"Collada", "Scale", "100", "64"},
        {"Collada", "Optimize Mesh", "3", "2"},    {"Collada", "Optimize Mesh", "-1", "0"},
    };
    for (const auto& c : cases) {
        // The starting values are put back before each case. A case whose text is refused then
        // shows the starting value, not whatever an earlier case left.
        kept_.Restore();
        WriteFile({QString("[%1]").arg(c.section), QString("%1=%2").arg(c.key, c.text)});
        ASSERT_EQ(LoadReg(), QString());
        ASSERT_EQ(SaveReg(false), QString());
        EXPECT_EQ(IniFile(LoadLines(File())).Value(c.section, c.key), QString(c.after))
            << c.key << "=" << c.text;
    }
    // When GridRad=0 is corrected to 36, the angle is also derived from 36, so it is 2π/36 rather
    // than a value computed from 0.
    kept_.Restore();
    WriteFile({"[Setup]", "GridRad=0"});
    LoadReg();
    EXPECT_EQ(GridRadAngle, 2 * 3.14159265358979323846 / 36);
}

// ObjectSize {2, 1, 4} gives ObjectSizeRatio {2/4, 1/4, 4/4} through BEXYZSet. That derived value,
// AuthorName and SymmetryMode live only in memory, yet the record must put them back too.
TEST_F(Settings, ARecordPutsBackEverySettingAsItWas) {
    ObjectSize = {2, 1, 4};
    BEXYZSet();
    AuthorName = "someone";
    ASSERT_EQ(SaveReg(false), QString());
    const QByteArray before = ReadFileBytes(File());
    // The record captures every setting at this point. Everything changed after it is expected to
    // revert on Restore.
    const TSettingsRecord record;

    // Every kind of value changes: numbers, switches, floats, colours, names, and the values no file keeps.
    WriteFile({"[Setup]", "View Level=4", "File OverWrite=0", "GaussRadius=0.5", "GridRad=8", "[TxDraw]",
               "PenColors2=$123456", "[OldFile]", "SclpFile=/somewhere/else.tga", "[Collada]", "Scale=3"});
    ASSERT_EQ(LoadReg(), QString());
    ObjectSize = {1, 1, 1};
    BEXYZSet();
    AuthorName.clear();
    SymmetryMode = 3;
    ASSERT_EQ(SaveReg(true), QString());
    // This confirms the changes really reached the file, so the byte comparison after Restore
    // tests something.
    ASSERT_NE(ReadFileBytes(File()), before);

    record.Restore();
    EXPECT_EQ(ViewLevel, 1);
    EXPECT_EQ(SclpFile, QString());
    EXPECT_EQ(GridRadAngle, 2 * 3.14159265358979323846 / 36);
    EXPECT_EQ(ObjectSize, (TDbl3D{2, 1, 4}));
    EXPECT_EQ(ObjectSizeRatio, (TDbl3D{0.5, 0.25, 1}));
    EXPECT_EQ(ObjectAspectMax, 3);
    EXPECT_EQ(AuthorName, "someone");
    EXPECT_EQ(SymmetryMode, 0);
    // Written afresh (a file keeps the order of its keys), the settings are those of before.
    const QString fresh = dir_.filePath("fresh/");
    SetApplicationPathOverride(fresh);
    ASSERT_EQ(SaveReg(false), QString());
    EXPECT_EQ(ReadFileBytes(fresh + "Setup.ini"), before);
}

// PenColor is taken from PenColors0, not from its own key. "blue" gives black, and PenColors3,
// which is absent, keeps its default white.
TEST_F(Settings, PenColourFollowsTheFirstOfThePenColours) {
    WriteFile({"[TxDraw]", "PenColor=$123456", "PenColors0=$ABCDEF", "PenColors1=$00FF00", "PenColors2=blue"});
    ASSERT_EQ(LoadReg(), QString());
    EXPECT_EQ(PenColor, 0xFFABCDEFu);
    EXPECT_EQ(PenColors[0], 0xFFABCDEFu);
    EXPECT_EQ(PenColors[1], 0xFF00FF00u);
    EXPECT_EQ(PenColors[2], 0xFF000000u);
    EXPECT_EQ(PenColors[3], 0xFFFFFFFFu);
}

// Only TxtrFile is checked for existence, and a folder at that path counts as gone. BkgdFile is
// absent from the file, so it stays empty.
TEST_F(Settings, TextureFileIsForgottenWhenItIsGone) {
    const QString texture = dir_.filePath("tx.png");
    SaveBytes(texture, "x");
    WriteFile({"[OldFile]", "SclpFile=" + dir_.filePath("gone.tga"), "TxtrFile=" + texture});
    ASSERT_EQ(LoadReg(), QString());
    EXPECT_EQ(TxtrFile, texture);
    EXPECT_EQ(SclpFile, dir_.filePath("gone.tga"));  // only the texture is checked
    EXPECT_EQ(BkgdFile, QString());

    for (const QString& missing : {dir_.filePath("gone.png"), dir_.path()}) {
        WriteFile({"[OldFile]", "TxtrFile=" + missing});
        ASSERT_EQ(LoadReg(), QString());
        EXPECT_EQ(TxtrFile, QString()) << missing.toStdString();
    }
}

// Keys are matched without regard to case, spaces around "=" are accepted and a comma works as the
// decimal mark. On save, the line "Scale = 2,5" keeps its spelling and spacing but gets the value
// "2.5". Comments and unknown keys and sections stay where they were. Missing keys are added after
// the last line of their section, and sections the file lacks are still written.
TEST_F(Settings, HandEditedFileKeepsItsOrderAndUnknownKeys) {
    WriteFile({"; my notes", "[Setup]", "view level=2", "My Own Key=keep me", "[Extra]", "a=b", "[Collada]",
               "Scale = 2,5"});
    ASSERT_EQ(LoadReg(), QString());
    EXPECT_EQ(ViewLevel, 2);
    EXPECT_EQ(ColScale, 2.5);
    ASSERT_EQ(SaveReg(false), QString());

    const QStringList lines = LoadLines(File());
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"; my notes", "[Setup]", "view level=2", "My Own Key=keep me",
                                            "ZoomBitmap=2"}));
    const qsizetype extra = lines.indexOf("[Extra]");
    ASSERT_GT(extra, 0);
    EXPECT_EQ(lines[extra - 1], "Smart ScrollBar=0");
    EXPECT_EQ(lines.mid(extra, 5), (QStringList{"[Extra]", "a=b", "[Collada]", "Scale = 2.5", "Hard Angle=75"}));
    EXPECT_EQ(lines.filter("view level", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(lines.filter("Scale", Qt::CaseInsensitive).size(), 1);
    const IniFile ini(lines);
    EXPECT_EQ(ini.Value("OldFile", "FilterIndex"), QString("3"));
    EXPECT_EQ(ini.Value("TxDraw", "PenWdith"), QString("3"));
}

// A plain file sits where a folder is needed, so the folder cannot be made. Loading still succeeds
// with the defaults, and only the save reports the failure, naming the path.
TEST_F(Settings, FolderThatCannotBeMadeIsReported) {
    SaveBytes(dir_.filePath("plain-file"), "x");
    SetApplicationPathOverride(dir_.filePath("plain-file/settings"));
    EXPECT_EQ(LoadReg(), QString());  // nothing to read: the defaults stay, the start goes on
    EXPECT_EQ(ViewLevel, 1);
    const QString error = SaveReg(false);
    EXPECT_TRUE(error.startsWith("The settings could not be saved.")) << error.toStdString();
    EXPECT_TRUE(error.contains("plain-file/settings")) << error.toStdString();
    SetApplicationPathOverride(folder_);
}

TEST_F(Settings, FailedWriteKeepsTheOldFile) {
    WriteFile({"[Setup]", "View Level=2"});
    const QByteArray before = ReadFileBytes(File());
    ASSERT_EQ(LoadReg(), QString());

    QString error;
    {
        // Within this scope, a file write larger than 64 bytes fails. A full save needs more than
        // that, so SaveReg fails partway.
        FileSizeLimit limit(64);  // a disk that fills up; the old file is smaller
        error = SaveReg(false);
    }

    EXPECT_TRUE(error.startsWith("The settings could not be saved.")) << error.toStdString();
    EXPECT_EQ(ReadFileBytes(File()), before);
    // Hidden files are listed too, so no partial or temporary file may be left beside Setup.ini.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden), QStringList{"Setup.ini"});
}

TEST_F(Settings, UnreadableFileIsReportedAndLeftAlone) {
    // A folder stands at the file's path. Reading reports an error and leaves the current values
    // untouched, and saving fails without replacing the folder.
    ASSERT_TRUE(QDir().mkpath(File()));  // a folder where the file should be
    ViewLevel = 4;
    const QString error = LoadReg();
    EXPECT_TRUE(error.startsWith("The settings could not be read")) << error.toStdString();
    EXPECT_EQ(ViewLevel, 4);  // nothing was read: the values stay as they were
    EXPECT_FALSE(SaveReg(false).isEmpty());
    EXPECT_TRUE(QFileInfo(File()).isDir());
}
