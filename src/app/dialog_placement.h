#pragma once

#include <QWidget>

#include "platform/numbers.h"

// Centres a dialog on its owner window (the main window): left and top by Trunc of the floating-point middle.
inline void CentreOn(QWidget& dialog, const QWidget* owner) {
    if (owner == nullptr) return;
    const QRect m = owner->geometry();
    dialog.move(Trunc(m.left() + (m.width() - dialog.width()) / 2.0),
                Trunc(m.top() + (m.height() - dialog.height()) / 2.0));
}
