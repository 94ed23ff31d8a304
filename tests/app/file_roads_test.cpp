#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include "app/collada_dialog.h"
#include "app/file_format_dialog.h"
#include "app_fixture.h"
#include "collada_check.h"
#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/obj_grid.h"
#include "fileio/sculpt_map.h"
#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "file_size_limit.h"
#include "imaging/imaging_fixtures.h"
#include "platform/cursors.h"
#include "platform/textfile.h"
#include "support/disk_faults.h"
#include "support/folder_contents.h"
#include "support/guarded_fifo.h"

using namespace vortel;

namespace {

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Corners of the first face line of an OBJ file.
int FirstFaceCorners(const QString& file) {
    for (const QString& line : QString::fromUtf8(Bytes(file)).split(u'\n'))
        if (line.startsWith(QStringLiteral("f "))) return int(line.split(u' ', Qt::SkipEmptyParts).size()) - 1;
    return 0;
}

class FileRoads : public AppTest {
protected:
    QString Path(const QString& name) const { return QDir(files.path()).filePath(name); }

    // A sculpt written as a sculpt map by the program's own writer.
    QString SculptMap(TScType type, int columns, int rows, const QString& name) {
        auto cs = std::make_unique<TCS>();
        EXPECT_TRUE(CSInit(*cs, type, columns, rows));
        QString file = Path(name);
        CPSaveToTGA(*cs, file);
        return file;
    }

    // The names (without folder) of the files the Save road writes for the format and a sculpt of that size, by a first
    // save of a sphere into an empty folder beside `file`.
    QStringList SaveFiles(int format, int columns, int rows, const QString& file) {
        QTemporaryDir empty;
        window->StInit(SCTYPE_SPHERE, columns, rows);
        Save(format, QDir(empty.path()).filePath(QFileInfo(file).fileName()));
        return QDir(empty.path()).entryList(QDir::Files, QDir::Name);
    }

    // The Save road through the chooser and the panel.
    void Save(int format, const QString& file) {
        ui.Dialogs.push_back(ChooseFormat(format));
        ui.Panels.push_back(ChooseFile(file));
        Probe(*window).AFileSave->trigger();
    }

    void Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Probe(*window).Image1, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Probe(*window).Image1, &drop);
    }

    QTemporaryDir files;
};

TEST_F(FileRoads, OpenReadsASculptMapAndRecordsAnUndoStep) {
    TMainFrm& w = Open();
    const QString file = SculptMap(SCTYPE_PLANE, 65, 17, "flat.tga");
    TFilePanel shown;
    ui.Panels.push_back(ChooseFile(file, &shown));
    Probe(w).AFileLoad->trigger();
    Settle();

    EXPECT_EQ(shown.Title, "Load Sculped Prim Texture");
    EXPECT_EQ(shown.Filter, "All File|*.tga;*.bmp;*.jpg;*.png;*.obj;*.xml|BMP File|*.bmp|TGA File|*.tga|JPEG File|"
                            "*.jpg|PNG File|*.png|OBJ File|*.obj|MOLVEN XML File|*.xml|VORTEL Template|*.txt");
    EXPECT_EQ(TheSculpt.CPMaxI, 65);
    EXPECT_EQ(TheSculpt.CPMaxJ, 17);
    EXPECT_EQ(Probe(w).StatusbarLabel0->text(), ScTypeCaption(TheSculpt.ScType));
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:64x16");
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:flat.tga");
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_EQ(SclpFile, file);
    EXPECT_TRUE(ui.Messages.isEmpty());

    // The open is one undo step after the start.
    ASSERT_TRUE(Probe(w).AEditUndo->isEnabled());
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_SPHERE);

    // The next open starts at the last file; cancelling it changes nothing.
    ui.Panels.push_back([&](TFilePanel& panel) {
        shown = panel;
        return false;
    });
    Probe(w).AFileLoad->trigger();
    EXPECT_EQ(QDir(shown.Folder), QDir(files.path()));
    EXPECT_EQ(shown.FileName, "flat.tga");
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
}

TEST_F(FileRoads, SaveWritesEachFormatUnderItsExtension) {
    struct Case {
        int format;
        QStringList written;
        int faceCorners;  // of the OBJ file, 0 when none
    };
    const Case cases[] = {
        {1, {"m.tga"}, 0},
        {2, {"m.obj", "m.mtl", "m.png"}, 3},
        {3, {"m.obj", "m.mtl", "m.png"}, 4},
        {4, {"m.xml"}, 0},
    };
    TMainFrm& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QTemporaryDir dir;
        const QString typed = QDir(dir.path()).filePath("m");
        QStringList listed;
        int preselected = 0;
        TFilePanel shown;
        const int before = FilterIndex;
        ui.Dialogs.push_back(ChooseFormat(c.format, &listed, &preselected));
        ui.Panels.push_back(ChooseFile(typed, &shown));
        Probe(w).AFileSave->trigger();

        EXPECT_EQ(listed, QStringList({"TGA File", "OBJ File(Mesh of Triangles)", "OBJ File(Mesh of Quadrangles)",
                                       "XML File", "Collada File"}));
        EXPECT_EQ(preselected, before);
        EXPECT_EQ(shown.Title, "Save Sclpted Prims");
        EXPECT_EQ(shown.FilterIndex, c.format);
        QStringList present = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QStringList expected = c.written;
        expected.sort();
        EXPECT_EQ(present, expected);
        if (c.faceCorners != 0) {
            EXPECT_EQ(FirstFaceCorners(QDir(dir.path()).filePath("m.obj")), c.faceCorners);
        }
        EXPECT_EQ(Probe(w).StType, c.format);
        EXPECT_EQ(FilterIndex, c.format);
        EXPECT_EQ(SclpFile, QDir(dir.path()).filePath(c.written.front()));
        w.ActionsUpdate();
        EXPECT_TRUE(Probe(w).AFileSaveLast->isVisible());
        EXPECT_EQ(Probe(w).AFileSaveLast->text(), "Save \"" + c.written.front() + "\"");
        EXPECT_TRUE(ui.Messages.isEmpty());
    }
}

TEST_F(FileRoads, SavedFilesOpenAgainAsTheSameSculpt) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_TORUS, 17, 9);
    w.UpdateAll();
    Save(4, Path("t"));
    Save(2, Path("t"));
    for (const QString name : {"t.xml", "t.obj"}) {
        SCOPED_TRACE(name.toStdString());
        w.StInit(SCTYPE_SPHERE, 33, 33);
        ui.Panels.push_back(ChooseFile(Path(name)));
        Probe(w).AFileLoad->trigger();
        EXPECT_EQ(TheSculpt.ScType, SCTYPE_TORUS);
        EXPECT_EQ(TheSculpt.CPMaxI, 17);
        EXPECT_EQ(TheSculpt.CPMaxJ, 9);
        EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:" + name);
    }
    // The OBJ brought its texture along; without the picture the generated texture is used.
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:t.png");
    EXPECT_EQ(TxtrFile, Path("t.png"));
    ASSERT_TRUE(QFile::remove(Path("t.png")));
    ui.Panels.push_back(ChooseFile(Path("t.obj")));
    Probe(w).AFileLoad->trigger();
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_TRUE(ui.Messages.isEmpty());
}

