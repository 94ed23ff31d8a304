// The main window's life: creation, show, resize, close, the refresh routines and the idle pass.

#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>

#include "app/accessible.h"
#include "app/guard.h"
#include "app/mirror_dialog.h"
#include "app/ui_services.h"
#include "engine/grid_setup.h"
#include "engine/lathe_pane.h"
#include "engine/preview_mesh.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "fileio/settings.h"
#include "platform/cursors.h"
#include "platform/platform_utils.h"

namespace vortel {

TMainFrm* MainFrm = nullptr;

QString ScTypeCaption(TScType type) {
    switch (type) {
    case SCTYPE_SPHERE: return QStringLiteral("SculptType:SPHERE");
    case SCTYPE_TORUS: return QStringLiteral("SculptType:TORUS");
    case SCTYPE_PLANE: return QStringLiteral("SculptType:PLANE");
    case SCTYPE_CYLINDER: return QStringLiteral("SculptType:CYLINDER");
    }
    return QString();
}

TMainFrm::TMainFrm(const QStringList& args) {
    MainFrm = this;
    CreateLayout();
    CreateActions();
    ConnectEvents();
    FormCreate(args);
    CreateDialogs();
}

TMainFrm::~TMainFrm() {
    // Closing the window while it is taken apart deactivates it: the pane must not call into what is gone.
    Image1->OnMouseLost = nullptr;
    qApp->removeEventFilter(this);
    idleTimer_.stop();
    FMXCursorForm(nullptr);
    if (MainFrm == this) MainFrm = nullptr;
}

// ---- the boundary and the idle pass ----

void TMainFrm::Safe(const std::function<void()>& handler, TOnFault onFault) {
    if (!Guarded(handler) && onFault == TOnFault::RestoreSculpt) RecoverSculpt();
    IdleRequest();
}

void TMainFrm::RecoverSculpt() {
    // The handler may have left the grid half changed: go back to the state the undo ring holds as current.
    Guarded([this] {
        if (UBuf.b[UBuf.p0] == 0) return;
        RingStep([this] {
            SPCtrlStatePop(UBuf.d[UBuf.p0], TheSculpt);
            ARSet(TheSculpt);
            CSBackup(TheSculpt);
        });
    });
}

void TMainFrm::RingStep(const std::function<void()>& step) {
    const TScType type = TheSculpt.ScType;
    const int columns = TheSculpt.CPMaxI, rows = TheSculpt.CPMaxJ;
    step();
    // ARSet resized the texture pictures, which leaves them empty: black on the preview and in every later save.
    if (TheSculpt.CPMaxI != columns || TheSculpt.CPMaxJ != rows) TxInit();
    if (TheSculpt.ScType != type || TheSculpt.CPMaxI != columns || TheSculpt.CPMaxJ != rows) ScTypeDisp();
    isMesh = true;
    EPageDisp1(true);
}

// ---- unsaved work ----

void TMainFrm::SculptSavedSet() { SPCtrlStatePush(TheSculpt, savedSculpt_); }

bool TMainFrm::SculptChanged() const {
    TUbufState now;
    SPCtrlStatePush(TheSculpt, now, &savedSculpt_);
    const auto& a = now.GP;
    const auto& b = savedSculpt_.GP;
    const bool sameGroups = a == b || (a != nullptr && b != nullptr && *a == *b);
    return now.ScType != savedSculpt_.ScType || now.CPMaxI != savedSculpt_.CPMaxI ||
           now.CPMaxJ != savedSculpt_.CPMaxJ || now.CP != savedSculpt_.CP || now.RP != savedSculpt_.RP || !sameGroups;
}

bool TMainFrm::CloseQuery() {
    if (destroyed_ || !SculptChanged()) return true;
    const TMsgResult r =
        Ui().Question(QStringLiteral("The sculpt has changes that are not saved.\r\nDo you want to save them?"),
                      TMsgButtons::SaveDiscardCancel, TMsgResult::Yes);
    if (r == TMsgResult::No) return true;
    if (r != TMsgResult::Yes) return false;
    // Save Last when there is a last save, else the whole Save road. A save that was cancelled, declined or failed
    // keeps the window open.
    Safe([this] { StType >= 0 ? AFileSaveLastExecute() : AFileSaveExecute(); }, TOnFault::KeepSculpt);
    return !SculptChanged();
}

bool TMainFrm::IdlePending() const { return isMesh || isTxPaint || isWhPaint != 0 || isPanelPaint; }

void TMainFrm::IdleRequest() {
    // Only for pending work: a timer armed after every pass would spin the processor while the program waits.
    if (!isFirst && !destroyed_ && IdlePending() && !idleTimer_.isActive()) idleTimer_.start();
}

void TMainFrm::OnIdleHandler() {
    // Pending events run inside the pass; one of them may ask for another pass, which must not start inside this one.
    if (isFirst || inIdle_ || destroyed_) return;
    inIdle_ = true;
    Guarded([this] {
        if (isMesh || isTxPaint || isWhPaint != 0) QCoreApplication::processEvents();
        if (destroyed_) return;
        if (isMesh) {
            isMesh = false;
            CSToMesh(TheSculpt, Mesh1);
            Viewport3D1->Redraw();
        }
        if (isTxPaint) {
            isTxPaint = false;
            TextureUpdate(Mesh1);
            Viewport3D1->Redraw();
        }
        if (isPanelPaint) {
            isPanelPaint = false;
            Viewport3D1->Scene().PlaneVisible = GlorinBackground && CrPage == pGLORIN;
        }
        if (isWhPaint != 0) {
            const int what = isWhPaint;
            isWhPaint = 0;
            if (what == 1) {
                if (EditPage != nullptr) EditPage->MainDispMove(TheSculpt, Pane());
            } else if (what == 2) {
                Image1Update();
            } else if (what == 3) {
                UpdateAll();
            }
            ScrollBarUpdate();
        }
        ActionsUpdate();
    });
    inIdle_ = false;
    IdleRequest();
}

// ---- window events ----

void TMainFrm::FormCreate(const QStringList& args) {
    isFirst = true;
    isTxPaint = false;
    isWhPaint = 0;
    isMesh = false;
    isPanelPaint = true;
    StType = -1;
    isScrollBarChange = true;

    FMXCursorForm(Image1);
    FMXCursorSet(0);

    const QString settingsError = LoadReg();
    if (!settingsError.isEmpty()) Ui().Message(settingsError);
    DispSet();
    Viewport3D1->Scene().CubeVisible = CubeOfPreview;
    {
        const QSignalBlocker b1(CBCubeDisp), b2(CBPanelDisp);
        CBCubeDisp->setChecked(CubeOfPreview);
        CBPanelDisp->setChecked(GlorinBackground);
    }
    OpenDialog1Set();
    StInit(SCTYPE_SPHERE, 33, 33);
    EPageInit();
    if (!args.isEmpty() && QFileInfo::exists(args.front())) {
        // A file that gives no sculpt (a folder or a named pipe among them) is reported; the program starts with the
        // default sphere.
        const QString file = QFileInfo(args.front()).absoluteFilePath();
        bool read = false;
        if (Guarded([&] { read = StLoad(file); }) && read) SclpFile = file;
    }
    CrPageSet(SPage[0]);
    CSToMesh(TheSculpt, Mesh1);
    TextureUpdate(Mesh1);
    Viewport3D1->SetModel(&Mesh1);
    UBufInit(UBuf, TheSculpt);
    SculptSavedSet();
    ActionsUpdate();
    {
        const QSignalBlocker b1(CBisSurface), b2(CBisDispGlorinLine);
        CBisSurface->setChecked(GlorinSurface);
        CBisDispGlorinLine->setChecked(GlorinLine);
    }
    BEXYZSet();
    TrackBarXYZSet(true);
    ScrollBarSet();
    if (MaximizedWindow) setWindowState(windowState() | Qt::WindowMaximized);
    QList<QAction*> actions;
    for (const TActionEntry& e : ActionList1) actions << e.Action;
    FMXActionShortCut(actions);
    FMXKeyStateInstall();
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { OnIdleHandler(); });
    // Shortcuts look at the actions' states: those are brought up to date before every shortcut is looked up.
    qApp->installEventFilter(this);
}

