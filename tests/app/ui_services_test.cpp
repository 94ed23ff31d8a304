// The platform's own message boxes, read while they are shown and closed at once by a zero-delay timer.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "accessible_read.h"
#include "app_fixture.h"
#include "platform/textfile.h"
#include "support/acting_user.h"

using namespace vortel;

namespace {

struct TShownBox {
    bool Shown = false;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    Qt::TextFormat Format = Qt::AutoText;
};

class PlatformBoxes : public AppTest {
protected:
    // Runs `show` with the platform's services in place of the scripted ones and reads the box it opened.
    TShownBox Shown(const std::function<void()>& show) {
        TShownBox seen;
        QTimer::singleShot(0, [&seen] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) continue;
                seen = {true, box->text(), box->icon(), box->textFormat()};
                box->buttons().constFirst()->click();
            }
        });
        SetUi(nullptr);
        show();
        SetUi(&ui);
        return seen;
    }
};

// The user of the real save panel, answering every window it brings up: the panel with the next file to choose (or
// Cancel when there is none left), a message box with OK, a question with Yes. What the user met is kept in order:
// the panels with the name they show, the boxes' texts.
class PanelUser {
public:
    explicit PanelUser(QStringList choices) : choices_(std::move(choices)) {
        QObject::connect(&tick_, &QTimer::timeout, [this] { Answer(); });
        tick_.start(10);
    }
    QStringList Seen;

private:
    void Answer() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible() || box == handled_) continue;
            handled_ = box;
            Seen << box->text();
            box->button(box->button(QMessageBox::Yes) != nullptr ? QMessageBox::Yes : QMessageBox::Ok)->click();
            return;
        }
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (panel == nullptr || panel == handled_ || !panel->isVisible()) return;
        handled_ = panel;
        Seen << "panel at " + QFileInfo(panel->selectedFiles().value(0)).fileName();
        if (choices_.isEmpty()) {
            QMetaObject::invokeMethod(panel, "reject", Qt::QueuedConnection);
            return;
        }
        panel->selectFile(choices_.takeFirst());
        QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);  // as Save does, out of this tick
    }

    QStringList choices_;
    QPointer<QWidget> handled_;
    QTimer tick_;
};

// Scripted answers for the format chooser and the options, the platform's panel and boxes for the rest.
class RealPanels : public ScriptedUi {
public:
    bool SavePanel(TFilePanel& panel) override {
        SetUi(nullptr);
        const bool chosen = Ui().SavePanel(panel);
        SetUi(this);
        return chosen;
    }
};

}  // namespace

