// Routing of the main window's input: the pane's mouse and wheel, released keys, the preview's drag and wheel, and
// the controls of the panels. Every handler runs at the exception boundary (Safe).

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>

#include "app/guard.h"
#include "app/main_window.h"
#include "app/ui_services.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "platform/cursors.h"
#include "platform/numbers.h"
#include "platform/platform_utils.h"

namespace vortel {

namespace {

TShiftState ShiftOf(const TPaneMouse& m) { return TShiftState{m.Keys, m.Buttons}; }

// A menu opened from the keyboard starts with its first command active, so that Enter and the arrow keys go on from
// there as in every desktop's menus. The menu's own Down key does it: a submenu is marked, not opened (as
// QMenu::setActiveAction would open it).
void FirstCommandActive(QMenu* menu) {
    if (!menu->isVisible() || menu->activeAction() != nullptr) return;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
}

}  // namespace

void TMainFrm::ConnectEvents() {
    Image1->OnMouseDown = [this](const TPaneMouse& m) { Safe([&] { Image1MouseDown(m); }); };
    Image1->OnMouseMove = [this](const TPaneMouse& m) { Safe([&] { Image1MouseMove(m); }); };
    Image1->OnMouseUp = [this](const TPaneMouse& m) { Safe([&] { Image1MouseUp(m); }); };
    Image1->OnWheel = [this](int delta) { Safe([&] { Image1MouseWheel(delta); }); };
    Image1->OnEnter = [this] { Safe([&] { Image1MouseEnter(); }); };
    Image1->OnLeave = [this] { Safe([&] { Image1MouseLeave(); }); };
    Image1->OnMouseLost = [this] { Safe([this] { GestureEnd(); }); };
    Image1->OnDrop = [this](const QStringList& files) {
        Safe([this] { GestureEnd(); });
        Safe([&] { Layout3DragDrop(files); }, TOnFault::KeepSculpt);
        Guarded([this] { ActionsUpdate(); });
    };
    Viewport3D1->OnMouseDown = [this](float x, float y) { Safe([&] { Viewport3D1MouseDown(x, y); }); };
    Viewport3D1->OnMouseMove = [this](Qt::MouseButtons b, float x, float y) {
        Safe([&] { Viewport3D1MouseMove(b, x, y); });
    };
    Viewport3D1->OnWheel = [this](int delta) { Safe([&] { Viewport3D1MouseWheel(delta); }); };
    // A raised counter tells the overlay the model's texture is not what it handed over last: it goes over whole.
    Viewport3D1->OnTextureWanted = [this] {
        Safe([this] {
            ++Mesh1.TextureVersion;
            TextureUpdate(Mesh1);
        });
    };

    connect(CbEv, &QComboBox::currentIndexChanged, this, [this] { Safe([this] { CbEvChange(); }); });
    connect(CbRgMode, &QComboBox::currentIndexChanged, this, [this] { Safe([this] { CbRgModeChange(); }); });
    connect(SbRgModeUpdate, &QToolButton::clicked, this, [this] { Safe([this] { SbRgModeUpdateClick(); }); });
    for (QDoubleSpinBox* box : {SpinBoxX, SpinBoxY, SpinBoxZ}) {
        const int tag = box->property("Tag").toInt();
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, tag] { Safe([this, tag] { SpinBoxXChange(tag); }); });
        // Enter gives the keys back to the pane, also when the value stays (the box then says nothing of a change);
        // leaving the box (Tab, a click elsewhere) ends typing too, and the keys stay where they went.
        connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] {
            if (box->hasFocus()) Layout3->setFocus();
        });
        // Who changed the value: a click on the arrows or the wheel, or a key.
        box->installEventFilter(this);
    }
    connect(CBCubeDisp, &QCheckBox::toggled, this, [this] { Safe([this] { CBCubeDispChange(); }); });
    connect(CBPanelDisp, &QCheckBox::toggled, this, [this] { Safe([this] { CBPanelDispChange(); }); });
    connect(CBisSurface, &QCheckBox::toggled, this, [this] { Safe([this] { CBisSurfaceChange(); }); });
    connect(CBisDispGlorinLine, &QCheckBox::toggled, this,
            [this] { Safe([this] { CBisDispGlorinLineChange(); }); });
    connect(ScrollBarW1, &QScrollBar::valueChanged, this, [this] { Safe([this] { ScrollBarW1Change1(); }); });
    connect(ScrollBarH1, &QScrollBar::valueChanged, this, [this] { Safe([this] { ScrollBarH1Change1(); }); });
    // The pane is redrawn at its new size when the splitter is let go; while the splitter or the window moves, the
    // next idle pass redraws it once.
    Splitter1->handle(1)->installEventFilter(this);
    Image1->OnResized = [this] {
        Safe([this] {
            if (!isFirst && isWhPaint != 3) isWhPaint = 2;
        });
    };
    // A menu takes the mouse: a gesture still open is committed first, so the menu shows its step (Undo enabled).
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] {
            Safe([this] { GestureEnd(); });
            Safe([this] { ActionsUpdate(); });
        });

    // The menus from the keyboard, whatever has the focus: F10 opens the first menu (Qt's menu bar has no key of its
    // own for it). With the pane focused, Shift+F10 or the Menu key opens the pane's pop-up menu at its centre.
    new QShortcut(QKeySequence(Qt::Key_F10), this, [this] {
        Safe([this] {
            MenuBar2->setActiveAction(MFile->menuAction());
            FirstCommandActive(MFile);
        });
    });
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)})
        new QShortcut(keys, Layout3, [this] {
            Safe([this] {
                PopupMenu1->popup(Image1->mapToGlobal(Image1->rect().center()));
                FirstCommandActive(PopupMenu1);
            });
        }, Qt::WidgetShortcut);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpinBoxX || watched == SpinBoxY || watched == SpinBoxZ) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: sizeByMouse_ = true; break;
        case QEvent::KeyPress: sizeByMouse_ = false; break;
        default: break;
        }
    }
    // Sent before a key press is matched against the shortcuts: a shortcut never waits for a menu to have been opened.
    if (event->type() == QEvent::ShortcutOverride && !destroyed_) Guarded([this] { ActionsUpdate(); });
    if (event->type() == QEvent::MouseButtonRelease && watched == Splitter1->handle(1))
        Safe([this] { Splitter1MouseUp(); });
    // The pane shows that it has the keys when the keyboard brought them there: Tab or Shift+Tab. A menu or another
    // window taking the focus for a while changes nothing; any other focus change, or a click, ends it.
    if (watched == Layout3 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Image1->SetFocusFrame(event->type() == QEvent::FocusIn &&
                                  (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason));
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- actions ----

QAction* TMainFrm::NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut, int tag,
                             std::function<void(QAction*)> execute, std::function<void(QAction*)> update,
                             TOnFault onFault) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setData(tag);
    addAction(action);  // its shortcut works whether or not a menu shows it
    connect(action, &QAction::triggered, this, [this, action, onFault, execute = std::move(execute)] {
        // A command never runs under an open gesture: a dialog it opens would take the gesture's release.
        Safe([this] { GestureEnd(); });
        Safe(
            [&] {
                if (execute) execute(action);
            },
            onFault);
        // What the command changed shows in every menu and shortcut at once (Save Last after a save, for one).
        Guarded([this] { ActionsUpdate(); });
    });
    ActionList1.push_back({action, std::move(update)});
    return action;
}