void TMainFrm::FormShow() {
    if (isFirst) isFirst = false;
    Layout3->setFocus();
    FormResize();
}

void TMainFrm::FormResize() {
    if (isFirst) return;
    ScrollBarUpdate();
    isWhPaint = 3;
    const int w = width();
    Splitter1->setSizes({int(w / 3.0), w - int(w / 3.0) - Splitter1->handleWidth()});
}

void TMainFrm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    idleTimer_.stop();
    const QString error = SaveReg(isMaximized());
    if (!error.isEmpty()) Ui().Message(error);
}

void TMainFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    Safe([this] { FormShow(); });
}

void TMainFrm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Safe([this] { FormResize(); });
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    bool close = false;  // a question that failed keeps the window and the work
    Safe([this] { GestureEnd(); });  // the question and its save see the gesture committed
    Guarded([&] { close = CloseQuery(); });
    if (!close) {
        event->ignore();
        return;
    }
    Guarded([this] { FormDestroy(); });
    event->accept();
}

void TMainFrm::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    Safe([this, event] { FormKeyUp(KeyFromQt(event->key()), ModifiersFromQt(event->modifiers())); });
}

// ---- refresh routines ----

void TMainFrm::UpdateAll() {
    CSBackup(TheSculpt);
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    isMesh = true;
    EPageDisp1(true);
}

