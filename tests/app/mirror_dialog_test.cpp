/*
 * Runs the mirror dialog once for each case, with one scripted answer queued in ui.Dialogs before
 * each Execute, so the dialog goes to that answer instead of waiting for the user. The answer
 * notes which widget has focus, then clicks a named button or sends Return or Escape, and its
 * result is what Execute returns. The test then checks the title, the focused and default button,
 * and that no message was shown.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/mirror_dialog.h"
#include "app_fixture.h"

using namespace vortel;

TEST_F(AppTest, TheMirrorDialogFocusesItsDefaultPlaneAndReturnsTheButtonPressed) {
    TMainFrm& w = Open();
    TMirrorDlg& dialog = *Probe(w).MirrorDlg;
    EXPECT_EQ(dialog.Label1->text(), "Please choose a symmetry plane.");
    struct Case {
        int focused;       // the button asked to be focused first
        const char* press; // the button pressed, or a key
        int result;
    };
    // A focused value of 5 lies outside 0..2, so no button should take focus or become default.
    const Case cases[] = {
        {1, "Button3", 2}, {0, "Button1", 0}, {2, "Escape", -1}, {1, "Return", 1}, {5, "Escape", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        QString focused;
        ui.Dialogs.push_back([&](QDialog& d) {
            // Focus is read before the press, since clicking or closing can move it.
            if (d.focusWidget() != nullptr) focused = d.focusWidget()->objectName();
            const QString press = QString::fromLatin1(c.press);
            if (press.startsWith(u'B')) {
                d.findChild<QPushButton*>(press)->click();
            } else {
                // The keys a modal dialog answers: Return presses the default button, Escape closes it.
                d.show();
                QTest::keyClick(&d, press == u"Return" ? Qt::Key_Return : Qt::Key_Escape);
            }
            return d.result();
        });
        EXPECT_EQ(dialog.Execute(QStringLiteral("Mirror 80-GG From 00-7G"), c.focused), c.result);
        EXPECT_EQ(dialog.windowTitle(), "Mirror 80-GG From 00-7G");
        if (c.focused >= 0 && c.focused <= 2)
            EXPECT_EQ(focused, QStringLiteral("Button%1").arg(c.focused + 1));
        else
            EXPECT_FALSE(focused.startsWith(QStringLiteral("Button")));
        // For focused 1, only Buttons[1] is default, which is why Return gives 1; for 5, none is.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(dialog.Buttons[k]->isDefault(), k == c.focused);
    }
    EXPECT_TRUE(ui.Messages.isEmpty());
}