void TMainFrm::ActionsUpdate() {
    for (const TActionEntry& e : ActionList1)
        if (e.Update) e.Update(e.Action);
}

// ---- the editing pane ----

void TMainFrm::Commit() {
    CSBackup(TheSculpt);
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    isMesh = true;
    Image1Update();
    TxCtrlPBmpUpdate(TheSculpt);
    isTxPaint = true;
}

void TMainFrm::GestureEnd() {
    if (isFirst || EditPage == nullptr) return;
    if (EditPage->MouseLLost(TheSculpt, Pane())) Commit();
}

void TMainFrm::Image1MouseDown(const TPaneMouse& m) {
    Image1->SetFocusFrame(false);
    if (isFirst || EditPage == nullptr) return;
    // A drag whose release was lost ends here and is committed like any released one, before the press changes
    // anything (a press selects a point at once; the pop-up menu takes the mouse): one Undo then reverts that drag.
    GestureEnd();
    if (m.Button == kLeftButton)
        EditPage->MouseLDown(TheSculpt, Pane(), ShiftOf(m), m.X, m.Y);
    else
        PopupMenu1->popup(m.Global);
}

void TMainFrm::Image1MouseMove(const TPaneMouse& m) {
    // The drawn cursor is the pane's own cursor: the platform moves it.
    if (isFirst || EditPage == nullptr) return;
    const int r = EditPage->MouseMove(TheSculpt, Pane(), ShiftOf(m), m.X, m.Y);
    if (r == mrRepaint) {
        isWhPaint = 1;  // drawn once in the next idle pass, however many moves arrive before it
    } else if (r == mrCommit) {
        // The release of the gesture was lost (outside the window): it ends here as if released.
        Commit();
    }
    if (ScPage != nullptr) SBXY->setText(QString::fromStdString(ScPage->LBXYCaption(m.X, m.Y)));
}

