// The platform's own message boxes, read while they are shown and closed at once by a zero-delay timer.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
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
    // Each window the panel brings up, as the user meets it: the panels with the name they show, the boxes' texts.
    QStringList seen;
    QPointer<QWidget> handled;
    int panels = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible() || box == handled) continue;
            handled = box;
            seen << box->text();
            box->button(box->button(QMessageBox::Yes) != nullptr ? QMessageBox::Yes : QMessageBox::Ok)->click();
            return;
        }
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (panel == nullptr || panel == handled || !panel->isVisible()) return;
        handled = panel;
        seen << "panel at " + QFileInfo(panel->selectedFiles().value(0)).fileName();
        if (++panels > 2) {
            QMetaObject::invokeMethod(panel, "reject", Qt::QueuedConnection);  // a panel that keeps coming back ends the test
            return;
        }
        panel->selectFile(panels == 1 ? readOnly : writable);
        QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);  // as Save does, out of this tick
    });
    user.start(10);
    TFilePanel panel;
    panel.Title = "Save";
    panel.Folder = dir.path();
    panel.FileName = "new.obj";
    panel.Filter = "OBJ File|*.obj";
    SetUi(nullptr);
    const bool chosen = Ui().SavePanel(panel);
    SetUi(&ui);
    user.stop();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(panel.FileName.toStdString(), writable.toStdString());
    EXPECT_EQ(seen.join(" | ").toStdString(),
              ("panel at new.obj | Cannot create file \"" + readOnly +
               "\". It is read-only. | panel at ro.obj | rw.obj already exists.\nDo you want to replace it?")
                  .toStdString());
}
