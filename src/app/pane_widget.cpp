/*
 * Translates Qt events into the program's own input values and hands them to callbacks that the
 * main window installs on the pane. Mouse events go through FromEvent, which fills a TPaneMouse
 * using the three translation functions. Wheel, enter, leave, resize, drop and window blocked or
 * deactivated events call their callbacks directly. Each callback is skipped when it is unset.
 * Painting fills the background, draws the borrowed picture at the top left, and can add a focus
 * frame on top.
 */
#include "app/pane_widget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "platform/platform_utils.h"

namespace vortel {

TKey KeyFromQt(int key) {
    // Key 0 maps to kKeyNone, and any key not listed here maps to kKeyOther.
    switch (key) {
    case 0: return kKeyNone;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Plus: return kKeyPlus;
    case Qt::Key_Equal: return kKeyEqual;
    case Qt::Key_Minus: return kKeyMinus;
    case Qt::Key_Space: return kKeySpace;
    default: return kKeyOther;
    }
}

TModifiers ModifiersFromQt(Qt::KeyboardModifiers keys) {
    TModifiers m = kNoModifier;
    if (keys.testFlag(Qt::ShiftModifier)) m = m | kShiftModifier;
    if (keys.testFlag(Qt::AltModifier)) m = m | kAltModifier;
    if (FMXssCtrl(keys)) m = m | kCommandModifier;
    return m;
}

TMouseButtons ButtonsFromQt(Qt::MouseButtons buttons) {
    TMouseButtons b = kNoButton;
    if (buttons.testFlag(Qt::LeftButton)) b = b | kLeftButton;
    if (buttons.testFlag(Qt::RightButton)) b = b | kRightButton;
    if (buttons.testFlag(Qt::MiddleButton)) b = b | kMiddleButton;
    return b;
}

namespace {

TPaneMouse FromEvent(const QMouseEvent* event, bool isMove) {
    TPaneMouse m;
    // A move reports no changed button. A press or release reports the button that changed, while
    // Buttons holds every button still down after the event.
    m.Button = isMove ? kNoButton : ButtonsFromQt(event->button());
    m.Buttons = ButtonsFromQt(event->buttons());
    m.Keys = ModifiersFromQt(event->modifiers());
    m.X = float(event->position().x());
    m.Y = float(event->position().y());
    const QPointF global = event->globalPosition();
    // The screen position is rounded to whole pixels with Round.
    m.Global = QPoint(Round(global.x()), Round(global.y()));
    return m;
}

}  // namespace

TPaneWidget::TPaneWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // moves without a button move the cursor and show the coordinates
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pane never takes keyboard focus on a click; the focus frame is drawn only when
    // SetFocusFrame asks for it.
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
            // The drop is all or nothing: one non-local URL empties the list. For example, two
            // local files plus a web link give an empty list.
            if (!url.isLocalFile()) {
                files.clear();
                break;
            }
            files << url.toLocalFile();
        }
    }
    // The drop is accepted and OnDrop is called even when the list is empty.
    event->acceptProposedAction();
    if (OnDrop) OnDrop(files);
}

bool TPaneWidget::event(QEvent* event) {
    // Both reach the pane from its window: a modal window took the input, or another window took the focus.
    if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate) && OnMouseLost)
        OnMouseLost();
    // The event still goes to QWidget::event, so normal handling continues after the callback.
    return QWidget::event(event);
}

void TPaneWidget::SetFocusFrame(bool shown) {
    // An unchanged value skips the repaint.
    if (focusFrame_ == shown) return;
    focusFrame_ = shown;
    update();
}

void TPaneWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // With a null or empty picture, only the background fill shows.
    if (picture_ != nullptr && !picture_->IsEmpty()) p.drawImage(0, 0, picture_->Image());
    if (focusFrame_) {
        // A line of the highlight colour along the edge: the picture stays as the editor drew it.
        p.setPen(QPen(palette().highlight().color(), 2));
        p.setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on a rectangle inset by 1, so the whole line lies inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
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
    // Only the vertical turn is passed on; one notch of a common wheel is 120 eighths of a degree.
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

}  // namespace vortel
