#include "app/dialog_placement.h"

#include <QWidget>

#include "app/main_window.h"
#include "platform/numbers.h"

void CentreOnMainWindow(QWidget& dialog) {
    dialog.adjustSize();
    if (MainFrm == nullptr) return;
    const QRect m = MainFrm->geometry();
    dialog.move(Trunc(m.left() + (m.width() - dialog.width()) / 2.0),
                Trunc(m.top() + (m.height() - dialog.height()) / 2.0));
}