void TMainFrm::EPageDisp1(bool isRgSet) {
    if (ScPage != nullptr) {
        ScPage->Setup(TheSculpt);
        ScPage->RgSet(TheSculpt, isRgSet);
    }
    Image1Update();
    for (QToolButton* b : {spBtnGDn, spBtnGUp, spBtnGLk}) SetShown(*b, false);
    if (CrPage == pVORTEL || CrPage == pFLURMANTE || CrPage == pZOLT || CrPage == pZOLTTorus || CrPage == pHUNEV)
        GLDisp();
    const bool panel = CrPage != pDraw && CrPage != pBMP;
    for (QWidget* w : std::initializer_list<QWidget*>{CbEv, LbELv, SBXY, CbRgMode, LbRgMode}) w->setVisible(panel);
    const int rgMode = EditPage != nullptr ? EditPage->RgMode : 0;
    {
        // Written from code: the change handler would re-enter this routine.
        const QSignalBlocker block(CbRgMode);
        CbRgMode->setCurrentIndex(rgMode);
    }
    SetShown(*SbRgModeUpdate, rgMode != 0);
    CBLORSet();
    TxCtrlPBmpUpdate(TheSculpt);
    isTxPaint = true;
    isPanelPaint = true;
}

void TMainFrm::EPageInit() { VortelEditor->Init(TheSculpt); }

void TMainFrm::CrPageSet(TEPage page) {
    CrPage = page;
    if (page == pVORTEL) {
        EditPage = VortelEditor;
        ScPage = VortelEditor;
    }
}

TPaneImage& TMainFrm::Pane() {
    PaneImage.Width = float(Image1->width());
    PaneImage.Height = float(Image1->height());
    return PaneImage;
}

void TMainFrm::Image1Update() {
    if (EditPage == nullptr) return;
    EditPage->MainDisp(TheSculpt, Pane());
    EditPage->CrIJSet(TheSculpt.CPMaxI, TheSculpt.CPMaxJ);
    // The view may have moved (a reset, or the repaint's own clamp of the offsets): the thumbs follow at once.
    ScrollBarUpdate();
}

