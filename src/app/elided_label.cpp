/*
 * Paints a label's text cut to its contents width and shows the whole text as a tooltip only when
 * it was cut.
 */
#include "app/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vortel {

QString TElidedLabel::ShownText() const {
    // Cutting uses the contents rectangle, so margins and frame reduce the room for the text.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool TElidedLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QLabel::event(event);
    // Only a cut text has more to tell.
    const QString shown = ShownText();
    // A tooltip event for a text that fits hides any tooltip; it is still handled here and not
    // passed to QLabel.
    if (shown != text())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    else
        QToolTip::hideText();
    return true;
}

}  // namespace vortel