// Opened and saved again five times over with the default settings, an XML file is written the same from the second
// save on: its points are read as the file holds them. A sphere with a point at X 2.0, beyond the range on one side, is
// scaled once: X by a half (the point comes to 1.0), Y and Z by 127/128 as the symmetry setting scales.
TEST_F(FileRoads, OpeningAndSavingAnXmlFileAgainKeepsItsPoints) {
    MaximizeWithSymmetry = defaults::MaximizeWithSymmetry;
    TMainFrm& w = Open();
    w.StInit(SCTYPE_SPHERE, 33, 33);
    TheSculpt.CP[5][10][0] = 2.0;
    w.UpdateAll();
    QList<QByteArray> saves;
    for (int round = 0; round < 5; ++round) {
        const QString name = Path(QStringLiteral("r%1").arg(round));
        Save(4, name);
        saves << Bytes(name + ".xml");
        ui.Panels.push_back(ChooseFile(name + ".xml"));
        Probe(w).AFileLoad->trigger();
    }
    for (qsizetype k = 2; k < saves.size(); ++k) EXPECT_EQ(saves[k], saves[1]) << "save " << k;
    EXPECT_EQ(TheSculpt.CP[5][10][0], 1.0);
    EXPECT_EQ(TheSculpt.CP[0][8], (TDbl3D{0.375, 0, -0.74414062}));  // scaled once, as the file holds it
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(FileRoads, ReplacingAFileIsAskedAndADeclineWritesNothing) {
    TMainFrm& w = Open();
    SaveBytes(Path("m.tga"), QByteArray("old"));
    ui.Answers.push_back(TMsgResult::No);
    Save(1, Path("m"));
    EXPECT_EQ(ui.Questions, QStringList({"m.tga already exists.\r\nDo you want to replace it?"}));
    EXPECT_EQ(Bytes(Path("m.tga")), "old");
    // Declined, the name is still remembered and Save Last offers it.
    EXPECT_EQ(SclpFile, Path("m.tga"));
    EXPECT_EQ(Probe(w).StType, 1);

    ui.Answers.push_back(TMsgResult::Yes);
    Probe(w).AFileSaveLast->trigger();
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_NE(Bytes(Path("m.tga")), "old");
    EXPECT_TRUE(ui.Messages.isEmpty());

    // With replacing off, a numbered name is written and reported, and it becomes the last file.
    FileOverWrite = false;
    Probe(w).AFileSaveLast->trigger();
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_EQ(SclpFile, Path("m_001.tga"));
    EXPECT_TRUE(QFileInfo::exists(Path("m_001.tga")));
    EXPECT_EQ(ui.Messages.size(), 1);
}

// The panel's answer as the platform's panel gives it: the save looks at the file picked, and asks about it, before
// the panel closes (a No cancels here, where the panel would open again).
std::function<bool(TFilePanel&)> PickFile(const QString& file) {
    return [=](TFilePanel& panel) {
        if (panel.AskOverwrite && panel.Confirm && !panel.Confirm(file, panel.FilterIndex)) return false;
        panel.FileName = file;
        return true;
    };
}

// Names differ by case here. A file picked whose extension is the format's own in another case is the one asked
// about and replaced, with nothing written beside it; the files the save derives from it take its base. A name with
// another extension, or none, is given the format's.
TEST_F(FileRoads, TheFilePickedIsTheFileReplacedWhateverTheCaseOfItsExtension) {
    const struct {
        int format;
        QString picked;
        QStringList before, after;
        QString saved;  // the file Save Last writes again
    } cases[] = {
        {4, "P.XML", {"P.XML"}, {"P.XML"}, "P.XML"},
        {2, "M.OBJ", {"M.OBJ"}, {"M.OBJ", "M.mtl", "M.png"}, "M.OBJ"},
        {1, "p.TGA", {"p.TGA"}, {"p.TGA"}, "p.TGA"},
        {5, "c.Dae", {"c.Dae"}, {"c-tx.png", "c.Dae"}, "c.Dae"},
        {4, "q.txt", {"q.txt"}, {"q.txt", "q.xml"}, "q.xml"},
        {4, "r", {}, {"r.xml"}, "r.xml"},
    };
    TMainFrm& w = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        QTemporaryDir dir;
        const auto path = [&dir](const QString& name) { return QDir(dir.path()).filePath(name); };
        const auto present = [&dir] {
            return QDir(dir.path()).entryList(QDir::Files, QDir::Name).join(", ").toStdString();
        };
        for (const QString& name : c.before) SaveBytes(path(name), QByteArray("old"));
        const bool replaced = c.before.contains(c.saved);
        ui.Questions.clear();
        if (replaced) ui.Answers.push_back(TMsgResult::Yes);
        ui.Dialogs.push_back(ChooseFormat(c.format));
        ui.Panels.push_back(PickFile(path(c.picked)));
        if (c.format == 5)
            ui.Dialogs.push_back([](QDialog& dialog) {
                auto* options = dynamic_cast<TColladaDlg*>(&dialog);
                if (options == nullptr) return int(QDialog::Rejected);
                for (QCheckBox* box : {options->CheckBox1, options->CheckBox2, options->CheckBox3})
                    box->setChecked(false);  // one file and its texture
                return int(QDialog::Accepted);
            });
        Probe(w).AFileSave->trigger();

        const QString question = c.saved + " already exists.\r\nDo you want to replace it?";
        EXPECT_EQ(ui.Questions.join(" | ").toStdString(), replaced ? question.toStdString() : "");
        QStringList after = c.after;
        after.sort();
        EXPECT_EQ(present(), after.join(", ").toStdString());
        EXPECT_NE(Bytes(path(c.saved)), "old");
        if (!replaced) {
            for (const QString& name : c.before) EXPECT_EQ(Bytes(path(name)), "old") << name.toStdString();
        }
        EXPECT_EQ(SclpFile, path(c.saved));

        // Save Last asks about the same file first (with the rest the first save wrote) and writes it again.
        if (c.format == 5) ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        ui.Answers.push_back(TMsgResult::Yes);
        Probe(w).AFileSaveLast->trigger();
        EXPECT_TRUE(ui.Questions.value(replaced ? 1 : 0).startsWith(c.saved + " "))
            << ui.Questions.join(" | ").toStdString();
        EXPECT_EQ(present(), after.join(", ").toStdString());
        EXPECT_TRUE(ui.Messages.isEmpty());
    }

    // With replacing off, the picked file keeps its extension under its numbered name.
    FileOverWrite = false;
    QTemporaryDir dir;
    SaveBytes(QDir(dir.path()).filePath("P.XML"), QByteArray("old"));
    ui.Dialogs.push_back(ChooseFormat(4));
    ui.Panels.push_back(PickFile(QDir(dir.path()).filePath("P.XML")));
    Probe(w).AFileSave->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"P.XML", "P_001.XML"}));
    EXPECT_EQ(Bytes(QDir(dir.path()).filePath("P.XML")), "old");
    EXPECT_EQ(ui.Messages, QStringList({"File name was renamed to \"P_001.XML\"."}));
}

TEST_F(FileRoads, AFailedSaveIsShownAndReportsNoSuccess) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_PLANE, 9, 9);
    w.UpdateAll();
    const TDbl3D corner = TheSculpt.CP[8][8];
    SaveBytes(Path("blocker"), QByteArray("x"));
    for (int format : {1, 2, 4}) {
        SCOPED_TRACE(format);
        ui.Messages.clear();
        Save(format, Path("blocker/m"));
        EXPECT_EQ(ui.Messages.size(), 1);
        EXPECT_TRUE(w.SculptChanged()) << "nothing was saved";
        EXPECT_EQ(TheSculpt.CPMaxI, 9);
        EXPECT_EQ(TheSculpt.ScType, SCTYPE_PLANE);
        EXPECT_EQ(TheSculpt.CP[8][8], corner);
    }
}

// A file of a save that cannot be replaced (read-only, a folder of its name, or no file at all: a named pipe, also
// behind a link) is refused by every save road before any question, in one sentence naming it: the sculpt-map TGA (one
// picture, a piece or the region text of a split one), the OBJ's mesh or picture, the XML, the Collada export, a
// texture and a texture band. Nothing is written (a pipe stays a pipe: a save put a file in its place and reported
// success), and the sculpt counts as not saved.
TEST_F(FileRoads, AFileThatCannotBeReplacedIsRefusedBeforeAnyQuestion) {
    TMainFrm& w = Open();
    const auto trigger = [&](const char* action, const QString& file) {
        ui.Panels.push_back(ChooseFile(file));
        w.ActionsUpdate();  // Divided Save is there for a sculpt of more than 1024 cells
        w.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    };
    const auto collada = [&](const QString& m) {
        ui.Dialogs.push_back(ChooseFormat(5));
        ui.Panels.push_back(ChooseFile(m));
        ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });  // the options as they are
        Probe(w).AFileSave->trigger();
    };
    const struct {
        int columns, rows;                          // of the sculpt
        std::function<void(const QString& m)> save;  // the road, for the name m without extension
        const char* blocked;
    } cases[] = {
        {9, 9, [&](const QString& m) { Save(1, m); }, "m.tga"},
        {65, 33, [&](const QString& m) { Save(1, m); }, "m-02.tga"},
        {65, 33, [&](const QString& m) { Save(1, m); }, "m.txt"},
        {9, 9, [&](const QString& m) { Save(2, m); }, "m.obj"},
        {9, 9, [&](const QString& m) { Save(3, m); }, "m.png"},
        {9, 9, [&](const QString& m) { Save(4, m); }, "m.xml"},
        {9, 9, collada, "m-medium.dae"},
        {9, 9, [&](const QString& m) { trigger("ATextureSave", m + ".png"); }, "m.png"},
        {65, 33, [&](const QString& m) { trigger("ATextureDivSave", m); }, "m-02.png"},
    };
    enum Blocker { ReadOnly, Folder, Pipe, LinkToPipe };
    const struct {
        Blocker blocker;
        const char* name;
        const char* reason;
    } blockers[] = {{ReadOnly, "read-only", "It is read-only."},
                    {Folder, "a folder", "There is a folder of that name."},
                    {Pipe, "a named pipe", "It is not a file."},
                    {LinkToPipe, "a link to a named pipe", "It is not a file."}};
    int k = 0;
    for (const auto& c : cases)
        for (const auto& b : blockers) {
            SCOPED_TRACE(testing::Message() << c.blocked << ", " << b.name);
            const QString here = Path(QString::number(++k));
            ASSERT_TRUE(QDir().mkpath(here));
            const QString blocked = here + "/" + c.blocked;
            w.StInit(SCTYPE_SPHERE, c.columns, c.rows);
            c.save(here + "/m");
            ASSERT_TRUE(QFileInfo(blocked).isFile());
            std::optional<GuardedFifo> pipe;
            if (b.blocker == ReadOnly) {
                ASSERT_TRUE(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ReadGroup));
            } else {
                ASSERT_TRUE(QFile::remove(blocked));
                if (b.blocker == Folder) {
                    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
                }
                if (b.blocker != Folder) pipe.emplace(b.blocker == Pipe ? blocked : here + "/pipe");
                if (b.blocker == LinkToPipe) {
                    ASSERT_TRUE(QFile::link(here + "/pipe", blocked));
                }
            }
            ASSERT_TRUE(!pipe || pipe->Made());
            const auto before = FolderContents(here);
            w.StInit(SCTYPE_TORUS, c.columns, c.rows);
            ui.Messages.clear();
            ui.Questions.clear();
            c.save(here + "/m");
            EXPECT_TRUE(ui.Questions.isEmpty()) << ui.Questions.join('/').toStdString();
            EXPECT_EQ(ui.Messages.join('/').toStdString(),
                      ("Cannot create file \"" + blocked + "\". " + b.reason).toStdString());
            EXPECT_EQ(FolderContents(here), before);
            if (pipe) {
                EXPECT_TRUE(QFileInfo(here + (b.blocker == Pipe ? "/" + QString(c.blocked) : "/pipe")).exists());
                EXPECT_FALSE(QFileInfo(blocked).isFile()) << "the pipe was replaced by a file";
                EXPECT_EQ(pipe->Opens(), 0);
            }
            EXPECT_TRUE(w.SculptChanged()) << "nothing was saved";
        }
}

