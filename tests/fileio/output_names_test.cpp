#include <gtest/gtest.h>

#include <memory>

#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "fileio/fileio_fixture.h"
#include "imaging/tga.h"

using namespace vortel;

namespace {

struct NumberingCase {
    QStringList existing;
    QString given;
    QString expected;
    bool renamed;
};

TEST(FileNameNew, NumbersAFreeNameWhenReplacingIsOff) {
    ScopedValue overwrite(FileOverWrite, false);
    const NumberingCase cases[] = {
        {{}, "a.tga", "a.tga", false},
        {{"a.tga"}, "a.tga", "a_001.tga", true},
        {{"a.tga", "a_001.tga"}, "a.tga", "a_002.tga", true},
        {{"scan_012.png"}, "scan_012.png", "scan_013.png", true},
        {{"scan_012.png", "scan_013.png"}, "scan_012.png", "scan_014.png", true},
        {{"part_000.tga"}, "part_000.tga", "part_000_001.tga", true},
        {{}, "part_007.tga", "part_007.tga", false},
        {{"n_999.tga"}, "n_999.tga", "n_1000.tga", true},
        {{"_12.tga"}, "_12.tga", "_12_001.tga", true},          // too short to carry a number
        {{"v_1x2.tga"}, "v_1x2.tga", "v_1x2_001.tga", true},    // not a number
        {{"a.tga"}, "a.png", "a.png", false},                    // only the written extension counts
    };
    for (const auto& c : cases) {
        TempFolder dir;
        for (const QString& f : c.existing) dir.Touch(f);
        FileNameNewMsg.clear();
        EXPECT_EQ(FileNameNew(dir.Path(c.given), FileNameExtOf(c.given)), dir.Path(c.expected)) << c.given.toStdString();
        EXPECT_EQ(FileNameNewMsg, c.renamed ? "File name was renamed to \"" + c.expected + "\"." : QString());
    }
    FileNameNewMsg.clear();
}

TEST(FileNameNew, KeepsTheNameWhenReplacingAndCollectsOneBoxOfRenames) {
    TempFolder dir;
    dir.Touch("a.tga");
    dir.Touch("b.png");
    FileNameNewMsg.clear();
    {
        ScopedValue overwrite(FileOverWrite, true);
        EXPECT_EQ(FileNameNew(dir.Path("a.tga"), ".tga"), dir.Path("a.tga"));
        EXPECT_EQ(FileNameNewMsg, QString());
    }
    ScopedValue overwrite(FileOverWrite, false);
    FileNameNew(dir.Path("a.tga"), ".tga");
    FileNameNew(dir.Path("b.png"), ".png");
    ScriptedUi ui;
    FileNameNewDlg();
    FileNameNewDlg();  // nothing left to show
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(ui.Messages[0], "File name was renamed to \"a_001.tga\".\r\nFile name was renamed to \"b_001.png\".");
    EXPECT_TRUE(FileNameNewMsg.isEmpty());
}

TEST(FileNamesNew, NumbersTheFilesOfOneSaveAlikeAndKeepsDots) {
    ScopedValue overwrite(FileOverWrite, false);
    const QStringList endings = {"-tx.png", "-high.dae"};
    const struct {
        QStringList existing;
        QString base, expected;
    } cases[] = {
        {{}, "my.model", "my.model"},
        {{"my.model-high.dae"}, "my.model", "my.model_001"},
        {{"m-tx.png", "m_001-high.dae"}, "m", "m_002"},  // one number that leaves every file free
        {{"m_004-tx.png"}, "m_004", "m_005"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        for (const QString& f : c.existing) dir.Touch(f);
        FileNameNewMsg.clear();
        EXPECT_EQ(FileNamesNew(dir.Path(c.base), endings),
                  QStringList({dir.Path(c.expected + "-tx.png"), dir.Path(c.expected + "-high.dae")}))
            << c.base.toStdString();
        EXPECT_TRUE(FileNameNewMsg.isEmpty());
    }
    // The one-file form cuts no inner dot either, and reports a numbered name at once.
    TempFolder dir;
    dir.Touch("my.model-lowest.dae");
    EXPECT_EQ(FileNameNewBase(dir.Path("my.model-lowest"), ".dae"), dir.Path("my.model-lowest_001.dae"));
    EXPECT_EQ(FileNameNewMsg, "File name was renamed to \"my.model-lowest_001.dae\".");
    FileNameNewMsg.clear();
}

TEST(OverWriteFilesDlg, OneQuestionNamesEveryFileThatWouldBeReplaced) {
    TempFolder dir;
    dir.Touch("a.dae");
    dir.Touch("c.png");
    const QStringList names = {dir.Path("a.dae"), dir.Path("b.dae"), dir.Path("c.png")};
    ScriptedUi ui;
    {
        ScopedValue overwrite(FileOverWrite, false);
        EXPECT_TRUE(OverWriteFilesDlg(names));
    }
    ScopedValue overwrite(FileOverWrite, true);
    EXPECT_TRUE(OverWriteFilesDlg({dir.Path("b.dae")}));
    EXPECT_TRUE(ui.Questions.isEmpty());
    ui.Answers = {TMsgResult::No, TMsgResult::Yes};
    EXPECT_FALSE(OverWriteFilesDlg(names));
    EXPECT_TRUE(OverWriteFilesDlg({dir.Path("b.dae"), dir.Path("c.png")}));
    EXPECT_EQ(ui.Questions, QStringList({"a.dae and 1 more file already exist.\r\na.dae, c.png\r\nDo you want to "
                                         "replace them?",
                                         "c.png already exists.\r\nDo you want to replace it?"}));
}

TEST(CSSaveToOBJ, ADottedNameKeepsItsDotsInTheLibraryAndTexture) {
    auto cs = std::make_unique<TCS>();
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5));
    TempFolder dir;
    QString name = dir.Path("my.model.obj");
    CSSaveToOBJ(*cs, name, true);
    EXPECT_EQ(name, dir.Path("my.model.obj"));
    EXPECT_EQ(dir.Files(), QStringList({"my.model.mtl", "my.model.obj", "my.model.png"}));
    EXPECT_TRUE(ReadFileBytes(name).contains("mtllib my.model.mtl\n"));
}

