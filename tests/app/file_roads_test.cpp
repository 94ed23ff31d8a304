#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

#include "app/file_format_dialog.h"
#include "app_fixture.h"
#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/sculpt_map.h"
#include "fileio/xml_object.h"
#include "platform/textfile.h"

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

    // The Save road through the chooser and the panel.
    void Save(int format, const QString& file) {
        ui.Dialogs.push_back(ChooseFormat(format));
        ui.Panels.push_back(ChooseFile(file));
        window->AFileSave->trigger();
    }

    void Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Image1, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Image1, &drop);
    }

    QTemporaryDir files;
};

TEST_F(FileRoads, OpenReadsASculptMapAndRecordsAnUndoStep) {
    TMainFrm& w = Open();
    const QString file = SculptMap(SCTYPE_PLANE, 65, 17, "flat.tga");
    TFilePanel shown;
    ui.Panels.push_back(ChooseFile(file, &shown));
    w.AFileLoad->trigger();
    Settle();

    EXPECT_EQ(shown.Title, "Load Sculped Prim Texture");
    EXPECT_EQ(shown.Filter, "All File|*.tga;*.bmp;*.jpg;*.png;*.obj;*.xml|BMP File|*.bmp|TGA File|*.tga|JPEG File|"
                            "*.jpg|PNG File|*.png|OBJ File|*.obj|MOLVEN XML File|*.xml|VORTEL Template|*.txt");
    EXPECT_EQ(CS.CPMaxI, 65);
    EXPECT_EQ(CS.CPMaxJ, 17);
    EXPECT_EQ(w.StatusbarLabel0->text(), ScTypeCaption(CS.ScType));
    EXPECT_EQ(w.StatusbarLabel1->text(), "Aspect Ratio:64x16");
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:flat.tga");
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_EQ(SclpFile, file);
    EXPECT_TRUE(ui.Messages.isEmpty());

    // The open is one undo step after the start.
    ASSERT_TRUE(w.AEditUndo->isEnabled());
    w.AEditUndo->trigger();
    EXPECT_EQ(CS.CPMaxI, 33);
    EXPECT_EQ(CS.ScType, SCTYPE_SPHERE);

    // The next open starts at the last file; cancelling it changes nothing.
    ui.Panels.push_back([&](TFilePanel& panel) {
        shown = panel;
        return false;
    });
    w.AFileLoad->trigger();
    EXPECT_EQ(QDir(shown.Folder), QDir(files.path()));
    EXPECT_EQ(shown.FileName, "flat.tga");
    EXPECT_EQ(CS.CPMaxI, 33);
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
        w.AFileSave->trigger();

        EXPECT_EQ(listed, QStringList({"TGA File", "OBJ File(Mesh of Triangles)", "OBJ File(Mesh of Quadrangles)",
                                       "XML File", "Collada File"}));
        EXPECT_EQ(preselected, before);
        EXPECT_EQ(shown.Title, "Save Sclpted Prims");
        EXPECT_EQ(shown.FilterIndex, c.format);
        QStringList present = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QStringList expected = c.written;
        expected.sort();
        EXPECT_EQ(present, expected);
        if (c.faceCorners != 0) EXPECT_EQ(FirstFaceCorners(QDir(dir.path()).filePath("m.obj")), c.faceCorners);
        EXPECT_EQ(w.StType, c.format);
        EXPECT_EQ(FilterIndex, c.format);
        EXPECT_EQ(SclpFile, QDir(dir.path()).filePath(c.written.front()));
        w.ActionsUpdate();
        EXPECT_TRUE(w.AFileSaveLast->isVisible());
        EXPECT_EQ(w.AFileSaveLast->text(), "Save \"" + c.written.front() + "\"");
        EXPECT_TRUE(ui.Messages.isEmpty());
    }
}

