#pragma once

// The main window: owns the undo ring, binds the editor object to the window and keeps the three views of the sculpt
// in step (the 2-D editing pane, the 3-D preview and the status bar). Handlers change the sculpt and then call a
// refresh routine or set a pending-work flag; the idle pass, run from a zero-delay timer, serves the flags once.

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointF>
#include <QStringList>
#include <QTimer>

#include "app/pane_widget.h"
#include "app/preview_view.h"
#include "engine/flips.h"
#include "engine/preview_model.h"
#include "engine/sculpt_pane.h"
#include "engine/undo_ring.h"
#include "platform/ui_services.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSplitter;
class QToolButton;

namespace vortel {
class TAboutDlg;
class TColladaDlg;
class TNewDlg;
class TSetupDlg;

struct TPoint3D {
    float x = 0, y = 0, z = 0;
};

class TMirrorDlg;

// What the exception boundary does when a handler fails: an editing routine may have left the grid half changed, so
// the last committed sculpt comes back; a file road reads a whole file before it touches the sculpt and never changes
// it while writing, so the sculpt stays as it is (an uncommitted Warp edit included).
enum class TOnFault { RestoreSculpt, KeepSculpt };

class TMainFrm : public QMainWindow {
public:
    // Builds the window and runs FormCreate; args are the program's arguments without the program name.
    explicit TMainFrm(const QStringList& args = {});
    ~TMainFrm() override;

    // ---- refresh routines ----
    void UpdateAll();
    void EPageDisp1(bool isRgSet);
    void EPageInit();
    void CrPageSet(TEPage page);
    // Full repaint of the pane; its scroll bars show the view as it now stands.
    void Image1Update();
    void DispSet();
    void CBLORSet();
    void TabControl1Change();
    void ScTypeDisp();
    void GLDisp();
    // Every point selected (true) or none, with the range frame round the selection, recorded as one undo step.
    void SelectAllNone(bool flag);
    void StInit(TScType type, int columns, int rows);
    void TxInit();
    void OpenDialog1Set();
    void ScrollBarSet();
    void ScrollBarUpdate();
    void ScrollBarW1Change1();
    void ScrollBarH1Change1();

    // ---- open and save ----
    // Reads a sculpt file by its extension (OBJ, XML, TXT, else a sculpt-map picture); true when it gave a sculpt.
    // A file that gives none changes nothing: one message names it and says what is wrong with it.
    bool StLoad(const QString& fileName);
    // StLoad, then, when the sculpt was read, remembers the file and records an undo step.
    void StLoadEx(const QString& fileName);
    // Writes the sculpt in the format StType (1 TGA, 2 OBJ of triangles, 3 OBJ of quadrangles, 4 XML, 5 Collada).
    void StSave(const QString& fileName);
    // The name a save of the format (1..5) writes for a name chosen: its extension (kept when the name has it in
    // another case, FileNameWithExt); the files that save writes, named as the writers will name them (numbered with
    // replacing off; a Collada export's with the options as they stand).
    static QString SaveName(const QString& fileName, int format);
    QStringList SaveFiles(const QString& name, int format);
    // The save panel's look at a file chosen, for a save that writes `files` under the name `name`: every file is
    // checked (a refusal throws, naming `name`), then, when `ask` and the file chosen is there and is one of `files`,
    // the one replace question for every file of `files` that is there. Its Yes is kept for SaveConfirm: the save does
    // not ask again.
    bool PanelConfirm(const QString& chosen, const QString& name, const QStringList& files, bool ask = true);
    // PanelConfirm for the format in SaveDialog1 (the format chooser's).
    bool SavePanelConfirm(const QString& chosen);
    // What a Collada export of `name` checks before its options, which decide the files it writes: its folder, and the
    // names of its files (with the options as they stand) against the folder's limit. A refusal throws.
    void ColladaCheck(const QString& name);
    // Before a save writes `files` for the name `name`: every file checked (a refusal throws), then the one replace
    // question, unless the save panel has just had it answered Yes for these very files. True: write them.
    bool SaveConfirm(const QStringList& files, const QString& name);
    // A texture picture from a file.
    void TxLoad(const QString& fileName, bool flag);
    // The open panel starts at an existing file's folder and name; otherwise it keeps its previous ones.
    void OpenDialog1FileNameSet(const QString& fileName);
    void AFileLoadExecute();
    void AFileSaveExecute();
    void AFileSaveLastExecute();
    void ATextureLoadExecute();
    // The texture written as one picture (PNG or TGA); the texture file becomes the name really written.
    void ATextureSaveExecute();
    // The texture written in bands that match the pieces of a split sculpt map, under the replace rules.
    void ATextureDivSaveExecute();
    // A background picture for the editing pane.
    void AViewBackgroundLoadExecute();
    // The New road: the New dialog, then a new sculpt of the chosen size recorded as an undo step.
    void AFileNewExecute();
    // The Setup dialog and what the window does after it, confirmed or not.
    void AFileSetupExecute();
    // The version dialog, centred on the window and shown modally.
    void AHelpAboutExecute();
    // Files dropped on the pane: exactly one is opened, any other count is ignored.
    void Layout3DragDrop(const QStringList& files);