TEST_F(PlatformBoxes, MessagesShowTheirLineBreaksAndAWarningItsSign) {
    const QString warning = "View Level is not Near.\rPlease set View Level to Near.";
    TShownBox box = Shown([&] { Ui().Message(warning, TMsgKind::Warning); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Text, "View Level is not Near.\nPlease set View Level to Near.");
    EXPECT_EQ(box.Icon, QMessageBox::Warning);

    // Text that looks like markup shows as it is.
    box = Shown([] { Ui().Message("<b>m.dae</b> already exists.\r\nDone."); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Text, "<b>m.dae</b> already exists.\nDone.");
    EXPECT_EQ(box.Format, Qt::PlainText);
    EXPECT_EQ(box.Icon, QMessageBox::NoIcon);

    box = Shown([] { Ui().Question("A setup was updated.\r\nA reboot is required.", TMsgButtons::OkCancel, TMsgResult::Ok); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Text, "A setup was updated.\nA reboot is required.");
    EXPECT_EQ(box.Icon, QMessageBox::Question);
}

// The question before a file is replaced and the report of the files that were given numbered names are warnings:
// they show the warning sign (the question showed a question mark, the report none).
TEST_F(PlatformBoxes, TheReplaceQuestionAndTheRenameReportAreWarnings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveBytes(dir.filePath("m.tga"), "old");
    TShownBox box = Shown([&] { OverWriteDlg(dir.filePath("m.tga")); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Text, "m.tga already exists.\nDo you want to replace it?");
    EXPECT_EQ(box.Icon, QMessageBox::Warning);
    FileNameNewMsg = "File name was renamed to \"m_001.tga\".";
    box = Shown([] { FileNameNewDlg(); });
    ASSERT_TRUE(box.Shown);
    EXPECT_EQ(box.Text, "File name was renamed to \"m_001.tga\".");
    EXPECT_EQ(box.Icon, QMessageBox::Warning);
    EXPECT_TRUE(FileNameNewMsg.isEmpty());
}

// The save panel's own question (asked when the panel is to ask before replacing) comes after the check every save
// makes: a read-only file chosen is refused with the same message and no question, and the panel opens again at that
// name; a file that may be replaced is asked about, and Yes chooses it.
TEST_F(PlatformBoxes, TheSavePanelRefusesAReadOnlyFileBeforeItsQuestion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = dir.filePath("ro.obj"), writable = dir.filePath("rw.obj");
    SaveBytes(readOnly, "old");
    SaveBytes(writable, "old");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    PanelUser user({readOnly, writable});
    TFilePanel panel;
    panel.Title = "Save";
    panel.Folder = dir.path();
    panel.FileName = "new.obj";
    panel.Filter = "OBJ File|*.obj";
    SetUi(nullptr);
    const bool chosen = Ui().SavePanel(panel);
    SetUi(&ui);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(panel.FileName.toStdString(), writable.toStdString());
    EXPECT_EQ(user.Seen.join(" | ").toStdString(),
              ("panel at new.obj | Cannot create file \"" + readOnly +
               "\". It is read-only. | panel at ro.obj | rw.obj already exists.\nDo you want to replace it?")
                  .toStdString());
}


// The save panel's question about a file chosen comes after the save's look at every file it writes, and only the
// files it writes: an OBJ save onto m.obj whose m.mtl is read-only is refused before "m.obj already exists." (it was
// asked first), and the panel opens again; a Collada export of four levels to m.dae never asks about, nor refuses, an
// m.dae it does not write (a read-only one was refused). A file the user agreed to replace is asked about once, not
// again by the save (it was asked twice).
TEST_F(PlatformBoxes, TheSavePanelChecksEveryFileOfTheSaveBeforeItsOneQuestion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"m.obj", "m.mtl", "m.dae", "x.xml"}) SaveBytes(dir.filePath(name), "old");
    for (const char* name : {"m.mtl", "m.dae"})
        ASSERT_TRUE(QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::ReadGroup));
    TMainFrm& w = Open();
    {
        RealPanels real;
        real.Dialogs.push_back(ChooseFormat(2));
        PanelUser user({dir.filePath("m.obj")});
        SclpFile = dir.filePath("start.tga");  // where the panel starts
        Probe(w).AFileSave->trigger();
        EXPECT_EQ(user.Seen.join(" | ").toStdString(),
                  ("panel at start | Cannot create file \"" + dir.filePath("m.mtl") + "\". It is read-only. | panel at m.obj")
                      .toStdString());
    }
    SetUi(&ui);
    EXPECT_EQ(ReadFileBytes(dir.filePath("m.obj")), "old");

    {
        RealPanels real;
        real.Dialogs.push_back(ChooseFormat(5));
        real.Dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });  // the options: four levels
        PanelUser user({dir.filePath("m.dae")});
        SclpFile = dir.filePath("start.tga");
        Probe(w).AFileSave->trigger();
        EXPECT_EQ(user.Seen.join(" | ").toStdString(), "panel at start");
    }
    SetUi(&ui);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("m-high.dae")));
    EXPECT_EQ(ReadFileBytes(dir.filePath("m.dae")), "old");

    {
        RealPanels real;
        real.Dialogs.push_back(ChooseFormat(4));
        PanelUser user({dir.filePath("x.xml")});
        SclpFile = dir.filePath("start.tga");
        Probe(w).AFileSave->trigger();
        EXPECT_EQ(user.Seen.join(" | ").toStdString(),
                  "panel at start | x.xml already exists.\nDo you want to replace it?");
    }
    SetUi(&ui);
    EXPECT_NE(ReadFileBytes(dir.filePath("x.xml")), "old");

    // The texture save alike: one question, about the picture written.
    SaveBytes(dir.filePath("t.png"), "old");
    {
        RealPanels real;
        PanelUser user({dir.filePath("t.png")});
        TxtrFile = dir.filePath("start.png");
        w.findChild<QAction*>(QStringLiteral("ATextureSave"))->trigger();
        EXPECT_EQ(user.Seen.join(" | ").toStdString(),
                  "panel at start.png | t.png already exists.\nDo you want to replace it?");
    }
    SetUi(&ui);
    EXPECT_NE(ReadFileBytes(dir.filePath("t.png")), "old");
    EXPECT_TRUE(ui.Messages.isEmpty());
}