void TMainFrm::DispSet() { VortelEditor->DispSet(); }

void TMainFrm::CBLORSet() {
    const QSignalBlocker block(CbEv);
    if (EditLevel == 1)
        CbEv->setCurrentIndex(0);
    else if (EditLevel == 2)
        CbEv->setCurrentIndex(1);
    else if (EditLevel == 4)
        CbEv->setCurrentIndex(2);
}

void TMainFrm::TabControl1Change() {
    if (isFirst) return;
    CrPageSet(SPage[0]);
    EPageDisp1(true);
    ScrollBarUpdate();
}

void TMainFrm::ScTypeDisp() {
    SPage = DefaultPages;
    const QString type = ScTypeCaption(TheSculpt.ScType);
    if (!type.isEmpty()) StatusbarLabel0->setText(type);
    StatusbarLabel1->setText(QStringLiteral("Aspect Ratio:%1x%2").arg(TheSculpt.CPMaxI - 1).arg(TheSculpt.CPMaxJ - 1));
}

void TMainFrm::GLDisp() {
    if (ScPage == nullptr) return;
    spBtnGLk->setChecked(ScPage->SideisDn());
    spBtnGLk->setText(QString::fromStdString(ScPage->SideCaption(TheSculpt)));
    spBtnGLk->update();
}

void TMainFrm::SelectAllNone(bool flag) {
    if (ScPage == nullptr) return;
    SRPInit(TheSculpt.SP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ, flag);
    CSBackup(TheSculpt);
    TxCtrlPBmpUpdate(TheSculpt);
    isTxPaint = true;
    CSGetCount(TheSculpt);
    // The frame round the new selection belongs to the same step: recorded before it, the frame would go into the
    // next command's step, and an Undo of that command would seem to do nothing.
    ScPage->RgSet(TheSculpt, true);
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    Image1Update();
}

void TMainFrm::StInit(TScType type, int columns, int rows) {
    CSInit(TheSculpt, type, columns, rows);
    CSBackup(TheSculpt);
    StatusbarLabel2->setText(QStringLiteral("Sculpted Prim:Initial Data"));
    EPageInit();
    TxInit();
    isMesh = true;
    ScTypeDisp();
}

void TMainFrm::TxInit() {
    TxBaseBmpInit(TheSculpt.CPMaxI, TheSculpt.CPMaxJ);
    TxLoaded = false;
    TxCtrlPBmpUpdate(TheSculpt);
    StatusbarLabel3->setText(QStringLiteral("Texture:Initial Data"));
    isTxPaint = true;
}

void TMainFrm::ScrollBarSet() {
    if (SmartScrollBar) return;
    for (QScrollBar* bar : {ScrollBarW1, ScrollBarH1}) {
        bar->setMaximum(100);
        bar->setSingleStep(10);
    }
    scrollBound_ = true;
    ScrollBarUpdate();
}

void TMainFrm::ScrollBarUpdate() {
    if (SmartScrollBar || EditPage == nullptr) return;
    isScrollBarChange = false;
    int w = 0, h = 0;
    EditPage->Scroll1Update(w, h);
    ScrollBarW1->setValue(w);
    ScrollBarH1->setValue(h);
    isScrollBarChange = true;
}

void TMainFrm::ScrollBarW1Change1() {
    if (!scrollBound_ || !isScrollBarChange || EditPage == nullptr) return;
    EditPage->Scroll1W(float(ScrollBarW1->value()));
    EditPage->MainDisp(TheSculpt, Pane());
}

void TMainFrm::ScrollBarH1Change1() {
    if (!scrollBound_ || !isScrollBarChange || EditPage == nullptr) return;
    EditPage->Scroll1H(float(ScrollBarH1->value()));
    EditPage->MainDisp(TheSculpt, Pane());
}

}  // namespace vortel