TEST_F(FileRoads, SavedFilesOpenAgainAsTheSameSculpt) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_TORUS, 17, 9);
    w.UpdateAll();
    Save(4, Path("t"));
    Save(2, Path("t"));
    for (const QString& name : {"t.xml", "t.obj"}) {
        SCOPED_TRACE(name.toStdString());
        w.StInit(SCTYPE_SPHERE, 33, 33);
        ui.Panels.push_back(ChooseFile(Path(name)));
        w.AFileLoad->trigger();
        EXPECT_EQ(CS.ScType, SCTYPE_TORUS);
        EXPECT_EQ(CS.CPMaxI, 17);
        EXPECT_EQ(CS.CPMaxJ, 9);
        EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:" + name);
    }
    // The OBJ brought its texture along; without the picture the generated texture is used.
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:t.png");
    EXPECT_EQ(TxtrFile, Path("t.png"));
    ASSERT_TRUE(QFile::remove(Path("t.png")));
    ui.Panels.push_back(ChooseFile(Path("t.obj")));
    w.AFileLoad->trigger();
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:Initial Data");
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
    EXPECT_EQ(w.StType, 1);

    ui.Answers.push_back(TMsgResult::Yes);
    w.AFileSaveLast->trigger();
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_NE(Bytes(Path("m.tga")), "old");
    EXPECT_TRUE(ui.Messages.isEmpty());

    // With replacing off, a numbered name is written and reported, and it becomes the last file.
    FileOverWrite = false;
    w.AFileSaveLast->trigger();
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_EQ(SclpFile, Path("m_001.tga"));
    EXPECT_TRUE(QFileInfo::exists(Path("m_001.tga")));
    EXPECT_EQ(ui.Messages.size(), 1);
}

TEST_F(FileRoads, AFailedSaveIsShownAndReportsNoSuccess) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_PLANE, 9, 9);
    w.UpdateAll();
    const TDbl3D corner = CS.CP[8][8];
    SaveBytes(Path("blocker"), QByteArray("x"));
    for (int format : {1, 2, 4}) {
        SCOPED_TRACE(format);
        ui.Messages.clear();
        Save(format, Path("blocker/m"));
        EXPECT_EQ(ui.Messages.size(), 1);
        EXPECT_TRUE(SclpFile.isEmpty());
        EXPECT_EQ(CS.CPMaxI, 9);
        EXPECT_EQ(CS.ScType, SCTYPE_PLANE);
        EXPECT_EQ(CS.CP[8][8], corner);
    }
}

TEST_F(FileRoads, TheFormatChooserOffersNoColladaAndCancelShowsNoPanel) {
    TMainFrm& w = Open();
    // Collada cannot be chosen; forcing it counts as no choice.
    bool enabled = true;
    ui.Dialogs.push_back([&](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        enabled = qobject_cast<QStandardItemModel*>(box->model())->item(4)->isEnabled();
        box->setCurrentIndex(4);
        return int(QDialog::Accepted);
    });
    w.AFileSave->trigger();
    EXPECT_FALSE(enabled);
    ui.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    w.AFileSave->trigger();
    EXPECT_EQ(w.StType, -1);
    EXPECT_TRUE(QDir(files.path()).isEmpty());

    // A remembered Collada format is not preselected.
    FilterIndex = 5;
    int preselected = 0;
    ui.Dialogs.push_back(ChooseFormat(1, nullptr, &preselected));
    ui.Panels.push_back([](TFilePanel&) { return false; });
    w.AFileSave->trigger();
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(FMXFileFormatDlg->Execute("TGA File", 1), -1);
}

TEST_F(FileRoads, SavingAtAnotherViewLevelWarnsAndThenSaves) {
    Open();
    ViewLevel = 2;
    Save(1, Path("far"));
    EXPECT_EQ(ui.Messages, QStringList({"View Level is not Near.\rPlease set View Level to Near and check the global "
                                        "image of a sculpted Prim saved."}));
    EXPECT_TRUE(QFileInfo::exists(Path("far.tga")));
}

