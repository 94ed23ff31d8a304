// Routing of the main window's input: the pane's mouse and wheel, released keys, the preview's drag and wheel, and
// the controls of the panels. Every handler runs at the exception boundary (Safe).

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>

#include "app/main_window.h"
#include "engine/settings_values.h"
#include "imaging/cursors.h"

void TMainFrm::ConnectEvents() {
    Image1->OnMouseDown = [this](const TPaneMouse& m) { Safe([&] { Image1MouseDown(m); }); };
    Image1->OnMouseMove = [this](const TPaneMouse& m) { Safe([&] { Image1MouseMove(m); }); };
    Image1->OnMouseUp = [this](const TPaneMouse& m) { Safe([&] { Image1MouseUp(m); }); };
    Image1->OnWheel = [this](int delta) { Safe([&] { Image1MouseWheel(delta); }); };
    Image1->OnEnter = [this] { Safe([&] { Image1MouseEnter(); }); };
    Image1->OnLeave = [this] { Safe([&] { Image1MouseLeave(); }); };
    Viewport3D1->OnMouseDown = [this](float x, float y) { Safe([&] { Viewport3D1MouseDown(x, y); }); };
    Viewport3D1->OnMouseMove = [this](Qt::MouseButtons b, float x, float y) {
        Safe([&] { Viewport3D1MouseMove(b, x, y); });
    };
    Viewport3D1->OnWheel = [this](int delta) { Safe([&] { Viewport3D1MouseWheel(delta); }); };

    connect(CbEv, &QComboBox::currentIndexChanged, this, [this] { Safe([this] { CbEvChange(); }); });
    connect(CbRgMode, &QComboBox::currentIndexChanged, this, [this] { Safe([this] { CbRgModeChange(); }); });
    connect(SbRgModeUpdate, &QToolButton::clicked, this, [this] { Safe([this] { SbRgModeUpdateClick(); }); });
    for (QDoubleSpinBox* box : {SpinBoxX, SpinBoxY, SpinBoxZ}) {
        const int tag = box->property("Tag").toInt();
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, tag] { Safe([this, tag] { SpinBoxXChange(tag); }); });
    }
    connect(CBCubeDisp, &QCheckBox::toggled, this, [this] { Safe([this] { CBCubeDispChange(); }); });
    connect(CBPanelDisp, &QCheckBox::toggled, this, [this] { Safe([this] { CBPanelDispChange(); }); });
    connect(CBisSurface, &QCheckBox::toggled, this, [this] { Safe([this] { CBisSurfaceChange(); }); });
    connect(CBisDispGlorinLine, &QCheckBox::toggled, this,
            [this] { Safe([this] { CBisDispGlorinLineChange(); }); });
    connect(ScrollBarW1, &QScrollBar::valueChanged, this, [this] { Safe([this] { ScrollBarW1Change1(); }); });
    connect(ScrollBarH1, &QScrollBar::valueChanged, this, [this] { Safe([this] { ScrollBarH1Change1(); }); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Safe([this] { Splitter1MouseUp(); }); });
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { Safe([this] { ActionsUpdate(); }); });
}

// ---- actions ----

QAction* TMainFrm::NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut, int tag,
                             std::function<void(QAction*)> execute, std::function<void(QAction*)> update) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setData(tag);
    addAction(action);  // its shortcut works whether or not a menu shows it
    connect(action, &QAction::triggered, this, [this, action, execute = std::move(execute)] {
        Safe([&] {
            if (execute) execute(action);
        });
    });
    ActionList1.push_back({action, std::move(update)});
    return action;
}

void TMainFrm::ActionsUpdate() {
    for (const TActionEntry& e : ActionList1)
        if (e.Update) e.Update(e.Action);
}

// ---- the editing pane ----

void TMainFrm::Image1MouseDown(const TPaneMouse& m) {
    if (isFirst) return;
    if (m.Button != Qt::LeftButton) PopupMenu1->popup(m.Global);
}

void TMainFrm::Image1MouseMove(const TPaneMouse& m) { Q_UNUSED(m); }

void TMainFrm::Image1MouseUp(const TPaneMouse& m) {
    Q_UNUSED(m);
    if (isFirst) return;
    Layout3->setFocus();
}

void TMainFrm::Image1MouseWheel(int delta) {
    Q_UNUSED(delta);
    if (isFirst) return;
    isWhPaint = 2;
}

void TMainFrm::Image1MouseEnter() {}

void TMainFrm::Image1MouseLeave() {}

void TMainFrm::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    Q_UNUSED(key);
    Q_UNUSED(shift);
    if (isFirst) return;
    // Keys typed into a size box are the box's.
    if (qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget()) != nullptr) return;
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
    default: return;
    }
    Layout3->setFocus();
}

void TMainFrm::CbRgModeChange() { EPageDisp1(true); }

void TMainFrm::SbRgModeUpdateClick() { Layout3->setFocus(); }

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
    Layout3->setFocus();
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