    // ---- window events ----
    void FormCreate(const QStringList& args);
    void FormShow();
    void FormResize();
    void FormDestroy();
    // The idle pass; the zero-delay timer runs it. Public so tests run it without waiting.
    void OnIdleHandler();
    // Arms the idle timer when any flag is pending.
    void IdleRequest();
    bool IdlePending() const;

    // ---- input routing ----
    void Image1MouseDown(const TPaneMouse& m);
    void Image1MouseMove(const TPaneMouse& m);
    void Image1MouseUp(const TPaneMouse& m);
    void Image1MouseWheel(int delta);
    void Image1MouseEnter();
    void Image1MouseLeave();
    void FormKeyUp(TKey key, TModifiers shift);
    void Viewport3D1MouseDown(float x, float y);
    void Viewport3D1MouseMove(Qt::MouseButtons buttons, float x, float y);
    void Viewport3D1MouseWheel(int delta);
    void CbEvChange();
    void CbRgModeChange();
    void SbRgModeUpdateClick();
    void SpinBoxXChange(int tag);
    void TrackBarXYZSet(bool b);
    void CBCubeDispChange();
    void CBPanelDispChange();
    void CBisSurfaceChange();
    void CBisDispGlorinLineChange();
    void Splitter1MouseUp();

    // Runs a handler at a Qt boundary: an exception is shown and, for an editing handler, the last committed sculpt
    // comes back; afterwards the idle pass is armed when work is pending.
    void Safe(const std::function<void()>& handler, TOnFault onFault = TOnFault::RestoreSculpt);

    // ---- unsaved work ----
    // True when the sculpt (type, size, points, locks, groups) differs from what was last opened or saved; the
    // selection does not count. Undoing back to that state is no change.
    bool SculptChanged() const;
    // The sculpt as it is now counts as opened or saved: every road that reads or writes a whole sculpt calls it.
    void SculptSavedSet();

    // ---- actions ----
    // An action of ActionList1: its execute handler runs at the boundary; its update handler runs before a menu
    // shows, before a shortcut is looked up, after every command and after every idle pass.
    QAction* NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut, int tag,
                       std::function<void(QAction*)> execute, std::function<void(QAction*)> update = {},
                       TOnFault onFault = TOnFault::RestoreSculpt);
    void ActionsUpdate();
    struct TActionEntry {
        QAction* Action;
        std::function<void(QAction*)> Update;
    };

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct TMainFrmProbe;  // the tests' one way in (tests/support/main_window_probe.h)

    // ---- state ----
    TPoint3D dPos3D;            // rig angles when a preview drag began
    QPointF mxy;                // mouse point where the preview drag began
    bool isFirst = true;        // until the first show: input, resize and idle handlers do nothing
    bool isTxPaint = false;     // the preview texture must be pushed
    int isWhPaint = 0;          // pending pane repaint: 0 none, 1 drag repaint, 2 full repaint, 3 UpdateAll
    bool isPanelPaint = true;   // the background plane's visibility must be re-decided
    TUBuf UBuf;                 // the undo ring
    TSPage SPage = DefaultPages;  // the page list
    int StType = -1;            // format of the last save, -1 before the first
    TEPage CrPage = pNone;      // the current edit page
    TEditBase* EditPage = nullptr;  // the editor object, once bound (not owned)
    TScBase* ScPage = nullptr;      // the same object as a sculpt pane
    bool isMesh = false;        // the preview mesh must be rebuilt
    bool isScrollBarChange = true;  // false while code writes the scroll bars

    // ---- open and save ----
    TFilePanel OpenDialog1;  // the open panel: keeps its folder and name between uses
    TFilePanel SaveDialog1;  // the save panel
    // The base texture is a picture the user loaded (TxLoad), not the generated one (TxInit).
    bool TxLoaded = false;

    // The dialogs, made once after the window and reused (owned by the window).
    TNewDlg* NewDlg = nullptr;
    TAboutDlg* AboutDlg = nullptr;
    TSetupDlg* SetupDlg = nullptr;
    TColladaDlg* ColladaDlg = nullptr;

    // ---- actions ----
    std::vector<TActionEntry> ActionList1;
    QAction* AFileNew = nullptr;
    QAction* AFileSetup = nullptr;
    QAction* AHelpAbout = nullptr;
    QAction* AEditUndo = nullptr;
    QAction* AEditRedo = nullptr;
    QAction* AFileExit = nullptr;
    QAction* AFileLoad = nullptr;
    QAction* AFileSaveLast = nullptr;
    QAction* AFileSave = nullptr;
    QAction* ATextureReset = nullptr;
    QAction* ATextureLoad = nullptr;
    QAction* ATextureLoadLast = nullptr;