// A folder the user may not write is refused before any question, the panel's included, in one sentence naming the
// file as chosen: the XML save onto a file there (asked twice, then "Permission denied" without a full stop) and the
// OBJ save (which named its picture, m.png). Runs for any user: an ordinary user in a folder of its own made
// read-only, the superuser (who writes into any folder) as nobody in a folder of the superuser's.
TEST_F(PlatformBoxes, AFolderThatTakesNoFileIsRefusedBeforeAnyQuestion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveBytes(dir.filePath("m.xml"), "old");
    const bool root = geteuid() == 0;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), root ? readOnly | QFile::WriteOwner : readOnly));
    const auto back = qScopeGuard([&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    TMainFrm& w = Open();
    const auto refused = [&](int format, const QString& name) {
        {
            RealPanels real;
            real.Dialogs.push_back(ChooseFormat(format));
            PanelUser user({dir.filePath(name)});
            SclpFile = dir.filePath("start.tga");
            Probe(w).AFileSave->trigger();
            EXPECT_EQ(user.Seen.join(" | ").toStdString(),
                      ("panel at start | Cannot create file \"" + dir.filePath(name) +
                       "\". Its folder cannot be written to. | panel at " + name)
                          .toStdString());
        }
        SetUi(&ui);
        // Save Last (no panel) says the same.
        ui.Messages.clear();
        SclpFile = dir.filePath(name);
        Probe(w).StType = format;
        w.Safe([&] { w.AFileSaveLastExecute(); });
        EXPECT_EQ(ui.Messages,
                  QStringList{"Cannot create file \"" + dir.filePath(name) + "\". Its folder cannot be written to."});
        EXPECT_TRUE(ui.Questions.isEmpty());
    };
    {
        const ActingAsNobody user;
        if (!ActingAsNobody::Reaches(dir.filePath("m.xml"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
        refused(4, "m.xml");
        refused(2, "m.obj");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"m.xml"});
}

// Another user's file in a shared folder (the sticky bit, mode 1777, as /tmp), though anyone may write it, is refused
// before any question in one sentence saying why: by the save panel, which then opens again, and by Save Last (the
// question came first, then "Operation not permitted", and each try left a hidden second name of that file behind).
// Needs the superuser, who alone can make a file of another user, acting as nobody.
TEST_F(PlatformBoxes, AnotherUsersFileInASharedFolderIsRefusedBeforeAnyQuestion) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only the superuser can make";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveBytes(dir.filePath("p.xml"), "theirs");
    const QByteArray file = QFile::encodeName(dir.filePath("p.xml"));
    ASSERT_EQ(::chown(file.constData(), 1, 1), 0);  // a user of the system's own, neither the superuser nor nobody
    ASSERT_EQ(::chmod(file.constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    TMainFrm& w = Open();
    const QString refusal = "Cannot create file \"" + dir.filePath("p.xml") +
                            "\". It belongs to another user, and its folder lets only the file's owner replace it.";
    {
        const ActingAsNobody user;
        if (!ActingAsNobody::Reaches(dir.path())) GTEST_SKIP() << "nobody cannot reach the temporary folder";
        {
            RealPanels real;
            real.Dialogs.push_back(ChooseFormat(4));
            PanelUser panel({dir.filePath("p.xml")});
            SclpFile = dir.filePath("start.tga");
            Probe(w).AFileSave->trigger();
            EXPECT_EQ(panel.Seen.join(" | ").toStdString(),
                      ("panel at start | " + refusal + " | panel at p.xml").toStdString());
        }
        SetUi(&ui);
        ui.Messages.clear();
        SclpFile = dir.filePath("p.xml");
        Probe(w).StType = 4;
        w.Safe([&] { w.AFileSaveLastExecute(); });
        EXPECT_EQ(ui.Messages, QStringList{refusal});
        EXPECT_TRUE(ui.Questions.isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"p.xml"});
    EXPECT_EQ(ReadFileBytes(dir.filePath("p.xml")), "theirs");
}

// Through the real save panel, the one question names the files the save writes, and only those: a split sculpt map
// chosen as "m.tga", a file that is there but that the save does not write, is not asked about by the panel (it was,
// and then its pieces were replaced unasked); the save asks about its pieces after the panel. An OBJ chosen as "m.obj"
// beside its library is asked about once, by the panel, naming both. A link into a folder that does not exist, and a
// name too long for the files a Collada export writes, are refused while the panel is open, which opens again (the
// link was refused after the panel had closed; the name failed after the options).
TEST_F(PlatformBoxes, TheSavePanelAsksAboutTheFilesTheSaveWritesAndRefusesBeforeItCloses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"m.tga", "m-01.tga", "m.obj", "m.mtl"}) SaveBytes(dir.filePath(name), "old");
    ASSERT_TRUE(QFile::link("gone/f.xml", dir.filePath("lost.xml")));
    const QString tooLong = QString(FolderNameMax(dir.path()) - 4, u'n') + ".dae";
    TMainFrm& w = Open();
    w.StInit(SCTYPE_SPHERE, 65, 33);  // a sculpt map in two pieces
    const struct {
        int format;
        QString chosen;
        QString seen;  // by the user, after the panel at start
        QString asked;  // by the save, after the panel
    } cases[] = {
        {1, "m.tga", "", "m-01.tga already exists.\r\nDo you want to replace it?"},
        {2, "m.obj", " | m.obj and 1 more file already exist.\nm.obj, m.mtl\nDo you want to replace them?", ""},
        {4, "lost.xml",
         " | Cannot create file \"" + dir.filePath("lost.xml") + "\". It leads into the folder \"" +
             dir.filePath("gone") + "\", which does not exist. | panel at lost.xml",
         ""},
        {5, tooLong,
         QStringLiteral(" | Cannot create file \"%1\". Its name is too long for the files this save writes (at most %2 "
                        "bytes). | panel at %3")
             .arg(dir.filePath(tooLong))
             .arg(tooLong.size() - 8)
             .arg(tooLong),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        {
            RealPanels real;
            real.Dialogs.push_back(ChooseFormat(c.format));
            if (!c.asked.isEmpty()) real.Answers.push_back(TMsgResult::Yes);
            PanelUser user({dir.filePath(c.chosen)});  // then Cancel, when the panel opens again
            SclpFile = dir.filePath("start.tga");
            Probe(w).AFileSave->trigger();
            EXPECT_EQ(user.Seen.join(" | ").toStdString(), ("panel at start" + c.seen).toStdString());
            EXPECT_EQ(real.Questions, c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
            EXPECT_TRUE(real.Dialogs.empty());
        }
        SetUi(&ui);
    }
    EXPECT_EQ(ReadFileBytes(dir.filePath("m.tga")), "old");
    for (const char* name : {"m-01.tga", "m.obj", "m.mtl"}) EXPECT_NE(ReadFileBytes(dir.filePath(name)), "old") << name;
    EXPECT_TRUE(ui.Messages.isEmpty());
}

// A screen reader reads the save panel's lists by their labels and their entries: the label as the name and the
// labelled-by relation, the entry as the text and the list's selected item (they were named by their entries alone:
// the folder and the format).
TEST_F(PlatformBoxes, TheSavePanelsListsAreReadByTheirLabelsAndTheirEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> read;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible()) return;
        tick.stop();
        for (const char* list : {"lookInCombo", "fileTypeCombo"})
            read.push_back(ListRead(panel->findChild<QComboBox*>(list)));
        QMetaObject::invokeMethod(panel, "reject", Qt::QueuedConnection);
    });
    tick.start(10);
    TFilePanel panel;
    panel.Title = "Save";
    panel.Folder = dir.path();
    panel.FileName = "m.obj";
    panel.Filter = "XML File|*.xml|OBJ File|*.obj";
    panel.FilterIndex = 2;
    SetUi(nullptr);
    EXPECT_FALSE(Ui().SavePanel(panel));
    SetUi(&ui);
    const std::string folder = QDir::toNativeSeparators(dir.path()).toStdString();
    EXPECT_EQ(read, std::vector<std::string>({"Look in | Look in: | " + folder + " | " + folder,
                                              "Files of type | Files of type: | OBJ File (*.obj) | OBJ File (*.obj)"}));
}