// A name as long as the folder takes is saved in every format whose files have the name's length, and saved again
// over the first save (it failed with "File name too long": the hidden names of a save added 15 bytes to it).
TEST_F(FileRoads, ANameAsLongAsTheFolderTakesIsSaved) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_PLANE, 9, 9);
    const QString base = QString(FolderNameMax(files.path()) - 4, u'm');
    for (const auto& [format, ext] : {std::pair{1, ".tga"}, std::pair{2, ".obj"}, std::pair{4, ".xml"}}) {
        SCOPED_TRACE(ext);
        const QString file = Path(base + ext);
        for (const int pass : {1, 2}) {
            if (pass == 2) ui.Answers.push_back(TMsgResult::Yes);
            Save(format, Path(base));
            EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join('/').toStdString();
            EXPECT_TRUE(QFileInfo(file).isFile());
            EXPECT_FALSE(w.SculptChanged());
            w.StInit(SCTYPE_PLANE, 9, 9);
        }
        EXPECT_EQ(ui.Questions.size(), 1);
        ui.Questions.clear();
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Hidden | QDir::Files).filter(".~"), QStringList());
    }
    // As outside readers of each format read them.
    EXPECT_EQ(RunTool(kXmllint, {"--noout", Path(base + ".xml")}).code, 0);
    EXPECT_TRUE(AssimpLoads(Path(base + ".obj"), 8 * 8 * 2));
    const TToolRun picture = RunTool(
        kPython, {"-c", "import sys; from PIL import Image; i = Image.open(sys.argv[1]); i.load(); print(i.size)",
                  Path(base + ".tga")});
    EXPECT_EQ(picture.output.trimmed(), QStringLiteral("(%1, %1)").arg(TgaSize / 32 * 8)) << picture.output.toStdString();
}

// One question names exactly the files a save writes that are there, the chosen one first ("m-01.tga and 1 more file
// already exist." and a line of their names), on the Save road and on Save Last alike; No leaves every file as it was,
// Yes replaces them all. A file the save does not write is neither asked about nor replaced: a split sculpt map asked
// about "m.tga" alone (or nothing when it was not there) and replaced its pieces and region text unasked; an OBJ
// replaced a library and picture that were there unasked. With Auto Rename the files are numbered, without a question.
TEST_F(FileRoads, OneQuestionNamesExactlyTheFilesASaveWrites) {
    TMainFrm& w = Open();
    const struct {
        int format, columns, rows;
        QStringList present;  // "old" files before the save
        const char* question;  // empty: none
    } cases[] = {
        {1, 65, 33, {"m.tga", "m-01.tga", "m.txt"},
         "m-01.tga and 1 more file already exist.\r\nm-01.tga, m.txt\r\nDo you want to replace them?"},
        {1, 65, 33, {"m.tga", "m-02.tga"}, "m-02.tga already exists.\r\nDo you want to replace it?"},
        {1, 65, 33, {"m.tga"}, ""},
        {1, 9, 9, {"m.tga", "m-01.tga"}, "m.tga already exists.\r\nDo you want to replace it?"},
        {2, 9, 9, {"m.mtl", "m.png"},
         "m.png and 1 more file already exist.\r\nm.png, m.mtl\r\nDo you want to replace them?"},
        {3, 9, 9, {"m.png", "m.obj", "m.mtl"},
         "m.obj and 2 more files already exist.\r\nm.obj, m.png, m.mtl\r\nDo you want to replace them?"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << ": " << c.present.join(' ').toStdString());
        const QString here = Path(QString::number(++k));
        ASSERT_TRUE(QDir().mkpath(here));
        for (const QString& name : c.present) SaveBytes(here + "/" + name, "old");
        const QStringList written = SaveFiles(c.format, c.columns, c.rows, here + "/m");
        w.StInit(SCTYPE_TORUS, c.columns, c.rows);
        ui.Questions.clear();
        const bool asked = *c.question != 0;
        const auto before = FolderContents(here);
        if (asked) ui.Answers.push_back(TMsgResult::No);
        Save(c.format, here + "/m");
        if (asked) {
            EXPECT_EQ(FolderContents(here), before);
            ui.Answers.push_back(TMsgResult::Yes);
            Probe(w).AFileSaveLast->trigger();
        }
        EXPECT_EQ(ui.Questions, asked ? QStringList({c.question, c.question}) : QStringList()) << "Save, Save Last";
        EXPECT_FALSE(w.SculptChanged());
        for (const QString& name : c.present)
            EXPECT_EQ(ReadFileBytes(here + "/" + name) == "old", !written.contains(name)) << name.toStdString();
        for (const QString& name : written) EXPECT_TRUE(QFileInfo::exists(here + "/" + name)) << name.toStdString();
        EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join('/').toStdString();
    }

    // Auto Rename: the pieces that are there are numbered on their own, and the region text names them so.
    FileOverWrite = false;
    ui.Questions.clear();
    const QString here = Path(QString::number(++k));
    ASSERT_TRUE(QDir().mkpath(here));
    SaveBytes(here + "/m-01.tga", "old");
    w.StInit(SCTYPE_TORUS, 65, 33);
    Save(1, here + "/m");
    EXPECT_TRUE(ui.Questions.isEmpty());
    EXPECT_EQ(ui.Messages, QStringList({"File name was renamed to \"m-01_001.tga\"."}));
    EXPECT_EQ(ReadFileBytes(here + "/m-01.tga"), "old");
    EXPECT_EQ(QDir(here).entryList(QDir::Files, QDir::Name),
              QStringList({"m-01.tga", "m-01_001.tga", "m-02.tga", "m.txt"}));
    EXPECT_TRUE(LoadLines(here + "/m.txt").value(0).startsWith("m-01_001:"));
}

// A file of the chosen name that a save does not write stops nothing: a split sculpt map onto "m.tga" where a
// read-only file, a folder, a named pipe or a link into a folder that does not exist has that name is saved without a
// question, and "m.tga" stays as it was (each of them refused the save).
TEST_F(FileRoads, AFileASaveDoesNotWriteStopsNothing) {
    TMainFrm& w = Open();
    enum Blocker { ReadOnly, Folder, Pipe, LinkIntoNothing };
    int k = 0;
    for (const Blocker b : {ReadOnly, Folder, Pipe, LinkIntoNothing}) {
        SCOPED_TRACE(int(b));
        const QString here = Path(QString::number(++k));
        ASSERT_TRUE(QDir().mkpath(here));
        const QString chosen = here + "/m.tga";
        std::optional<GuardedFifo> pipe;
        if (b == ReadOnly) {
            SaveBytes(chosen, "old");
            ASSERT_TRUE(QFile::setPermissions(chosen, QFile::ReadOwner));
        }
        if (b == Folder) { ASSERT_TRUE(QDir().mkpath(chosen + "/inside")); }
        if (b == Pipe) pipe.emplace(chosen);
        if (b == LinkIntoNothing) { ASSERT_TRUE(QFile::link("gone/m.tga", chosen)); }
        ASSERT_TRUE(!pipe || pipe->Made());
        w.StInit(SCTYPE_TORUS, 65, 33);
        Save(1, here + "/m");
        EXPECT_TRUE(ui.Questions.isEmpty()) << ui.Questions.join('/').toStdString();
        EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join('/').toStdString();
        EXPECT_FALSE(w.SculptChanged());
        EXPECT_TRUE(QFileInfo(here + "/m-02.tga").isFile());
        if (b == ReadOnly) { EXPECT_EQ(ReadFileBytes(chosen), "old"); }
        if (b == Folder) { EXPECT_TRUE(QFileInfo(chosen + "/inside").isDir()); }
        if (pipe) { EXPECT_EQ(pipe->Opens(), 0); }
        if (b == LinkIntoNothing) { EXPECT_TRUE(QFileInfo(chosen).isSymLink() && !QFileInfo::exists(chosen)); }
    }
}