    // ---- components (names of the layout) ----
    QWidget* Layout1 = nullptr;
    QMenuBar* MenuBar1 = nullptr;
    QMenu* MTexture = nullptr;
    TPreviewArea* Viewport3D1 = nullptr;
    QWidget* Layout2 = nullptr;
    QDoubleSpinBox* SpinBoxX = nullptr;
    QDoubleSpinBox* SpinBoxY = nullptr;
    QDoubleSpinBox* SpinBoxZ = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* CBCubeDisp = nullptr;
    QCheckBox* CBPanelDisp = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Layout3 = nullptr;
    QMenuBar* MenuBar2 = nullptr;
    QMenu* MFile = nullptr;
    QMenu* MEdit = nullptr;
    QMenu* MShape = nullptr;
    QMenu* MView = nullptr;
    QMenu* MSides = nullptr;
    QMenu* MSection = nullptr;
    QMenu* MTools = nullptr;
    QMenu* MBitmap = nullptr;
    QMenu* MHelp = nullptr;
    TPaneWidget* Image1 = nullptr;
    QScrollBar* ScrollBarW1 = nullptr;
    QScrollBar* ScrollBarH1 = nullptr;
    QWidget* Layout4 = nullptr;
    QLabel* LbELv = nullptr;
    QComboBox* CbEv = nullptr;
    QLabel* LbRgMode = nullptr;
    QComboBox* CbRgMode = nullptr;
    QToolButton* SbRgModeUpdate = nullptr;
    QToolButton* spBtnGDn = nullptr;
    QToolButton* spBtnGLk = nullptr;
    QToolButton* spBtnGUp = nullptr;
    QLabel* SBXY = nullptr;
    QCheckBox* CBisSurface = nullptr;
    QCheckBox* CBisDispGlorinLine = nullptr;
    QLabel* StatusbarLabel0 = nullptr;
    QLabel* StatusbarLabel1 = nullptr;
    QLabel* StatusbarLabel2 = nullptr;
    QLabel* StatusbarLabel3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // Made at start-up with the other dialogs; each flip or mirror question makes a fresh one (TMirrorQuestion).
    TMirrorDlg* MirrorDlg = nullptr;

    // The pane control as the editor sees it: its size and the picture the editor draws (shown by Image1).
    TPaneImage PaneImage;
    // The preview's mesh and texture (Mesh1 of the scene).
    TPreviewModel Mesh1;

    // ---- steps ----
    void CreateLayout();     // the component tree
    void CreateActions();    // ActionList1 and the menus' items
    void ConnectEvents();    // the controls' events to the handlers
    void CreateDialogs();    // the New, version, Setup and Collada dialogs
    void RecoverSculpt();    // after an exception: back to the last committed sculpt
    // Puts a state of the ring into the sculpt (the step does it) and shows it: at a new size the texture is drawn
    // again (the resized pictures are empty), at a new size or type the status bar follows.
    void RingStep(const std::function<void()>& step);
    void UndoRedo(bool redo);
    // Lock, group and select commands: the step is recorded and the pane and the overlay show it at once; with
    // mesh the preview mesh is rebuilt too.
    void MarksChanged(bool mesh);
    // A whole-grid command leaves the selection empty; it is cleared without an undo step of its own.
    void SelectionClear();
    // Flip or mirror with the plane question; nothing at all changes unless a plane is chosen.
    void PlaneCommand(void (*routine)(TCS&, MirrorPlaneChooser&));
    // Closing: asks Save / Discard / Cancel when the sculpt has unsaved changes; false keeps the window open.
    bool CloseQuery();
    TPaneImage& Pane();      // PaneImage with the control's current size
    void Commit();           // a pane gesture changed the sculpt: backup, undo step, refreshes
    // A pane gesture still open (its release lost or not yet come) ends where it was last seen and is committed as
    // its release would commit it. Runs before every command and whenever the pane loses the mouse.
    void GestureEnd();

    QTimer idleTimer_;
    bool inIdle_ = false;
    bool destroyed_ = false;
    bool scrollBound_ = false;  // ScrollBarSet has bound the scroll bars' change handlers
    // The values code last wrote into the size boxes, as the boxes hold them (rounded to their decimals).
    double shownSize_[3] = {0, 0, 0};
    bool sizeByMouse_ = false;  // the last input to a size box came from the mouse, not the keys
    QStringList replaceAgreed_;  // the files the save panel's question was answered Yes for, until the save comes
    TUbufState savedSculpt_;  // the sculpt as last opened or saved
};

// The one main window while it exists (the program block creates it).
extern TMainFrm* MainFrm;

// The status texts.
QString ScTypeCaption(TScType type);

}  // namespace vortel
