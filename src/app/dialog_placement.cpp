/*
 * Centres a dialog on the main window or on a given window after giving it its natural size.
 */
#include "app/dialog_placement.h"

#include <QWidget>

#include "app/main_window.h"
#include "platform/numbers.h"

namespace vortel {

void CentreOnMainWindow(QWidget& dialog) { CentreOn(dialog, MainFrm); }

void CentreOn(QWidget& dialog, const QWidget* owner) {
    dialog.adjustSize();
    if (owner == nullptr) return;
    const QRect m = owner->geometry();
    // Main window at left 100 and 800 wide, dialog 301 wide: 100 + 499 / 2 = 349.5, truncated.
    dialog.move(Trunc(m.left() + (m.width() - dialog.width()) / 2.0),
                Trunc(m.top() + (m.height() - dialog.height()) / 2.0));
}

}  // namespace vortel