void TMainFrm::Image1MouseUp(const TPaneMouse& m) {
    if (isFirst || EditPage == nullptr) return;
    if (EditPage->MouseLUp(TheSculpt, Pane(), ShiftOf(m), m.X, m.Y)) Commit();
    Layout3->setFocus();
}

void TMainFrm::Image1MouseWheel(int delta) {
    if (isFirst || EditPage == nullptr) return;
    const QPointF p = Image1->mapFromGlobal(GetMousePos());
    const double w = Image1->width(), h = Image1->height();
    int ix = 0, iy = 0;
    if (0 < p.x() && p.x() < w && 0 < p.y() && p.y() < h) {
        ix = Round(w / 2 - p.x());
        iy = Round(h / 2 - p.y());
    }
    EditPage->ZoomWheel(delta, ix, iy);
    isWhPaint = 2;
}

void TMainFrm::Image1MouseEnter() {}

void TMainFrm::Image1MouseLeave() {}

void TMainFrm::FormKeyUp(TKey key, TModifiers shift) {
    if (isFirst || EditPage == nullptr) return;
    // The pane's keys are the pane's: a key released in a size box, a combo box, a check box or the menu bar is theirs
    // (an arrow key there would nudge the selection too).
    if (focusWidget() != nullptr && focusWidget() != Layout3) return;
    // A key that nudges or zooms ends a gesture still open first: the drag maps from the state its press started from.
    if (key != kKeyNone && key != kKeyOther && key != kKeySpace) GestureEnd();
    TKey released = key;
    const int r = EditPage->KeyLUp(TheSculpt, released, TShiftState{shift, ButtonsFromQt(QApplication::mouseButtons())});
    if (r == 0) return;
    if (r == 1)
        isWhPaint = 2;
    else
        UpdateAll();
    Layout3->setFocus();
}

// ---- the 3-D preview ----

void TMainFrm::Viewport3D1MouseDown(float x, float y) {
    mxy = QPointF(x, y);
    dPos3D.x = Viewport3D1->Scene().DummyXAngle;
    dPos3D.y = Viewport3D1->Scene().DummyYAngle;
}

void TMainFrm::Viewport3D1MouseMove(Qt::MouseButtons buttons, float x, float y) {
    if (!buttons.testFlag(Qt::LeftButton)) return;
    TPreviewScene& scene = Viewport3D1->Scene();
    scene.DummyXAngle = dPos3D.x - (y - float(mxy.y()));
    scene.DummyYAngle = dPos3D.y + (x - float(mxy.x()));
    Viewport3D1->Redraw();
}

