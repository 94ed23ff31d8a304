// The texture commands that write pictures and the background picture of the editing pane. Every picture written is
// read back by Pillow.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include "app_fixture.h"
#include "engine/lathe_pane.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "imaging/imaging_fixtures.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

// What Pillow reads from a picture file: its format, size and mode ("PNG 512x512 RGBA"), or its complaint.
QString PillowReads(const QString& file) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                                 "print(im.format, '%dx%d' % im.size, im.mode)"),
                  file});
    if (!python.waitForFinished(60000)) return QStringLiteral("python3 did not finish");
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TextureCommands : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Open();
    }
    QString Path(const QString& name) const { return QDir(files.path()).filePath(name); }
    QStringList Present() const { return QDir(files.path()).entryList(QDir::Files, QDir::Name); }
    QAction* Action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    // The save panel's answer: the given name under the given filter entry; the panel as shown is kept.
    void Answer(const QString& name, int filterIndex, TFilePanel* shown = nullptr) {
        ui.Panels.push_back([=, this](TFilePanel& panel) {
            if (shown != nullptr) *shown = panel;
            panel.FileName = Path(name);
            panel.FilterIndex = filterIndex;
            return true;
        });
    }

    QTemporaryDir files;
};

TEST_F(TextureCommands, SaveWritesTheTextureAndRemembersTheNameWritten) {
    struct Case {
        int filter;  // 1 PNG, 2 TGA
        const char* typed;
        const char* written;
        const char* pillow;
    };
    const Case cases[] = {
        {1, "a", "a.png", "PNG 512x512 RGBA"},
        {1, "b.tga", "b.png", "PNG 512x512 RGBA"},
        {2, "c", "c.tga", "TGA 512x512 RGBA"},
        {2, "d.bmp", "d.tga", "TGA 512x512 RGBA"},
        {2, "e.png", "e.png", "PNG 512x512 RGBA"},
        // The kind's own extension in another case is kept: that is the file picked.
        {1, "f.PNG", "f.PNG", "PNG 512x512 RGBA"},
        {2, "g.TGA", "g.TGA", "TGA 512x512 RGBA"},
        {2, "h.Png", "h.Png", "PNG 512x512 RGBA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList before = Present();
        TFilePanel shown;
        Answer(QString::fromLatin1(c.typed), c.filter, &shown);
        Action("ATextureSave")->trigger();
        EXPECT_EQ(shown.Title, "Save Texture");
        EXPECT_EQ(shown.Filter, "PNG File|*.png|TGA File|*.tga");
        EXPECT_EQ(TxtrFile, Path(QString::fromLatin1(c.written)));
        EXPECT_EQ(Present(), before + QStringList{QString::fromLatin1(c.written)});
        EXPECT_EQ(PillowReads(TxtrFile), c.pillow);
    }
    // The next save starts at the texture file.
    TFilePanel shown;
    ui.Panels.push_back([&](TFilePanel& panel) {
        shown = panel;
        return false;
    });
    Action("ATextureSave")->trigger();
    EXPECT_EQ(QDir(shown.Folder), QDir(files.path()));
    EXPECT_EQ(shown.FileName, "h.Png");
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(TextureCommands, SaveAsksBeforeReplacingAndRecordsANumberedName) {
    SaveBytes(Path("t.png"), QByteArray("old"));
    ui.Answers.push_back(TMsgResult::No);
    Answer(QStringLiteral("t"), 1);
    Action("ATextureSave")->trigger();
    EXPECT_EQ(ui.Questions, QStringList({"t.png already exists.\r\nDo you want to replace it?"}));
    EXPECT_EQ(Bytes(Path("t.png")), "old");
    EXPECT_TRUE(TxtrFile.isEmpty());

    // With replacing off the picture goes to a free numbered name, and that is the texture file now.
    FileOverWrite = false;
    Answer(QStringLiteral("t"), 1);
    Action("ATextureSave")->trigger();
    FileOverWrite = true;
    EXPECT_EQ(ui.Questions.size(), 1);
    EXPECT_EQ(TxtrFile, Path("t_001.png"));
    EXPECT_EQ(PillowReads(TxtrFile), "PNG 512x512 RGBA");
    EXPECT_EQ(ui.Messages, QStringList({"File name was renamed to \"t_001.png\"."}));
}

TEST_F(TextureCommands, DividedSaveWritesBandsUnderTheReplaceRules) {
    TMainFrm& w = *window;
    // 64 x 32 cells: two sculpt-map pieces of 1024 cells, so two bands of rows of the 1024 x 512 texture.
    w.StInit(SCTYPE_SPHERE, 65, 33);
    w.ActionsUpdate();
    TFilePanel shown;
    Answer(QStringLiteral("d.png"), 1, &shown);
    Action("ATextureDivSave")->trigger();
    EXPECT_EQ(shown.Title, "Save Divided TexTures");
    EXPECT_EQ(Present(), QStringList({"d-01.png", "d-02.png"}));
    for (const char* band : {"d-01.png", "d-02.png"}) EXPECT_EQ(PillowReads(Path(band)), "PNG 1024x256 RGBA");
    Answer(QStringLiteral("e"), 2);
    Action("ATextureDivSave")->trigger();
    EXPECT_EQ(PillowReads(Path("e-02.tga")), "TGA 1024x256 RGBA");
    EXPECT_TRUE(ui.Questions.isEmpty());

    // Bands that exist are replaced only after one question for the save, which names them all.
    SaveBytes(Path("d-01.png"), QByteArray("old"));
    ui.Answers.push_back(TMsgResult::No);
    Answer(QStringLiteral("d"), 1);
    Action("ATextureDivSave")->trigger();
    EXPECT_EQ(ui.Questions,
              QStringList({"d-01.png and 1 more file already exist.\r\nd-01.png, d-02.png\r\nDo you want to replace them?"}));
    EXPECT_EQ(Bytes(Path("d-01.png")), "old");
    ui.Answers.push_back(TMsgResult::Yes);
    Answer(QStringLiteral("d"), 1);
    Action("ATextureDivSave")->trigger();
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_EQ(PillowReads(Path("d-01.png")), "PNG 1024x256 RGBA");

    // With replacing off, numbered names, reported in one box.
    FileOverWrite = false;
    Answer(QStringLiteral("d"), 1);
    Action("ATextureDivSave")->trigger();
    FileOverWrite = true;
    EXPECT_EQ(ui.Questions.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(Path("d-01_001.png")) && QFileInfo::exists(Path("d-02_001.png")));
    EXPECT_EQ(ui.Messages, QStringList({"File name was renamed to \"d-01_001.png\".\r\nFile name was renamed to "
                                        "\"d-02_001.png\"."}));
}

TEST_F(TextureCommands, ABackgroundPictureIsLoadedShownAndHidden) {
    TMainFrm& w = *window;
    QAction* disp = Action("AViewBackgroundDisp");
    // Nothing loaded: switching it on shows nothing.
    disp->trigger();
    EXPECT_FALSE(Probe(w).ScPage->isBitmap);
    EXPECT_FALSE(disp->isChecked());

    // A GIF is offered and read.
    SaveBytes(Path("bg.gif"), TwoPixelGif());
    TFilePanel shown;
    ui.Panels.push_back(ChooseFile(Path("bg.gif"), &shown));
    Action("AViewBackgroundLoad")->trigger();
    EXPECT_EQ(shown.Title, "Load VORTEL Background Picture");
    EXPECT_EQ(shown.Filter, "All File|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.psd");
    EXPECT_EQ(BkgdFile, Path("bg.gif"));
    EXPECT_TRUE(Probe(w).ScPage->bkLoaded);
    EXPECT_TRUE(disp->isChecked());
    disp->trigger();
    EXPECT_FALSE(Probe(w).ScPage->isBitmap);
    EXPECT_FALSE(disp->isChecked());
    disp->trigger();
    EXPECT_TRUE(disp->isChecked());

    // A file that holds no picture is reported; the earlier picture and file stay.
    SaveBytes(Path("broken.png"), QByteArray("no picture"));
    ui.Panels.push_back(ChooseFile(Path("broken.png"), &shown));
    Action("AViewBackgroundLoad")->trigger();
    EXPECT_EQ(QDir(shown.Folder), QDir(files.path()));
    EXPECT_EQ(shown.FileName, "bg.gif");
    EXPECT_EQ(ui.Messages, QStringList({"\"broken.png\" holds no picture that can be read."}));
    EXPECT_EQ(BkgdFile, Path("bg.gif"));
    EXPECT_TRUE(Probe(w).ScPage->isBitmap);
}

// A sound picture too large to read is told as such, as a texture (by its full name, as every texture message) and as
// a background (by its name), and changes nothing.
TEST_F(TextureCommands, APictureTooLargeToReadIsToldAsSuch) {
    TMainFrm& w = *window;
    QImage picture(600, 600, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(picture.save(Path("large.png")));
    const AllocationLimit limit(1);  // 512 x 512 pixels
    const QImage texture = TxBaseBmp.Image();
    ui.Panels.push_back(ChooseFile(Path("large.png")));
    Action("ATextureLoad")->trigger();
    EXPECT_EQ(ui.Messages, QStringList({'"' + Path("large.png") + "\" is too large to read (600 x 600)."}));
    EXPECT_TRUE(TxBaseBmp.Image() == texture);
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    ui.Messages.clear();
    ui.Panels.push_back(ChooseFile(Path("large.png")));
    Action("AViewBackgroundLoad")->trigger();
    EXPECT_EQ(ui.Messages, QStringList({"\"large.png\" is too large to read (600 x 600)."}));
    EXPECT_FALSE(Probe(w).ScPage->bkLoaded);
    EXPECT_TRUE(BkgdFile.isEmpty());
}

// A picture cut short, which the platform's codecs would hand back whole with its missing rows made up, holds no
// picture: as a texture or as a background it is reported by name and changes nothing.
TEST_F(TextureCommands, ADamagedPictureIsNoTextureAndNoBackground) {
    TMainFrm& w = *window;
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    for (const char* name : {"cut.bmp", "cut.jpg"}) ASSERT_TRUE(picture.save(Path(name)));
    const QByteArray bmp = Bytes(Path("cut.bmp")), jpeg = Bytes(Path("cut.jpg"));
    SaveBytes(Path("cut.bmp"), bmp.left(bmp.size() / 2));
    SaveBytes(Path("cut.jpg"), jpeg.left(jpeg.size() * 9 / 10));
    for (const char* name : {"cut.bmp", "cut.jpg"}) {
        SCOPED_TRACE(name);
        const QImage texture = TxBaseBmp.Image();
        ui.Messages.clear();
        ui.Panels.push_back(ChooseFile(Path(name)));
        Action("ATextureLoad")->trigger();
        ASSERT_EQ(ui.Messages.size(), 1);
        EXPECT_TRUE(ui.Messages[0].contains(name)) << ui.Messages[0].toStdString();
        EXPECT_TRUE(TxBaseBmp.Image() == texture);
        EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");

        ui.Messages.clear();
        ui.Panels.push_back(ChooseFile(Path(name)));
        Action("AViewBackgroundLoad")->trigger();
        EXPECT_EQ(ui.Messages, QStringList({u'"' + QString::fromLatin1(name) + "\" holds no picture that can be read."}));
        EXPECT_FALSE(Probe(w).ScPage->bkLoaded);
        EXPECT_TRUE(BkgdFile.isEmpty());
    }
}