TEST_F(FileRoads, DroppingOneFileOpensItAndSeveralAreIgnored) {
    TMainFrm& w = Open();
    const QString a = SculptMap(SCTYPE_PLANE, 17, 17, "a.tga");
    const QString b = SculptMap(SCTYPE_PLANE, 65, 17, "b.tga");
    Drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    Drop({QUrl(QStringLiteral("https://example.com/b.tga"))});
    Drop({QUrl::fromLocalFile(files.path())});
    EXPECT_EQ(CS.CPMaxI, 33);
    EXPECT_EQ(CS.CPMaxJ, 33);
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:Initial Data");

    // An XML file named in capitals is read as XML.
    w.StInit(SCTYPE_TORUS, 17, 9);
    CSSaveToXML(CS, Path("T.XML"));
    w.StInit(SCTYPE_SPHERE, 33, 33);
    Drop({QUrl::fromLocalFile(Path("T.XML"))});
    EXPECT_EQ(CS.ScType, SCTYPE_TORUS);
    EXPECT_EQ(CS.CPMaxI, 17);
    EXPECT_EQ(SclpFile, Path("T.XML"));

    Drop({QUrl::fromLocalFile(b)});
    Settle();
    EXPECT_EQ(CS.CPMaxI, 65);
    EXPECT_EQ(CS.CPMaxJ, 17);
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:b.tga");
    EXPECT_TRUE(w.AEditUndo->isEnabled());
}

TEST_F(FileRoads, TheFileNamedAtStartIsOpened) {
    const QString file = SculptMap(SCTYPE_PLANE, 65, 17, "start.tga");
    TMainFrm& w = Open(true, {file});
    EXPECT_EQ(CS.CPMaxI, 65);
    EXPECT_EQ(CS.CPMaxJ, 17);
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:start.tga");
    EXPECT_EQ(SclpFile, QFileInfo(file).absoluteFilePath());
    // The opened sculpt is where the undo ring starts.
    EXPECT_FALSE(w.AEditUndo->isEnabled());
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(FileRoads, AMissingFileNamedAtStartGivesTheDefaultSphere) {
    TMainFrm& w = Open(true, {Path("missing.tga")});
    EXPECT_EQ(CS.CPMaxI, 33);
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
    EXPECT_TRUE(SclpFile.isEmpty());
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
    w.AFileLoad->trigger();
    Settle();
    // The error is shown; the sculpt read before it stays, with the generated texture, and is an undo step.
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(CS.ScType, SCTYPE_TORUS);
    EXPECT_EQ(CS.CPMaxI, 17);
    EXPECT_EQ(w.StatusbarLabel2->text(), "Sculpted Prim:t.obj");
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_EQ(SclpFile, Path("t.obj"));
    w.AEditUndo->trigger();
    EXPECT_EQ(CS.ScType, SCTYPE_SPHERE);
}

TEST_F(FileRoads, TheTextureMenuLoadsAndReloadsAPicture) {
    TMainFrm& w = Open();
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("red.png")));
    TFilePanel shown;
    ui.Panels.push_back(ChooseFile(Path("red.png"), &shown));
    w.ATextureLoad->trigger();
    EXPECT_EQ(shown.Title, "Load Texture");
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:red.png");
    EXPECT_EQ(TxtrFile, Path("red.png"));
    w.ActionsUpdate();
    EXPECT_TRUE(w.ATextureLoadLast->isEnabled());
    EXPECT_EQ(w.ATextureLoadLast->text(), "Load \"red.png\"");

    w.ATextureReset->trigger();
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:Initial Data");
    // A file that holds no picture is reported and changes nothing.
    SaveBytes(Path("red.png"), QByteArray("no picture"));
    w.ATextureLoadLast->trigger();
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(w.StatusbarLabel3->text(), "Texture:Initial Data");
}

}  // namespace