// A name the folder takes whose derived names it does not (a split map's "-01.tga", the texture bands' "-01.png",
// a Collada export's "-phisics.dae", Auto Rename's "_001") is refused before any question and before the Collada
// options, in one sentence that names the chosen file and says how long its name may be; nothing is written (it failed
// after the question or the options, naming a file the user never chose). A name of that length is saved.
TEST_F(FileRoads, ANameTooLongForTheFilesASaveWritesIsRefusedFirst) {
    TMainFrm& w = Open();
    ColSaveLOD = true;
    ColSaveCubePhisics = true;
    ColSaveOBJ2 = false;
    const qsizetype limit = FolderNameMax(files.path());
    const struct {
        const char* what;
        int format;  // of the Save road; 0: a texture command
        const char* action;
        const char* ext;
        bool autoRename;   // with the chosen file there
        qsizetype spare;   // the bytes the longest derived name adds
        const char* longest;  // its ending
    } cases[] = {
        {"XML, Auto Rename", 4, "", ".xml", true, 4, "_001.xml"},
        {"split map", 1, "", ".tga", false, 3, "-01.tga"},
        {"Collada", 5, "", ".dae", false, 8, "-phisics.dae"},
        {"texture bands", 0, "ATextureDivSave", ".png", false, 3, "-01.png"},
        {"texture, Auto Rename", 0, "ATextureSave", ".png", true, 4, "_001.png"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileOverWrite = !c.autoRename;
        const QString here = Path(QString::number(++k));
        ASSERT_TRUE(QDir().mkpath(here));
        const qsizetype most = limit - c.spare;
        for (const qsizetype length : {most + 1, most}) {
            const QString base = here + "/" + QString(length - 4, u'n');
            const QString chosen = base + c.ext;
            if (c.autoRename) SaveBytes(chosen, "old");
            const auto before = FolderContents(here);
            w.StInit(k % 2 == 0 ? SCTYPE_TORUS : SCTYPE_CYLINDER, 65, 33);  // not the sculpt the last case saved
            ui.Messages.clear();
            if (c.format == 0) {
                ui.Panels.push_back(ChooseFile(chosen));
                w.ActionsUpdate();
                w.findChild<QAction*>(QString::fromLatin1(c.action))->trigger();
            } else {
                ui.Dialogs.push_back(ChooseFormat(c.format));
                ui.Panels.push_back(ChooseFile(base));
                if (c.format == 5 && length == most)
                    ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });  // the options
                Probe(w).AFileSave->trigger();
            }
            EXPECT_TRUE(ui.Questions.isEmpty());
            EXPECT_TRUE(ui.Dialogs.empty()) << "the Collada options were not shown";
            if (length > most) {
                EXPECT_EQ(ui.Messages, QStringList{QStringLiteral("Cannot create file \"%1\". Its name is too long for "
                                                                  "the files this save writes (at most %2 bytes).")
                                                       .arg(chosen)
                                                       .arg(most)});
                EXPECT_EQ(FolderContents(here), before);
                if (c.format != 0) { EXPECT_TRUE(w.SculptChanged()); }
            } else {
                EXPECT_TRUE(QFileInfo(base + c.longest).isFile()) << ui.Messages.join('/').toStdString();
                EXPECT_EQ(ui.Messages.size(), c.autoRename ? 1 : 0) << ui.Messages.join('/').toStdString();
            }
        }
    }
}

// When the system will not remove the hidden old copy once a save is in place (a failing or full disk), the user is
// told that the file is saved and which old copy is left, in the box that reports renamed files (it was left in
// silence). The sculpt counts as saved.
TEST_F(FileRoads, AnOldCopyLeftBehindIsTold) {
    TMainFrm& w = Open();
    Save(4, Path("m"));
    w.StInit(SCTYPE_TORUS, 9, 9);
    ui.Answers.push_back(TMsgResult::Yes);
    {
        DiskFaults faults(DiskFaults::FailingOldCopyRemoval());
        Probe(w).AFileSaveLast->trigger();
    }
    const QStringList copies = QDir(files.path()).entryList({".~*-old-m.xml"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ui.Warnings, QStringList{"\"" + Path("m.xml") + "\" is saved, but its old copy could not be removed (" +
                                       QString::fromLocal8Bit(std::strerror(EIO)) + ") and is left as \"" +
                                       Path(copies[0]) + "\"."});
    EXPECT_FALSE(w.SculptChanged());
    auto read = std::make_unique<TCS>();
    ASSERT_TRUE(CSLoadFromXML(*read, Path("m.xml"), true).Ok());
    EXPECT_EQ(read->ScType, SCTYPE_TORUS);
}

// File > Setup > Auto Rename (replacing off): an XML save onto a name that exists is numbered and reported as the other
// formats' files are, and no file is replaced; Save Last then saves under the next number, as for them.
TEST_F(FileRoads, AnXmlSaveWithReplacingOffIsNumberedAsEveryFormat) {
    TMainFrm& w = Open();
    FileOverWrite = false;
    const struct {
        int format;
        const char* ext;
    } cases[] = {{4, "xml"}, {1, "tga"}, {2, "obj"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        const QString here = Path(c.ext);
        ASSERT_TRUE(QDir().mkpath(here));
        const QString name = here + "/p." + c.ext;
        SaveBytes(name, "kept");
        w.StInit(SCTYPE_TORUS, 9, 9);
        ui.Messages.clear();
        Save(c.format, here + "/p");
        EXPECT_EQ(ReadFileBytes(name), "kept");
        EXPECT_TRUE(ui.Messages.contains(QStringLiteral("File name was renamed to \"p_001.%1\".").arg(c.ext)))
            << ui.Messages.join('/').toStdString();
        EXPECT_EQ(SclpFile, QStringLiteral("%1/p_001.%2").arg(here, c.ext));
        EXPECT_FALSE(w.SculptChanged());
        Probe(w).AFileSaveLast->trigger();
        EXPECT_TRUE(ui.Messages.contains(QStringLiteral("File name was renamed to \"p_002.%1\".").arg(c.ext)))
            << ui.Messages.join('/').toStdString();
        EXPECT_EQ(SclpFile, QStringLiteral("%1/p_002.%2").arg(here, c.ext));
    }
    EXPECT_TRUE(ui.Questions.isEmpty());
    // The numbered XML file is the sculpt, well-formed.
    EXPECT_EQ(RunTool(kXmllint, {"--noout", Path("xml/p_001.xml")}).code, 0);
    auto read = std::make_unique<TCS>();
    ASSERT_TRUE(CSLoadFromXML(*read, Path("xml/p_002.xml"), true).Ok());
    EXPECT_EQ(read->ScType, SCTYPE_TORUS);
}

// A save whose data does not reach the disk (its flush fails: a full or failing disk, a network file system) fails with
// one message naming the file, in every format, also when only the folder's flush after the renames fails; every file
// stays as it was, and the sculpt counts as not saved.
TEST_F(FileRoads, AFailedFlushFailsEverySave) {
    TMainFrm& w = Open();
    const struct {
        int format;
        const char* flushed;  // the file whose flush fails; empty: the folder
        const char* named;
    } cases[] = {{4, "m.xml", "m.xml"}, {4, "", "m.xml"}, {1, "m.tga", "m.tga"}, {2, "m.mtl", "m.mtl"},
                 {5, "m-medium.dae", "m-medium.dae"}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.flushed);
        const QString here = Path(QString::number(++k));
        ASSERT_TRUE(QDir().mkpath(here));
        const auto save = [&] {
            ui.Dialogs.push_back(ChooseFormat(c.format));
            ui.Panels.push_back(ChooseFile(here + "/m"));
            if (c.format == 5) ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
            Probe(w).AFileSave->trigger();
        };
        w.StInit(SCTYPE_SPHERE, 9, 9);
        save();
        const auto before = FolderContents(here);
        w.StInit(SCTYPE_TORUS, 9, 9);
        ui.Messages.clear();
        ui.Answers.push_back(TMsgResult::Yes);  // replace
        {
            DiskFaults faults(DiskFaults::FailingFlush(*c.flushed ? QString::fromLatin1(c.flushed) : here));
            save();
        }
        EXPECT_TRUE(ui.Answers.empty());
        EXPECT_EQ(ui.Messages.join('/').toStdString(),
                  ("Cannot write file \"" + here + "/" + c.named + "\". " + std::strerror(EIO) + ".").toStdString());
        EXPECT_EQ(FolderContents(here), before);
        EXPECT_TRUE(w.SculptChanged()) << "nothing was saved";
    }
}

TEST_F(FileRoads, TheFormatChooserRemembersColladaAndCancelShowsNoPanel) {
    TMainFrm& w = Open();
    ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    Probe(w).AFileSave->trigger();
    EXPECT_EQ(Probe(w).StType, -1);
    EXPECT_TRUE(QDir(files.path()).isEmpty());

    // A remembered Collada format is preselected; "Last" goes back to it.
    FilterIndex = 5;
    int preselected = 0;
    int afterLast = 0;
    ui.Dialogs.push_back([&](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        preselected = box->currentIndex() + 1;
        box->setCurrentIndex(0);
        dialog.findChild<QPushButton*>(QStringLiteral("Last"))->click();
        afterLast = box->currentIndex() + 1;
        return int(QDialog::Rejected);
    });
    Probe(w).AFileSave->trigger();
    EXPECT_EQ(preselected, 5);
    EXPECT_EQ(afterLast, 5);
    EXPECT_EQ(FMXFileFormatDlg->Execute("TGA File", 1), -1);
}

TEST_F(FileRoads, SavingAtAnotherViewLevelWarnsAndThenSaves) {
    Open();
    ViewLevel = 2;
    Save(1, Path("far"));
    EXPECT_EQ(ui.Messages, QStringList({"View Level is not Near.\rPlease set View Level to Near and check the global "
                                        "image of a sculpted Prim saved."}));
    EXPECT_EQ(ui.Warnings, ui.Messages);
    EXPECT_TRUE(QFileInfo::exists(Path("far.tga")));
}

TEST_F(FileRoads, DroppingOneFileOpensItAndSeveralAreIgnored) {
    TMainFrm& w = Open();
    const QString a = SculptMap(SCTYPE_PLANE, 17, 17, "a.tga");
    const QString b = SculptMap(SCTYPE_PLANE, 65, 17, "b.tga");
    Drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    Drop({QUrl(QStringLiteral("https://example.com/b.tga"))});
    EXPECT_TRUE(ui.Messages.isEmpty());
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(TheSculpt.CPMaxJ, 33);
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");

    // An XML file named in capitals is read as XML.
    w.StInit(SCTYPE_TORUS, 17, 9);
    CSSaveToXML(TheSculpt, Path("T.XML"));
    w.StInit(SCTYPE_SPHERE, 33, 33);
    Drop({QUrl::fromLocalFile(Path("T.XML"))});
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_TORUS);
    EXPECT_EQ(TheSculpt.CPMaxI, 17);
    EXPECT_EQ(SclpFile, Path("T.XML"));

    Drop({QUrl::fromLocalFile(b)});
    Settle();
    EXPECT_EQ(TheSculpt.CPMaxI, 65);
    EXPECT_EQ(TheSculpt.CPMaxJ, 17);
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:b.tga");
    EXPECT_TRUE(Probe(w).AEditUndo->isEnabled());
}

