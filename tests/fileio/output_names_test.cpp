/*
 * Tests how output file names are chosen and checked before writing. FileNameNew returns the
 * picked path when FileOverWrite is on; when it is off it returns the first free numbered name and
 * appends a rename line to the global FileNameNewMsg. FileNameNewDlg later shows all collected
 * lines in one box and empties the list. The other tests cover the names each writer derives from
 * the picked one, one shared number for a group of files, the overwrite questions, suffixing, and
 * bitmap files chosen by extension. Settings are set through ScopedValue so they return to their
 * old values at scope end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/collada_export.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "fileio/fileio_fixture.h"
#include "imaging/tga.h"

using namespace vortel;

namespace {

// One numbering case: the files present before the call, the name passed in, the path expected
// back, and whether a rename line is expected in FileNameNewMsg.
struct NumberingCase {
    QStringList existing;
    QString given;
    QString expected;
    bool renamed;
};

// The cases show the counting rule. A trailing "_NNN" is counted on: "scan_012" becomes
// "scan_013", and "n_999" grows to "n_1000". A trailing "_000", a part too short to hold a number,
// or one that is not digits gets "_001" appended instead, as in "part_000" becoming
// "part_000_001".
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
        // A fresh folder for each case, so files touched by one case cannot take names in the
        // next.
        TempFolder dir;
        for (const QString& f : c.existing) dir.Touch(f);
        // FileNameNewMsg collects lines across calls, so it is cleared before each case to hold
        // this call's line alone.
        FileNameNewMsg.clear();
        // The extension passed is the given name's own, so in the last case an existing "a.tga"
        // does not take "a.png".
        EXPECT_EQ(FileNameNew(dir.Path(c.given), FileNameExtOf(c.given)), dir.Path(c.expected)) << c.given.toStdString();
        EXPECT_EQ(FileNameNewMsg, c.renamed ? "File name was renamed to \"" + c.expected + "\"." : QString());
    }
    // Cleared so that no rename line from this test reaches a later test's box.
    FileNameNewMsg.clear();
}

TEST(FileNameNew, KeepsTheNameWhenReplacingAndCollectsOneBoxOfRenames) {
    TempFolder dir;
    dir.Touch("a.tga");
    dir.Touch("b.png");
    FileNameNewMsg.clear();
    {
        ScopedValue overwrite(FileOverWrite, true);
        // With replacing on, an existing name comes back unchanged and no rename line is recorded.
        EXPECT_EQ(FileNameNew(dir.Path("a.tga"), ".tga"), dir.Path("a.tga"));
        EXPECT_EQ(FileNameNewMsg, QString());
    }
    ScopedValue overwrite(FileOverWrite, false);
    FileNameNew(dir.Path("a.tga"), ".tga");
    FileNameNew(dir.Path("b.png"), ".png");
    // ScriptedUi records the messages that would be shown. FileNameNewDlg reports through it.
    ScriptedUi ui;
    // Both lines are joined with "\r\n" into a single message. The second call finds the list
    // already emptied and shows nothing.
    FileNameNewDlg();
    FileNameNewDlg();  // nothing left to show
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(ui.Messages[0], "File name was renamed to \"a_001.tga\".\r\nFile name was renamed to \"b_001.png\".");
    EXPECT_TRUE(FileNameNewMsg.isEmpty());
}

// Names differ by case here: a name picked with the format's extension in another case is the file the user chose to
// replace, and is written as it is (numbered as it is when replacing is off). Any other extension is replaced.
TEST(FileNameNew, KeepsAPickedNameWithTheFormatsExtensionInAnotherCase) {
    // kept is what FileNameWithExt and a replacing FileNameNew return. numbered is what a
    // non-replacing FileNameNew returns once kept exists.
    const struct {
        QString given, ext, kept, numbered;
    } cases[] = {
        {"P.XML", ".xml", "P.XML", "P_001.XML"},
        {"M.OBJ", ".obj", "M.OBJ", "M_001.OBJ"},
        {"p.TGA", ".tga", "p.TGA", "p_001.TGA"},
        {"p.Dae", ".dae", "p.Dae", "p_001.Dae"},
        {"t.PnG", ".png", "t.PnG", "t_001.PnG"},
        {"my.model.OBJ", ".obj", "my.model.OBJ", "my.model_001.OBJ"},
        {"p.xml", ".xml", "p.xml", "p_001.xml"},
        {"p.txt", ".xml", "p.xml", "p_001.xml"},
        {"p.xmlx", ".xml", "p.xml", "p_001.xml"},
        {"p", ".xml", "p.xml", "p_001.xml"},
        {"P.XML", ".txt", "P.txt", "P_001.txt"},  // a file derived from the picked one: the writer's extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString() + " " + c.ext.toStdString());
        TempFolder dir;
        // Called with no files present, so only the extension rule applies. "p.txt" with ".xml"
        // gives "p.xml", while "P.XML" keeps its own case.
        EXPECT_EQ(FileNameWithExt(dir.Path(c.given), c.ext), dir.Path(c.kept));
        FileNameNewMsg.clear();
        {
            ScopedValue overwrite(FileOverWrite, true);
            EXPECT_EQ(FileNameNew(dir.Path(c.given), c.ext), dir.Path(c.kept));
        }
        ScopedValue overwrite(FileOverWrite, false);
        // The same name in the writer's case is another file, and leaves the picked one free.
        dir.Touch(FileNameStripExt(c.kept) + c.ext);
        // Skipped when kept is already in the writer's case, because the file just touched would
        // then be kept itself.
        if (c.kept != FileNameStripExt(c.kept) + c.ext) {
            EXPECT_EQ(FileNameNew(dir.Path(c.given), c.ext), dir.Path(c.kept));
        }
        dir.Touch(c.kept);
        // The number goes before the picked extension, and its case is kept: "P.XML" becomes
        // "P_001.XML".
        EXPECT_EQ(FileNameNew(dir.Path(c.given), c.ext), dir.Path(c.numbered));
        EXPECT_EQ(FileNameNewMsg, "File name was renamed to \"" + c.numbered + "\".");
    }
    FileNameNewMsg.clear();
}

// Every writer writes the picked file itself; the files it derives from it take its base and their own extensions,
// except the pieces of a sculpt map, which carry the picked name's extension ("-01" is put before it).
TEST(FileNameNew, TheWritersWriteThePickedFileAndDeriveTheRestFromIt) {
    ScopedValue overwrite(FileOverWrite, true);
    ScopedValue pelma(OutputTextForPELMA, true);
    ScopedValue tga(TgaSize, 64);
    auto cs = std::make_unique<TCS>();
    TempFolder dir;
    // Makes the name a path in dir and runs the save, which may change the name. It returns every
    // file in the folder, so each later list also holds the files written by earlier saves.
    const auto written = [&dir](QString& name, const std::function<void(QString&)>& save) {
        name = dir.Path(name);
        save(name);
        return dir.Files();
    };

    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    QString name = "p.TGA";
    EXPECT_EQ(written(name, [&](QString& n) { CPSaveToTGA(*cs, n); }), QStringList({"p.TGA"}));
    EXPECT_EQ(name, dir.Path("p.TGA"));
    EXPECT_EQ(CPSaveToTGANames(*cs, name), QStringList({name}));

    name = "M.OBJ";
    EXPECT_EQ(written(name, [&](QString& n) { CSSaveToOBJ(*cs, n, true); }),
              QStringList({"M.OBJ", "M.mtl", "M.png", "p.TGA"}));
    EXPECT_EQ(name, dir.Path("M.OBJ"));
    // The derived names come first, picture then library, and the picked mesh last.
    EXPECT_EQ(CSSaveToOBJNames(name), QStringList({dir.Path("M.png"), dir.Path("M.mtl"), name}));
    EXPECT_TRUE(ReadFileBytes(name).contains("mtllib M.mtl\n"));

    TempFolder pieces;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 65, 33));  // 2048 cells: two pieces and their text
    name = pieces.Path("s.TGA");
    CPSaveToTGA(*cs, name);
    // Pieces take "-01" and "-02" before the picked extension in its own case. The region text
    // takes "s" with ".txt".
    EXPECT_EQ(pieces.Files(), QStringList({"s-01.TGA", "s-02.TGA", "s.txt"}));
    EXPECT_EQ(CPSaveToTGANames(*cs, name),
              QStringList({pieces.Path("s-01.TGA"), pieces.Path("s-02.TGA"), pieces.Path("s.txt")}));

    // A Collada export of one file writes the picked one; its levels are files of their own.
    ScopedValue obj(ColSaveOBJ2, false);
    ScopedValue cube(ColSaveCubePhisics, false);
    {
        ScopedValue lod(ColSaveLOD, false);
        // Without levels, All() lists the texture "c-tx.png" and then the picked "c.Dae"
        // unchanged.
        EXPECT_EQ(ColladaFileNames(dir.Path("c.Dae")).All(), QStringList({dir.Path("c-tx.png"), dir.Path("c.Dae")}));
    }
    ScopedValue lod(ColSaveLOD, true);
    // With ColSaveLOD on, the level files are their own files with a lower-case ".dae", listed
    // from lowest to high.
    EXPECT_EQ(ColladaFileNames(dir.Path("c.Dae")).Levels,
              QStringList({dir.Path("c-lowest.dae"), dir.Path("c-low.dae"), dir.Path("c-medium.dae"),
                           dir.Path("c-high.dae")}));
}

TEST(FileNamesNew, NumbersTheFilesOfOneSaveAlikeAndKeepsDots) {
    ScopedValue overwrite(FileOverWrite, false);
    // Both endings share one base, so one number must leave every file free.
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
        // The group form records no rename line even when it numbers the base.
        EXPECT_TRUE(FileNameNewMsg.isEmpty());
    }
    // The one-file form cuts no inner dot either, and reports a numbered name at once.
    TempFolder dir;
    dir.Touch("my.model-lowest.dae");
    // The whole "my.model-lowest" is treated as the base, so only "_001" is added before ".dae".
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
        // With replacing off nothing is replaced, so the call returns true without asking.
        EXPECT_TRUE(OverWriteFilesDlg(names));
    }
    ScopedValue overwrite(FileOverWrite, true);
    // "b.dae" does not exist, so no question is asked and ui.Questions stays empty.
    EXPECT_TRUE(OverWriteFilesDlg({dir.Path("b.dae")}));
    EXPECT_TRUE(ui.Questions.isEmpty());
    // Answers are used in order: the first question gets No and the second gets Yes.
    ui.Answers = {TMsgResult::No, TMsgResult::Yes};
    // No to the one question for the set refuses the whole set.
    EXPECT_FALSE(OverWriteFilesDlg(names));
    EXPECT_TRUE(OverWriteFilesDlg({dir.Path("b.dae"), dir.Path("c.png")}));
    // Only existing files are named. With several, the first is named together with a count of the
    // rest, and all are listed on the next line. A single file gets the singular wording.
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
    // The library line keeps the inner dot of "my.model".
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
    // Yes lets the replace go ahead. The second answer, No, makes the repeat call return false.
    EXPECT_TRUE(OverWriteDlg(dir.Path("m.tga")));
    EXPECT_FALSE(OverWriteDlg(dir.Path("m.tga")));
    ASSERT_EQ(ui.Questions.size(), 2);
    EXPECT_EQ(ui.Questions[0], "m.tga already exists.\r\nDo you want to replace it?");
    // A warning of what Yes does (it showed a question mark).
    EXPECT_EQ(ui.WarningQuestions, ui.Questions);
}

// FileNameAdd drops the name's extension and adds the suffix only if the name does not already end
// in it. It then adds ext, which may be empty.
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
    } cases[] = {{"x.PnG", "x.PnG"}, {"w.TGA", "w.TGA"}, {"y.bmp", "y.tga"}, {"z", "z.tga"},
                 {"my.model.tga", "my.model.tga"}};
    for (const auto& c : cases) {
        QString name = dir.Path(c.given);
        // The name is passed by reference and comes back as the path actually written. ".png" in
        // any case stays PNG, and any other extension or none becomes ".tga".
        BitmapToFile(name, picture, true);
        EXPECT_EQ(name, dir.Path(c.written));
        Bitmap back;
        // BitmapFromFile returns 1 for the PNG files and 0 for the TGA files this function writes.
        EXPECT_EQ(BitmapFromFile(name, back), c.written.endsWith(".png", Qt::CaseInsensitive) ? 1 : 0)
            << c.given.toStdString();
        EXPECT_EQ(back.Image(), picture.Image()) << "alpha and colours kept";
    }
    QString again = dir.Path("z.tga");
    // Replacing is off and "z.tga" now exists, so the same picture lands in "z_001.tga".
    BitmapToFile(again, picture, true);
    EXPECT_EQ(again, dir.Path("z_001.tga"));
    // Cleared so this test's rename line does not reach a later test.
    FileNameNewMsg.clear();

    Bitmap read;
    QString author;
    TGALoadFromFile(dir.Path("z.tga"), read, author);
    EXPECT_EQ(author, "TESKA PROJECT Ver.3.0");
    // In a TGA header, byte 16 holds the bits per pixel.
    EXPECT_EQ(uint8_t(ReadFileBytes(dir.Path("z.tga"))[16]), 32) << "32 bits a pixel";
}

TEST(BitmapFromFile, TellsWhichDecodingToUse) {
    TempFolder dir;
    const Bitmap picture = Filled(2, 2, 0xFF405060u);
    // Two TGA files of one picture that differ only in their author text. That text decides which
    // result BitmapFromFile gives.
    TGASaveToFile(dir.Path("old.tga"), picture, "TESKA PROJECT", true);
    TGASaveToFile(dir.Path("other.tga"), picture, "Other", true);
    SaveBytes(dir.Path("note.xyz"), "abc");
    SaveBytes(dir.Path("broken.png"), "not a png");
    Bitmap out;
    EXPECT_EQ(BitmapFromFile(dir.Path("old.tga"), out), 1);
    EXPECT_EQ(out.Image(), picture.Image());
    EXPECT_EQ(BitmapFromFile(dir.Path("other.tga"), out), 0);
    // An unknown extension still returns 1, but leaves the bitmap empty.
    EXPECT_EQ(BitmapFromFile(dir.Path("note.xyz"), out), 1);
    EXPECT_TRUE(out.IsEmpty());

    // The bitmap is filled first, so the next checks can show that failed reads return -1 and
    // leave it unchanged.
    out = picture;
    EXPECT_EQ(BitmapFromFile(dir.Path("broken.png"), out), -1);
    EXPECT_EQ(BitmapFromFile(dir.Path("missing.tga"), out), -1);
    EXPECT_EQ(out.Image(), picture.Image()) << "a failed read leaves the picture alone";
}

}  // namespace