void TMainFrm::Viewport3D1MouseWheel(int delta) {
    // A turn without vertical movement (a sideways scroll) is no turn of the wheel.
    if (delta == 0) return;
    TPreviewScene& scene = Viewport3D1->Scene();
    scene.CameraZ = CameraWheelZ(scene.CameraZ, delta);
    Viewport3D1->Redraw();
}

// ---- the edit panel ----

void TMainFrm::CbEvChange() {
    switch (CbEv->currentIndex()) {
    case 0: EditLevel = 1; break;
    case 1: EditLevel = 2; break;
    case 2: EditLevel = 4; break;
    default: break;
    }
    // The keys go back to the pane, but for a change made with them in the box: they go on there.
    if (!CbEv->hasFocus()) Layout3->setFocus();
}

void TMainFrm::CbRgModeChange() {
    if (EditPage != nullptr && CbRgMode->currentIndex() >= 0) EditPage->RgModeSet(CbRgMode->currentIndex());
    EPageDisp1(true);
}

void TMainFrm::SbRgModeUpdateClick() {
    if (EditPage == nullptr || EditPage->RgMode == 0 || ScPage == nullptr) return;
    ScPage->RgUpdate(TheSculpt);
    CSBackup(TheSculpt);
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    isMesh = true;
    Image1Update();
    Layout3->setFocus();
}

// ---- object size ----

void TMainFrm::SpinBoxXChange(int tag) {
    QDoubleSpinBox* box = tag == 0 ? SpinBoxX : tag == 1 ? SpinBoxY : SpinBoxZ;
    // A box holds its value rounded to its decimals: only a value the user changed is taken over.
    if (box->value() == shownSize_[tag]) return;
    ObjectSize[tag] = box->value();
    BEXYZSet();
    TrackBarXYZSet(false);
    // The clamped size is what counts; the box shows it.
    if (ObjectSize[tag] != box->value()) {
        const QSignalBlocker block(box);
        box->setValue(ObjectSize[tag]);
    }
    shownSize_[tag] = box->value();
    EPageDisp1(false);
    isMesh = true;
    isPanelPaint = true;
    // A change made with the mouse gives the keys to the pane. Keys typed into the box stay there: the step keys (Up,
    // Down, Page Up, Page Down) change the value at each press and keep the keys; Enter gives them back to the pane
    // (editingFinished).
    if (box->hasFocus() && sizeByMouse_) Layout3->setFocus();
}

void TMainFrm::TrackBarXYZSet(bool b) {
    if (b) {
        QDoubleSpinBox* boxes[3] = {SpinBoxX, SpinBoxY, SpinBoxZ};
        for (int k = 0; k < 3; ++k) {
            // Written from code: the change handler must not run (the editor may not be bound yet).
            const QSignalBlocker block(boxes[k]);
            boxes[k]->setValue(ObjectSize[k]);
            shownSize_[k] = boxes[k]->value();
        }
    }
    TPreviewScene& scene = Viewport3D1->Scene();
    for (int k = 0; k < 3; ++k) scene.CubeSize[k] = float(2 * ObjectSizeRatio[k]);
    Viewport3D1->Redraw();
}

// ---- check boxes and splitter ----

void TMainFrm::CBCubeDispChange() {
    CubeOfPreview = CBCubeDisp->isChecked();
    Viewport3D1->Scene().CubeVisible = CubeOfPreview;
    Viewport3D1->Redraw();
}

void TMainFrm::CBPanelDispChange() {
    GlorinBackground = CBPanelDisp->isChecked();
    isPanelPaint = true;
}

void TMainFrm::CBisSurfaceChange() {
    if (isFirst) return;
    GlorinSurface = CBisSurface->isChecked();
    Image1Update();
}

void TMainFrm::CBisDispGlorinLineChange() {
    if (isFirst) return;
    GlorinLine = CBisDispGlorinLine->isChecked();
    Image1Update();
}

void TMainFrm::Splitter1MouseUp() { Image1Update(); }

}  // namespace vortel