TEST_F(FileRoads, TheFileNamedAtStartIsOpened) {
    const QString file = SculptMap(SCTYPE_PLANE, 65, 17, "start.tga");
    TMainFrm& w = Open(true, {file});
    EXPECT_EQ(TheSculpt.CPMaxI, 65);
    EXPECT_EQ(TheSculpt.CPMaxJ, 17);
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:start.tga");
    EXPECT_EQ(SclpFile, QFileInfo(file).absoluteFilePath());
    // The opened sculpt is where the undo ring starts.
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(FileRoads, AMissingFileNamedAtStartGivesTheDefaultSphere) {
    TMainFrm& w = Open(true, {Path("missing.tga")});
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
    EXPECT_TRUE(SclpFile.isEmpty());
}

// A name that is no file to read (a named pipe, a device, a folder) is refused on every road that opens a file the
// user names, with the message a file that cannot be read gets on that road, and is never opened: a pipe would keep
// the editor waiting for a writer for good. The pipes' other ends are kept ready, so that a road that opens one fails
// this test rather than hanging it.
TEST_F(FileRoads, ANamedPipeADeviceOrAFolderIsRefusedOnEveryRoadWithoutBeingOpened) {
    const GuardedFifo xml(Path("pipe.xml")), png(Path("pipe.png")), obj(Path("pipe.obj"));
    ASSERT_TRUE(xml.Made() && png.Made() && obj.Made());
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("folder.tga")));
    const auto notAFile = [](const char* name) {
        return QStringList{"Cannot open \"" + QString(name) + "\". It is not a file."};
    };
    const auto unchanged = [&] {
        EXPECT_EQ(TheSculpt.CPMaxI, 33);
        EXPECT_EQ(Probe(*window).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
        EXPECT_EQ(Probe(*window).StatusbarLabel3->text(), "Texture:Initial Data");
        EXPECT_TRUE(SclpFile.isEmpty());
    };

    // Named on the command line.
    Open(true, {Path("pipe.xml")});
    EXPECT_EQ(ui.Messages, notAFile("pipe.xml"));
    unchanged();

    // Picked in the Open panel, whatever the reader its name leads to.
    for (const char* name : {"pipe.xml", "pipe.png", "pipe.obj", "folder.tga"}) {
        SCOPED_TRACE(name);
        ui.Messages.clear();
        ui.Panels.push_back(ChooseFile(Path(name)));
        Probe(*window).AFileLoad->trigger();
        Settle();
        EXPECT_EQ(ui.Messages, notAFile(name));
        unchanged();
    }
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(QStringLiteral("/dev/null")));
    Probe(*window).AFileLoad->trigger();
    EXPECT_EQ(ui.Messages, notAFile("null"));

    // Dropped on the pane.
    ui.Messages.clear();
    Drop({QUrl::fromLocalFile(Path("pipe.png"))});
    Settle();
    EXPECT_EQ(ui.Messages, notAFile("pipe.png"));
    unchanged();

    // As a texture and as a background picture: a picture that cannot be read.
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("pipe.png")));
    Probe(*window).ATextureLoad->trigger();
    EXPECT_EQ(ui.Messages, QStringList{'"' + Path("pipe.png") + "\" holds no picture that can be read."});
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("pipe.png")));
    window->findChild<QAction*>(QStringLiteral("AViewBackgroundLoad"))->trigger();
    EXPECT_EQ(ui.Messages, QStringList{"\"pipe.png\" holds no picture that can be read."});
    unchanged();
    EXPECT_TRUE(BkgdFile.isEmpty());

    EXPECT_EQ(xml.Opens() + png.Opens() + obj.Opens(), 0);
}

}  // namespace

namespace {

TEST_F(FileRoads, ATextureThatCannotBeReadKeepsTheOpenedSculpt) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_TORUS, 17, 9);
    Save(2, Path("t"));
    w.StInit(SCTYPE_SPHERE, 33, 33);
    w.UpdateAll();
    SaveBytes(Path("t.png"), QByteArray("no picture"));
    ui.Panels.push_back(ChooseFile(Path("t.obj")));
    Probe(w).AFileLoad->trigger();
    Settle();
    // The error is shown; the sculpt read before it stays, with the generated texture, and is an undo step.
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_TORUS);
    EXPECT_EQ(TheSculpt.CPMaxI, 17);
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:t.obj");
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_EQ(SclpFile, Path("t.obj"));
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_SPHERE);
}

// The texture an OBJ's material names, a sound picture too large to read, is told as such; the sculpt opens with the
// generated texture.
TEST_F(FileRoads, AnObjTextureTooLargeToReadIsToldAsSuch) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_TORUS, 17, 9);
    Save(2, Path("t"));
    QImage large(600, 600, QImage::Format_RGB32);
    large.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(large.save(Path("t.png")));
    const AllocationLimit limit(1);  // 512 x 512 pixels
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("t.obj")));
    Probe(w).AFileLoad->trigger();
    Settle();
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ui.Messages[0].endsWith("t.png\" is too large to read (600 x 600).")) << ui.Messages[0].toStdString();
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_TORUS);
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
}

TEST_F(FileRoads, TheTextureMenuLoadsAndReloadsAPicture) {
    TMainFrm& w = Open();
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("red.png")));
    TFilePanel shown;
    ui.Panels.push_back(ChooseFile(Path("red.png"), &shown));
    Probe(w).ATextureLoad->trigger();
    EXPECT_EQ(shown.Title, "Load Texture");
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:red.png");
    EXPECT_EQ(TxtrFile, Path("red.png"));
    w.ActionsUpdate();
    EXPECT_TRUE(Probe(w).ATextureLoadLast->isEnabled());
    EXPECT_EQ(Probe(w).ATextureLoadLast->text(), "Load \"red.png\"");

    Probe(w).ATextureReset->trigger();
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    // A file that holds no picture is reported and changes nothing.
    SaveBytes(Path("red.png"), QByteArray("no picture"));
    Probe(w).ATextureLoadLast->trigger();
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
}

// ---- damaged files ----

// Everything an open may change, as the user has it: the sculpt bit for bit, the texture pictures, the undo ring,
// the status bar, the object size and the files the menus name.
struct OpenState {
    QByteArray sculpt;
    QImage base, texture, control;
    QStringList rest;