TEST(OverWriteDlg, AsksOnlyWhenReplacingAnExistingFile) {
    TempFolder dir;
    dir.Touch("m.tga");
    ScriptedUi ui;
    {
        ScopedValue overwrite(FileOverWrite, false);
        EXPECT_TRUE(OverWriteDlg(dir.Path("m.tga")));
    }
    ScopedValue overwrite(FileOverWrite, true);
    EXPECT_TRUE(OverWriteDlg(dir.Path("new.tga")));
    EXPECT_TRUE(ui.Questions.isEmpty());
    ui.Answers = {TMsgResult::Yes, TMsgResult::No};
    EXPECT_TRUE(OverWriteDlg(dir.Path("m.tga")));
    EXPECT_FALSE(OverWriteDlg(dir.Path("m.tga")));
    ASSERT_EQ(ui.Questions.size(), 2);
    EXPECT_EQ(ui.Questions[0], "m.tga already exists.\r\nDo you want to replace it?");
    // A warning of what Yes does (it showed a question mark).
    EXPECT_EQ(ui.WarningQuestions, ui.Questions);
}

TEST(FileNameAdd, AddsTheSuffixOnce) {
    struct Case {
        QString name, suffix, ext, expected;
    } cases[] = {
        {"/d/m.dae", "-tx", "", "/d/m-tx"},
        {"/d/m-tx", "-tx", "", "/d/m-tx"},
        {"/d/m.dae", "-tx", ".png", "/d/m-tx.png"},
        {"/d/m-tx.png", "-tx", ".png", "/d/m-tx.png"},
        {"/d/m-tx-b.dae", "-tx", "", "/d/m-tx-b-tx"},
        // The suffix found earlier in the name, or in a folder's name, does not hide that the name ends in it.
        {"/d-tx/m-tx.dae", "-tx", "", "/d-tx/m-tx"},
        {"/d/m-tx-tx", "-tx", "", "/d/m-tx-tx"},
        {"/d-tx/m.dae", "-tx", "", "/d-tx/m-tx"},
        // A dot inside the name is kept, not taken for a second extension.
        {"/d/my.model.dae", "-tx", "", "/d/my.model-tx"},
        // A name one character shorter than the suffix still gets it.
        {"ab", "-tx", "", "ab-tx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameAdd(c.name, c.suffix, c.ext), c.expected) << c.name.toStdString();
}

TEST(BitmapToFile, WritesPngOrTgaUnderTheFinalName) {
    ScopedValue overwrite(FileOverWrite, false);
    TempFolder dir;
    const Bitmap picture = Filled(3, 2, 0x80112233u);
    const struct {
        QString given, written;
    } cases[] = {{"x.PnG", "x.png"}, {"y.bmp", "y.tga"}, {"z", "z.tga"}, {"my.model.tga", "my.model.tga"}};
    for (const auto& c : cases) {
        QString name = dir.Path(c.given);
        BitmapToFile(name, picture, true);
        EXPECT_EQ(name, dir.Path(c.written));
        Bitmap back;
        EXPECT_EQ(BitmapFromFile(name, back), c.written.endsWith(".png") ? 1 : 0) << c.given.toStdString();
        EXPECT_EQ(back.Image(), picture.Image()) << "alpha and colours kept";
    }
    QString again = dir.Path("z.tga");
    BitmapToFile(again, picture, true);
    EXPECT_EQ(again, dir.Path("z_001.tga"));
    FileNameNewMsg.clear();

    Bitmap read;
    QString author;
    TGALoadFromFile(dir.Path("z.tga"), read, author);
    EXPECT_EQ(author, "TESKA PROJECT Ver.3.0");
    EXPECT_EQ(uint8_t(ReadFileBytes(dir.Path("z.tga"))[16]), 32) << "32 bits a pixel";
}

TEST(BitmapFromFile, TellsWhichDecodingToUse) {
    TempFolder dir;
    const Bitmap picture = Filled(2, 2, 0xFF405060u);
    TGASaveToFile(dir.Path("old.tga"), picture, "TESKA PROJECT", true);
    TGASaveToFile(dir.Path("other.tga"), picture, "Other", true);
    SaveBytes(dir.Path("note.xyz"), "abc");
    SaveBytes(dir.Path("broken.png"), "not a png");
    Bitmap out;
    EXPECT_EQ(BitmapFromFile(dir.Path("old.tga"), out), 1);
    EXPECT_EQ(out.Image(), picture.Image());
    EXPECT_EQ(BitmapFromFile(dir.Path("other.tga"), out), 0);
    EXPECT_EQ(BitmapFromFile(dir.Path("note.xyz"), out), 1);
    EXPECT_TRUE(out.IsEmpty());

    out = picture;
    EXPECT_EQ(BitmapFromFile(dir.Path("broken.png"), out), -1);
    EXPECT_EQ(BitmapFromFile(dir.Path("missing.tga"), out), -1);
    EXPECT_EQ(out.Image(), picture.Image()) << "a failed read leaves the picture alone";
}

}  // namespace
