#pragma once

// The 2-D editing pane control: shows the picture the editor draws and hands mouse, wheel, enter and leave on as
// plain events. It knows nothing of the editor; the main window routes the events.

#include <functional>

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include "platform/input.h"

namespace vortel {

class Bitmap;

// The window system's input values as the program's own: the pane and the main window translate every event with
// these before the editor sees it. Command is what FMXssCtrl accepts (the Control key of a Mac counts as none).
TKey KeyFromQt(int key);
TModifiers ModifiersFromQt(Qt::KeyboardModifiers keys);
TMouseButtons ButtonsFromQt(Qt::MouseButtons buttons);

// One mouse event of the pane, in pane pixels.
struct TPaneMouse {
    TMouseButtons Button = kNoButton;  // the button pressed or released; none for a move
    TMouseButtons Buttons = kNoButton; // the buttons held (after the event)
    TModifiers Keys = kNoModifier;
    float X = 0;
    float Y = 0;
    QPoint Global;                            // the same point on the screen
};

class TPaneWidget : public QWidget {
public:
    explicit TPaneWidget(QWidget* parent = nullptr);

    // The picture shown at the top left (not owned; may be null).
    void SetPicture(const Bitmap* picture) { picture_ = picture; }
    // A focus frame round the pane, for the keyboard's user: the pane has the keys.
    void SetFocusFrame(bool shown);
    bool FocusFrame() const { return focusFrame_; }

    std::function<void(const TPaneMouse&)> OnMouseDown;
    std::function<void(const TPaneMouse&)> OnMouseMove;
    std::function<void(const TPaneMouse&)> OnMouseUp;
    std::function<void(int delta)> OnWheel;  // the vertical wheel turn, in eighths of a degree
    std::function<void()> OnEnter;
    std::function<void()> OnLeave;
    std::function<void()> OnResized;
    // The pane can no longer get the release of a press: a modal window blocks it, or its window was deactivated.
    std::function<void()> OnMouseLost;
    // Files dropped on the pane (any drag is accepted); a drop that carries anything but local files gives none.
    std::function<void(const QStringList& files)> OnDrop;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const Bitmap* picture_ = nullptr;
    bool focusFrame_ = false;
};

}  // namespace vortel