    static OpenState Of(TMainFrm& w) {
        OpenState s;
        s.sculpt = QByteArray(reinterpret_cast<const char*>(&TheSculpt), sizeof(TCS));
        s.base = TxBaseBmp.Image();
        s.texture = TxBmp.Image();
        s.control = TxCtrlPBmp.Image();
        w.ActionsUpdate();
        TMainFrmProbe p = Probe(w);
        s.rest = QStringList{p.StatusbarLabel0->text(), p.StatusbarLabel1->text(), p.StatusbarLabel2->text(),
                             p.StatusbarLabel3->text(), SclpFile, TxtrFile, p.AFileSaveLast->text(),
                             QStringLiteral("ring %1 %2").arg(p.UBuf.p0).arg(p.UBuf.p1),
                             QStringLiteral("undo %1 redo %2").arg(p.AEditUndo->isEnabled()).arg(p.AEditRedo->isEnabled()),
                             QStringLiteral("size %1 %2 %3 texture %4 x %5")
                                 .arg(ObjectSize[0]).arg(ObjectSize[1]).arg(ObjectSize[2]).arg(TxW).arg(TxH)};
        return s;
    }
    void ExpectSame(const OpenState& before) const {
        EXPECT_TRUE(sculpt == before.sculpt) << "the sculpt changed";
        EXPECT_TRUE(base == before.base && texture == before.texture && control == before.control)
            << "the texture changed";
        EXPECT_EQ(rest.join(" | ").toStdString(), before.rest.join(" | ").toStdString());
    }
};

// A 64 x 64 sculpt map with detail in every row, so that a cut lands inside its pixel data.
QImage DetailedMap() {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    return image;
}

class DamagedFiles : public FileRoads {
protected:
    // A window with work in it: a 17 x 9 torus with a lock opened from an XML file, a point moved, and a texture.
    TMainFrm& Working() {
        TMainFrm& w = Open();
        auto cs = std::make_unique<TCS>();
        EXPECT_TRUE(CSInit(*cs, SCTYPE_TORUS, 17, 9));
        cs->RP[3][4] = true;
        CSSaveToXML(*cs, Path("start.xml"));
        ui.Panels.push_back(ChooseFile(Path("start.xml")));
        Probe(w).AFileLoad->trigger();
        openedZ = TheSculpt.CP[5][5][2];
        TheSculpt.CP[5][5][2] += 0.125;
        w.UpdateAll();
        QImage picture(4, 4, QImage::Format_RGBA8888);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(Path("red.png")));
        w.TxLoad(Path("red.png"), false);
        Settle();
        EXPECT_TRUE(ui.Messages.isEmpty());
        return w;
    }

    double openedZ = 0;  // of point (5, 5) as the XML file gave it

    // The first half of a file (or another share of it).
    void CutShort(const QString& file, double share = 0.5) {
        const QByteArray bytes = Bytes(file);
        SaveBytes(file, bytes.left(qsizetype(double(bytes.size()) * share)));
    }

    // Damaged files of every kind the open road reads, each with a word its message must hold. Made before the
    // window: the writers size the texture pictures for the grids they are given.
    struct Damaged {
        QString file;
        QString says;
    };
    std::vector<Damaged> MakeDamaged() {
        auto cs = std::make_unique<TCS>();
        EXPECT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
        const QString cutTga = SculptMap(SCTYPE_PLANE, 65, 17, "cut.tga");
        CutShort(cutTga);
        SaveBytes(Path("garbage.tga"), QByteArray("this is no picture, only words"));
        EXPECT_TRUE(QImage(96, 96, QImage::Format_RGBA8888).save(Path("odd.png")));
        // Sculpt maps through the platform's codecs, cut short: the codecs would hand back whole pictures.
        for (const char* name : {"cut.bmp", "cut.jpg"}) EXPECT_TRUE(DetailedMap().save(Path(name)));
        CutShort(Path("cut.bmp"));
        CutShort(Path("cut.jpg"), 0.9);
        QString cutObj = Path("cut.obj");
        CSSaveToOBJ(*cs, cutObj, true);
        CutShort(cutObj);
        SaveBytes(Path("garbage.obj"), QByteArray("just words\nand more words\n"));
        CSSaveToXML(*cs, Path("cut.xml"));
        CutShort(Path("cut.xml"));
        SaveBytes(Path("wrong.txt"), QByteArray("--VORTEL DATA V3\n127 127\n--END OF VORTEL DATA V3\n"));
        SaveBytes(Path("deep.xml"), "<?xml version=\"1.0\"?>\n<document version=\"TESKA PROJECT Object DATA Ver1.0\">" +
                                        QByteArray("<a>").repeated(kXmlMaxDepth) + "</document>\n");
        return {{cutTga, "no picture"},           {Path("garbage.tga"), "no picture"},
                {Path("cut.bmp"), "no picture"},  {Path("cut.jpg"), "no picture"},
                {Path("odd.png"), "sculpt map"},  {cutObj, "no vertex"},
                {Path("garbage.obj"), "grid size"}, {Path("cut.xml"), "XML Read Error: "},
                {Path("wrong.txt"), "lathe template"},
                {Path("deep.xml"), "XML Read Error: elements nested more than 64 deep."}};
    }
};

// A file that gives no sculpt is named in one message with what is wrong with it, and the user keeps everything:
// the sculpt, its undo ring, its texture, the status bar, the object size and the name Save Last uses. File > Open
// and a file dropped on the pane go the same road.
TEST_F(DamagedFiles, OpeningOneKeepsTheSculptAndSaysWhy) {
    const std::vector<Damaged> damaged = MakeDamaged();
    TMainFrm& w = Working();
    for (bool dropped : {false, true}) {
        for (const Damaged& d : damaged) {
            SCOPED_TRACE((dropped ? "dropped " : "opened ") + d.file.toStdString());
            const OpenState before = OpenState::Of(w);
            ui.Messages.clear();
            if (dropped) {
                Drop({QUrl::fromLocalFile(d.file)});
            } else {
                ui.Panels.push_back(ChooseFile(d.file));
                Probe(w).AFileLoad->trigger();
            }
            Settle();
            ASSERT_EQ(ui.Messages.size(), 1);
            EXPECT_TRUE(ui.Messages[0].startsWith("Cannot open \"" + QFileInfo(d.file).fileName() + "\". "))
                << ui.Messages[0].toStdString();
            EXPECT_TRUE(ui.Messages[0].contains(d.says)) << ui.Messages[0].toStdString();
            OpenState::Of(w).ExpectSame(before);
        }
    }
    // A file gone since it was chosen is told so, as a dropped one is.
    const OpenState before = OpenState::Of(w);
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("gone.obj")));
    Probe(w).AFileLoad->trigger();
    Settle();
    EXPECT_EQ(ui.Messages, QStringList{"Cannot open \"gone.obj\". It is no longer there: it was moved or deleted."});
    OpenState::Of(w).ExpectSame(before);
    // A file that cannot be opened is reported by the reader's own error (for an ordinary user: root opens any file).
    if (geteuid() != 0) {
        SaveBytes(Path("locked.obj"), QByteArray("v 0 0 0\n"));
        ASSERT_TRUE(QFile::setPermissions(Path("locked.obj"), QFileDevice::WriteOwner));
        ui.Messages.clear();
        ui.Panels.push_back(ChooseFile(Path("locked.obj")));
        Probe(w).AFileLoad->trigger();
        Settle();
        ASSERT_EQ(ui.Messages.size(), 1);
        EXPECT_TRUE(ui.Messages[0].contains(Path("locked.obj"))) << ui.Messages[0].toStdString();
        OpenState::Of(w).ExpectSame(before);
    }

    // Dropped, a file deleted since its drag began and a folder (named with a closing slash) give the message of a
    // file that gives no sculpt.
    SaveBytes(Path("deleted.tga"), QByteArray("x"));
    const QUrl deleted = QUrl::fromLocalFile(Path("deleted.tga"));
    ASSERT_TRUE(QFile::remove(Path("deleted.tga")));
    QDir(files.path()).mkdir(QStringLiteral("folder"));
    const struct {
        QUrl dropped;
        QString message;
    } gone[] = {
        {deleted, "Cannot open \"deleted.tga\". It is no longer there: it was moved or deleted."},
        {QUrl::fromLocalFile(Path("folder/")), "Cannot open \"folder\". It is not a file."},
    };
    for (const auto& g : gone) {
        SCOPED_TRACE(g.dropped.toString().toStdString());
        ui.Messages.clear();
        Drop({g.dropped});
        Settle();
        EXPECT_EQ(ui.Messages, QStringList{g.message});
        OpenState::Of(w).ExpectSame(before);
    }

    // The undo ring still steps back from the sculpt as it was.
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(TheSculpt.CP[5][5][2], openedZ);
}

