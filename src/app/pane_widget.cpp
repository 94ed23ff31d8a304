#include "app/pane_widget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPainter>
#include <QWheelEvent>

#include "platform/bitmap.h"
#include "platform/numbers.h"

namespace {

TPaneMouse FromEvent(const QMouseEvent* event, bool isMove) {
    TPaneMouse m;
    m.Button = isMove ? Qt::NoButton : event->button();
    m.Buttons = event->buttons();
    m.Keys = event->modifiers();
    m.X = float(event->position().x());
    m.Y = float(event->position().y());
    const QPointF global = event->globalPosition();
    m.Global = QPoint(Round(global.x()), Round(global.y()));
    return m;
}

}  // namespace

TPaneWidget::TPaneWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // moves without a button move the cursor and show the coordinates
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

void TPaneWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void TPaneWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TPaneWidget::dropEvent(QDropEvent* event) {
    QStringList files;
    const QMimeData* data = event->mimeData();
    if (data != nullptr && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) {
                files.clear();
                break;
            }
            files << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    if (OnDrop) OnDrop(files);
}

void TPaneWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (picture_ != nullptr && !picture_->IsEmpty()) p.drawImage(0, 0, picture_->Image());
}

void TPaneWidget::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(FromEvent(event, false));
}

void TPaneWidget::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(FromEvent(event, true));
}

void TPaneWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(FromEvent(event, false));
}

void TPaneWidget::wheelEvent(QWheelEvent* event) {
    if (OnWheel) OnWheel(event->angleDelta().y());
}

void TPaneWidget::enterEvent(QEnterEvent* /*event*/) {
    if (OnEnter) OnEnter();
}

void TPaneWidget::leaveEvent(QEvent* /*event*/) {
    if (OnLeave) OnLeave();
}

void TPaneWidget::resizeEvent(QResizeEvent* /*event*/) {
    if (OnResized) OnResized();
}
