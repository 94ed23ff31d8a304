// The platform's own message boxes, read while they are shown and closed at once by a zero-delay timer.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app_fixture.h"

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
