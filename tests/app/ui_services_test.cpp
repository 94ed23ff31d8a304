// The platform's own message boxes, read while they are shown and closed at once by a zero-delay timer.

#include <unistd.h>

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "app_fixture.h"
#include "platform/textfile.h"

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
        if (root) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        const auto asBefore = qScopeGuard([root] {
            if (root) {
                EXPECT_EQ(seteuid(0), 0);
            }
        });
        if (!QFileInfo::exists(dir.filePath("m.xml"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
        refused(4, "m.xml");
        refused(2, "m.obj");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"m.xml"});
}