// Named at start-up, a damaged file is reported in the same way, and the program starts with the default sphere.
TEST_F(DamagedFiles, NamedAtStartItLeavesTheDefaultSphere) {
    for (const Damaged& d : MakeDamaged()) {
        SCOPED_TRACE(d.file.toStdString());
        window.reset();
        ui.Messages.clear();
        TMainFrm& started = Open(true, {d.file});
        ASSERT_EQ(ui.Messages.size(), 1);
        EXPECT_TRUE(ui.Messages[0].startsWith("Cannot open \"" + QFileInfo(d.file).fileName() + "\". "));
        EXPECT_EQ(TheSculpt.ScType, SCTYPE_SPHERE);
        EXPECT_EQ(TheSculpt.CPMaxI, 33);
        EXPECT_EQ(TheSculpt.CPMaxJ, 33);
        EXPECT_EQ(Probe(started).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
        EXPECT_NE(SclpFile, QFileInfo(d.file).absoluteFilePath());
    }
}

// Sound sculpt maps of every kind the platform's codecs read still open, each as the grid its picture's shape gives.
TEST_F(FileRoads, SoundPicturesOfThePlatformKindsOpen) {
    TMainFrm& w = Open();
    const QImage map = DetailedMap();
    for (const char* name : {"sound.bmp", "sound.jpg", "sound.png"}) EXPECT_TRUE(map.save(Path(name)));
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 128; ++i) colours.push_back(i * 0x020201u);
    std::vector<uint8_t> indices;
    for (int i = 0; i < 128 * 32; ++i) indices.push_back(uint8_t((i % 128 + i / 128) % 128));
    SaveBytes(Path("sound.gif"), GifOf(128, 32, colours, indices));
    const struct {
        const char* name;
        int columns;
        QRgb pixel;  // of the picture at (2, 1), which gives grid point (1, rows - 2); 0 for a lossy kind
    } cases[] = {{"sound.bmp", 33, map.pixel(2, 1)}, {"sound.jpg", 33, 0}, {"sound.png", 33, map.pixel(2, 1)},
                 {"sound.gif", 65, colours[(2 + 1) % 128]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Messages.clear();
        ui.Panels.push_back(ChooseFile(Path(c.name)));
        Probe(w).AFileLoad->trigger();
        Settle();
        EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join('/').toStdString();
        EXPECT_EQ(TheSculpt.CPMaxI, c.columns);
        EXPECT_EQ(Probe(w).StatusbarLabel2->text(), QStringLiteral("Sculpted Prim:") + c.name);
        if (c.pixel != 0) {
            TDbl3D expected;
            RgbToDblVectorN(TAlphaColor(c.pixel) | 0xFF000000u, expected);
            EXPECT_EQ(TheSculpt.CP[1][TheSculpt.CPMaxJ - 2], expected);
        }
    }
}

// ---- save last after a failed save ----

// File > Open "mine.xml"; Shape > Ball; File > Save as an OBJ of triangles into a folder that cannot be written. The
// error is shown; Save Last (Ctrl+S, and Save in the quit question) repeats that very save, which fails again with its
// message, and never writes an OBJ beside "mine.xml".
TEST_F(FileRoads, SaveLastAfterAFailedSaveRepeatsThatSave) {
    TMainFrm& w = Open();
    auto cs = std::make_unique<TCS>();
    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 33, 33));
    CSSaveToXML(*cs, Path("mine.xml"));
    ui.Panels.push_back(ChooseFile(Path("mine.xml")));
    Probe(w).AFileLoad->trigger();
    w.findChild<QAction*>(QStringLiteral("AShapeBall"))->trigger();
    ASSERT_TRUE(w.SculptChanged());
    SaveBytes(Path("blocker"), QByteArray("a plain file, no folder"));
    Save(2, Path("blocker/mine"));
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ui.Messages[0].contains(Path("blocker"))) << ui.Messages[0].toStdString();

    w.ActionsUpdate();
    EXPECT_TRUE(Probe(w).AFileSaveLast->isVisible());
    EXPECT_EQ(Probe(w).AFileSaveLast->text(), "Save \"mine.obj\"");
    EXPECT_EQ(SclpFile, Path("blocker/mine.obj"));
    EXPECT_EQ(Probe(w).StType, 2);
    EXPECT_EQ(FilterIndex, 2);

    Probe(w).AFileSaveLast->trigger();
    EXPECT_EQ(ui.Messages.size(), 2);
    EXPECT_TRUE(ui.Messages.value(1).contains(Path("blocker"))) << ui.Messages.value(1).toStdString();

    ui.Answers.push_back(TMsgResult::Yes);  // Save
    EXPECT_FALSE(w.close()) << "a failed save keeps the window and the work";
    EXPECT_EQ(ui.Questions.size(), 1);
    EXPECT_EQ(ui.Messages.size(), 3);
    EXPECT_TRUE(w.SculptChanged());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files, QDir::Name), QStringList({"blocker", "mine.xml"}));
}

// ---- busy cursor ----

// The busy cursor is on while files are written or read, and only then: never while the user is asked or told
// something, and it goes afterwards, also after a failure.
TEST_F(FileRoads, TheBusyCursorShowsWhileFilesAreWrittenOrRead) {
    TMainFrm& w = Open();
    struct Seen {
        bool on;
        bool waitCursor;  // the program's cursor at that moment
        qint64 bytes;     // of the watched file, -1 while it does not exist
        qsizetype messages, questions;
    };
    std::vector<Seen> seen;
    QString watched;
    FMXBusyCursorWatch([&](bool on) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        const QFileInfo file(watched);
        seen.push_back({on, cursor != nullptr && cursor->shape() == Qt::WaitCursor, file.exists() ? file.size() : -1,
                        ui.Messages.size(), ui.Questions.size()});
    });
    const auto unwatch = qScopeGuard([] { FMXBusyCursorWatch(nullptr); });
    // Runs a step; the busy cursor must have come once and gone again.
    const auto step = [&](const QString& file, const std::function<void()>& run) {
        watched = file;
        seen.clear();
        run();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(seen.size(), 2u);
        if (seen.size() != 2) return std::pair<Seen, Seen>{};
        EXPECT_TRUE(seen[0].on && seen[0].waitCursor);
        EXPECT_TRUE(!seen[1].on && !seen[1].waitCursor);
        return std::pair{seen[0], seen[1]};
    };

    auto [on, off] = step(Path("m.tga"), [&] { Save(1, Path("m")); });
    EXPECT_EQ(on.bytes, -1);
    EXPECT_GT(off.bytes, 0);

    // The replace question comes before the busy cursor.
    SaveBytes(Path("m.xml"), QByteArray("old"));
    ui.Answers.push_back(TMsgResult::Yes);
    std::tie(on, off) = step(Path("m.xml"), [&] { Save(4, Path("m")); });
    EXPECT_EQ(on.questions, 1);
    EXPECT_EQ(on.bytes, 3);
    EXPECT_GT(off.bytes, 3);

    // The Collada export asks for its options first, then writes under the busy cursor.
    ui.Dialogs.push_back(ChooseFormat(5));
    ui.Panels.push_back(ChooseFile(Path("c")));
    ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
    std::tie(on, off) = step(Path("c-tx.png"), [&] { Probe(w).AFileSave->trigger(); });
    EXPECT_EQ(on.bytes, -1);
    EXPECT_GT(off.bytes, 0);

    // A failure: the message comes after the busy cursor has gone.
    SaveBytes(Path("blocker"), QByteArray("x"));
    std::tie(on, off) = step(Path("blocker/m.obj"), [&] { Save(2, Path("blocker/m")); });
    EXPECT_EQ(off.messages, 0);
    EXPECT_EQ(ui.Messages.size(), 1);

    ui.Panels.push_back(ChooseFile(Path("m.xml")));
    step(Path("m.xml"), [&] { Probe(w).AFileLoad->trigger(); });
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:m.xml");

    SaveBytes(Path("bad.xml"), QByteArray("<document>"));
    ui.Panels.push_back(ChooseFile(Path("bad.xml")));
    std::tie(on, off) = step(Path("bad.xml"), [&] { Probe(w).AFileLoad->trigger(); });
    EXPECT_EQ(off.messages, 1);
    EXPECT_EQ(ui.Messages.size(), 2);

    // The texture commands write pictures of up to 4096 x 4096 pixels.
    ui.Panels.push_back(ChooseFile(Path("tx.png")));
    std::tie(on, off) = step(Path("tx.png"), [&] { w.findChild<QAction*>(QStringLiteral("ATextureSave"))->trigger(); });
    EXPECT_EQ(on.bytes, -1);
    EXPECT_GT(off.bytes, 0);
}

// ---- Collada ----

class ColladaRoad : public FileRoads {
protected:
    // Save as Collada: the chooser, the panel, then the options dialog, where `set` changes the controls before OK
    // (or Cancel when ok is false).
    void SaveCollada(const QString& file, const std::function<void(TColladaDlg&)>& set = {}, bool ok = true) {
        ui.Dialogs.push_back(ChooseFormat(5));
        ui.Panels.push_back(ChooseFile(file));
        ui.Dialogs.push_back(Options(set, ok));
        Probe(*window).AFileSave->trigger();
    }

    static std::function<int(QDialog&)> Options(const std::function<void(TColladaDlg&)>& set, bool ok = true) {
        return [=](QDialog& dialog) {
            auto* options = dynamic_cast<TColladaDlg*>(&dialog);
            EXPECT_NE(options, nullptr) << "the Collada options are asked";
            if (options == nullptr) return int(QDialog::Rejected);
            if (set) set(*options);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    QStringList Present() const { return QDir(files.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ColladaRoad, SavingWritesTheLevelsBesideTheTexture) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_SPHERE, 17, 65);
    ASSERT_TRUE(w.SculptChanged());
    SaveCollada(Path("m"), [](TColladaDlg& d) { d.CheckBox1->setChecked(true); });
    EXPECT_EQ(Present(), QStringList({"m-Collada.mtl", "m-Collada.obj", "m-high.dae", "m-low.dae", "m-lowest.dae",
                                      "m-medium.dae", "m-phisics.dae", "m-tx.png"}));
    for (const QString& name : Present()) {
        if (!name.endsWith(".dae")) continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ValidCollada(Path(name)));
        EXPECT_TRUE(AssimpLoads(Path(name), StatedTriangles(QString::fromUtf8(Bytes(Path(name))))));
    }
    EXPECT_EQ(QImage(Path("m-tx.png")).size(), QSize(TxBmp.Width(), TxBmp.Height()));
    EXPECT_TRUE(Bytes(Path("m-high.dae")).contains("<init_from>m-tx.png</init_from>"));
    EXPECT_TRUE(Bytes(Path("m-Collada.mtl")).contains("map_Kd m-tx.png\n"));
    EXPECT_TRUE(ColSaveOBJ2);
    EXPECT_EQ(Probe(w).StType, 5);
    EXPECT_EQ(FilterIndex, 5);
    EXPECT_EQ(SclpFile, Path("m.dae"));
    EXPECT_FALSE(w.SculptChanged()) << "an export saves the sculpt: quitting does not ask";
    EXPECT_TRUE(ui.Messages.isEmpty());
    EXPECT_TRUE(ui.Questions.isEmpty());
}

TEST_F(ColladaRoad, OneQuestionNamesTheFilesThatWouldReallyBeReplaced) {
    TMainFrm& w = Open();
    for (const char* name : {"m-tx.png", "m-low.dae", "m.dae"}) SaveBytes(Path(name), QByteArray("old"));
    ui.Answers.push_back(TMsgResult::No);
    SaveCollada(Path("m"));
    // m.dae is not part of an export in four levels.
    EXPECT_EQ(ui.Questions, QStringList({"m-tx.png and 1 more file already exist.\r\nm-tx.png, m-low.dae\r\nDo you "
                                         "want to replace them?"}));
    EXPECT_EQ(Present(), QStringList({"m-low.dae", "m-tx.png", "m.dae"}));
    EXPECT_EQ(SclpFile, Path("m.dae"));

    // Save Last asks for the options again; a single file replaces m.dae and the texture.
    ui.Dialogs.push_back(Options([](TColladaDlg& d) { d.CheckBox2->setChecked(false); }));
    ui.Answers.push_back(TMsgResult::Yes);
    Probe(w).AFileSaveLast->trigger();
    EXPECT_EQ(ui.Questions.value(1),
              "m.dae and 1 more file already exist.\r\nm.dae, m-tx.png\r\nDo you want to replace them?");
    EXPECT_EQ(Present(), QStringList({"m-low.dae", "m-phisics.dae", "m-tx.png", "m.dae"}));
    EXPECT_EQ(Bytes(Path("m-low.dae")), "old");
    EXPECT_TRUE(ValidCollada(Path("m.dae")));
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(ColladaRoad, CancellingTheOptionsWritesNothingAndKeepsThem) {
    TMainFrm& w = Open();
    const double scale = ColScale;
    SaveCollada(Path("m"), [](TColladaDlg& d) { d.SpinBox1->setValue(10); }, false);
    EXPECT_TRUE(Present().isEmpty());
    EXPECT_EQ(ColScale, scale);
    EXPECT_EQ(SclpFile, Path("m.dae"));
    EXPECT_EQ(Probe(w).StType, 5);
    EXPECT_TRUE(ui.Questions.isEmpty());
}

// An export is all of its files or none. Export m in four levels with its physics shape, make m-medium.dae
// unwritable (a folder in its place, or a read-only file), change the shape and export m again: the export is refused
// before the replace question, the folder is byte for byte as it was, with one message naming m-medium.dae, and the
// sculpt counts as not saved. Into a folder that holds nothing else, nothing is left behind.
TEST_F(ColladaRoad, AFailedExportLeavesEveryFileAsItWas) {
    TMainFrm& w = Open();
    int k = 0;
    for (const bool folder : {true, false})
        for (const bool exported : {true, false}) {
            SCOPED_TRACE(testing::Message() << (folder ? "a folder" : "read-only")
                                            << (exported ? " after an export" : " alone"));
            const QString here = Path(QString::number(++k));
            ASSERT_TRUE(QDir().mkpath(here));
            const QString blocked = here + "/m-medium.dae";
            w.StInit(SCTYPE_SPHERE, 33, 33);
            if (exported) {
                SaveCollada(here + "/m");
                ASSERT_EQ(FolderContents(here).size(), 6u);
            }
            if (folder) {
                QFile::remove(blocked);
                ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
            } else {
                if (!exported) SaveBytes(blocked, "old");
                ASSERT_TRUE(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ReadGroup));
            }
            const auto before = FolderContents(here);
            w.StInit(SCTYPE_TORUS, 33, 33);
            ui.Messages.clear();
            SaveCollada(here + "/m");
            EXPECT_TRUE(ui.Questions.isEmpty()) << "the replace question was asked";
            ASSERT_EQ(ui.Messages.size(), 1);
            EXPECT_TRUE(ui.Messages[0].startsWith("Cannot create file \"" + blocked + "\". "))
                << ui.Messages[0].toStdString();
            EXPECT_EQ(FolderContents(here), before);
            EXPECT_TRUE(w.SculptChanged()) << "nothing was saved";
        }
}

// With replacing off, an export that fails midway (the finest level cannot be written in full) reports only the
// failure: no file was written under a numbered name, and the earlier file stays alone.
TEST_F(ColladaRoad, AFailureMidwayWithNumberedNamesReportsNoRenames) {
    Open();
    FileOverWrite = false;
    const double angle = ColHardAngle;
    SaveBytes(Path("m-high.dae"), QByteArray("old"));
    {
        FileSizeLimit limit(150000);  // the finest level (about 270 kB) cannot be written
        SaveCollada(Path("m"));
    }
    EXPECT_EQ(ui.Messages, QStringList({"Cannot write file \"" + Path("m_001-high.dae") + "\". File too large."}));
    EXPECT_EQ(FolderContents(files.path()), (std::map<QString, QByteArray>{{"m-high.dae", "old"}}));
    EXPECT_EQ(ColHardAngle, angle);
    // The next save starts without an old report.
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("t")));
    ui.Dialogs.push_back(ChooseFormat(1));
    Probe(*window).AFileSave->trigger();
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(ColladaRoad, TheOptionsDialogShowsTheSettingsAndStoresThemOnOk) {
    TMainFrm& w = Open();
    ASSERT_NE(Probe(w).ColladaDlg, nullptr);
    TColladaDlg* const created = Probe(w).ColladaDlg;
    ColScale = 2.5;
    ColHardAngle = 12.3456;
    ColOptimizeMesh = 2;
    ColSaveOBJ2 = true;
    ColSaveLOD = false;
    ColSaveCubePhisics = false;
    bool centred = false;
    ui.Dialogs.push_back(Options([&](TColladaDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Collada Option");
        EXPECT_EQ(d.SpinBox1->value(), 2.5);
        EXPECT_EQ(d.SpinBox1->minimum(), 1);
        EXPECT_EQ(d.SpinBox1->maximum(), 64);
        EXPECT_EQ(d.SpinBox2->text(), "12.346") << "three decimals";
        EXPECT_EQ(d.SpinBox2->singleStep(), 0.001);
        EXPECT_EQ(d.SpinBox2->maximum(), 180);
        EXPECT_EQ(d.ComboBox1->currentText(), "Optimize vertices");
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.CheckBox2->isChecked());
        EXPECT_FALSE(d.CheckBox3->isChecked());
        const QRect m = w.geometry();
        centred = d.x() == int(m.left() + (m.width() - d.width()) / 2.0) &&
                  d.y() == int(m.top() + (m.height() - d.height()) / 2.0);
        d.findChild<QPushButton*>(QStringLiteral("Button3"))->click();  // "Default"
        EXPECT_EQ(d.SpinBox1->value(), 1);
        EXPECT_EQ(d.SpinBox2->value(), 75);
        EXPECT_EQ(d.ComboBox1->currentText(), "Not optimize vertices");
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_TRUE(d.CheckBox2->isChecked());
        EXPECT_TRUE(d.CheckBox3->isChecked());
        d.SpinBox2->setValue(0.125);
        d.ComboBox1->setCurrentIndex(1);
    }));
    EXPECT_TRUE(Probe(w).ColladaDlg->Execute());
    EXPECT_TRUE(centred);
    EXPECT_EQ(ColScale, 1);
    EXPECT_EQ(ColHardAngle, 0.125);
    EXPECT_EQ(ColOptimizeMesh, 1);
    EXPECT_FALSE(ColSaveOBJ2);
    EXPECT_TRUE(ColSaveLOD);
    EXPECT_TRUE(ColSaveCubePhisics);

    // Cancel keeps every setting; the dialog is the one made at start-up.
    ui.Dialogs.push_back(Options([](TColladaDlg& d) { d.CheckBox3->setChecked(false); }, false));
    EXPECT_FALSE(Probe(w).ColladaDlg->Execute());
    EXPECT_TRUE(ColSaveCubePhisics);
    EXPECT_EQ(Probe(w).ColladaDlg, created);
}

}  // namespace
