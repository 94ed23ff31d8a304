/*
 * Gives tests direct access to a main window's internals through one struct of references. The
 * struct holds no state of its own: the constructor binds each reference to the same-named member
 * of the window passed in. Reading a field reads the window, and writing a field writes the
 * window. For a member that is a pointer, the field is a reference to that pointer, so a test can
 * both follow the pointer and reseat it.
 */
#pragma once

// The tests' one way into the main window's private widgets and flags. Probe(window).Image1 reads or writes the
// member itself (every field is a reference to it); a probe lives no longer than the window it was made from.

#include <vector>

#include "app/main_window.h"

namespace vortel {

// Because its members are references, this struct can be copied but not assigned. A copy refers to
// the same window as the one it was copied from.
struct TMainFrmProbe {
    // The initializers name only `w`, so the order in which the references are bound has no
    // effect. A member added to the struct needs both a field below and an entry in this list, or
    // the code does not compile.
    explicit TMainFrmProbe(TMainFrm& w)
        : dPos3D(w.dPos3D),
          mxy(w.mxy),
          isFirst(w.isFirst),
          isTxPaint(w.isTxPaint),
          isWhPaint(w.isWhPaint),
          isPanelPaint(w.isPanelPaint),
          UBuf(w.UBuf),
          SPage(w.SPage),
          StType(w.StType),
          CrPage(w.CrPage),
          EditPage(w.EditPage),
          ScPage(w.ScPage),
          isMesh(w.isMesh),
          isScrollBarChange(w.isScrollBarChange),
          OpenDialog1(w.OpenDialog1),
          SaveDialog1(w.SaveDialog1),
          TxLoaded(w.TxLoaded),
          NewDlg(w.NewDlg),
          AboutDlg(w.AboutDlg),
          SetupDlg(w.SetupDlg),
          ColladaDlg(w.ColladaDlg),
          ActionList1(w.ActionList1),
          AFileNew(w.AFileNew),
          AFileSetup(w.AFileSetup),
          AHelpAbout(w.AHelpAbout),
          AEditUndo(w.AEditUndo),
          AEditRedo(w.AEditRedo),
          AFileExit(w.AFileExit),
          AFileLoad(w.AFileLoad),
          AFileSaveLast(w.AFileSaveLast),
          AFileSave(w.AFileSave),
          ATextureReset(w.ATextureReset),
          ATextureLoad(w.ATextureLoad),
          ATextureLoadLast(w.ATextureLoadLast),
          Layout1(w.Layout1),
          MenuBar1(w.MenuBar1),
          MTexture(w.MTexture),
          Viewport3D1(w.Viewport3D1),
          Layout2(w.Layout2),
          SpinBoxX(w.SpinBoxX),
          SpinBoxY(w.SpinBoxY),
          SpinBoxZ(w.SpinBoxZ),
          Label1(w.Label1),
          Label2(w.Label2),
          Label3(w.Label3),
          CBCubeDisp(w.CBCubeDisp),
          CBPanelDisp(w.CBPanelDisp),
          Splitter1(w.Splitter1),
          Layout3(w.Layout3),
          MenuBar2(w.MenuBar2),
          MFile(w.MFile),
          MEdit(w.MEdit),
          MShape(w.MShape),
          MView(w.MView),
          MSides(w.MSides),
          MSection(w.MSection),
          MTools(w.MTools),
          MBitmap(w.MBitmap),
          MHelp(w.MHelp),
          Image1(w.Image1),
          ScrollBarW1(w.ScrollBarW1),
          ScrollBarH1(w.ScrollBarH1),
          Layout4(w.Layout4),
          LbELv(w.LbELv),
          CbEv(w.CbEv),
          LbRgMode(w.LbRgMode),
          CbRgMode(w.CbRgMode),
          SbRgModeUpdate(w.SbRgModeUpdate),
          spBtnGDn(w.spBtnGDn),
          spBtnGLk(w.spBtnGLk),
          spBtnGUp(w.spBtnGUp),
          SBXY(w.SBXY),
          CBisSurface(w.CBisSurface),
          CBisDispGlorinLine(w.CBisDispGlorinLine),
          StatusbarLabel0(w.StatusbarLabel0),
          StatusbarLabel1(w.StatusbarLabel1),
          StatusbarLabel2(w.StatusbarLabel2),
          StatusbarLabel3(w.StatusbarLabel3),
          PopupMenu1(w.PopupMenu1),
          MirrorDlg(w.MirrorDlg),
          PaneImage(w.PaneImage),
          Mesh1(w.Mesh1) {}

    TPoint3D& dPos3D;
    QPointF& mxy;
    bool& isFirst;
    bool& isTxPaint;
    // This member is an int, unlike the bool flags around it, so any integer written here reaches
    // the window unchanged.
    int& isWhPaint;
    bool& isPanelPaint;
    TUBuf& UBuf;
    TSPage& SPage;
    int& StType;
    TEPage& CrPage;
    // Assigning through this field, or through `ScPage` below, replaces the pointer the window
    // holds. The object it pointed to before is not deleted by that assignment.
    TEditBase*& EditPage;
    TScBase*& ScPage;
    bool& isMesh;
    bool& isScrollBarChange;
    TFilePanel& OpenDialog1;
    TFilePanel& SaveDialog1;
    bool& TxLoaded;
    TNewDlg*& NewDlg;
    TAboutDlg*& AboutDlg;
    TSetupDlg*& SetupDlg;
    TColladaDlg*& ColladaDlg;
    // This is the window's own vector, so adding or removing entries here changes the window's
    // list. Growing the vector can invalidate references a test took to its elements.
    std::vector<TMainFrm::TActionEntry>& ActionList1;
    // Each of these QAction fields is a reference to the window's pointer, so assigning a
    // different action here changes which action the window itself holds.
    QAction*& AFileNew;
    QAction*& AFileSetup;
    QAction*& AHelpAbout;
    QAction*& AEditUndo;
    QAction*& AEditRedo;
    QAction*& AFileExit;
    QAction*& AFileLoad;
    QAction*& AFileSaveLast;
    QAction*& AFileSave;
    QAction*& ATextureReset;
    QAction*& ATextureLoad;
    QAction*& ATextureLoadLast;
    QWidget*& Layout1;
    QMenuBar*& MenuBar1;
    QMenu*& MTexture;
    TPreviewArea*& Viewport3D1;
    QWidget*& Layout2;
    QDoubleSpinBox*& SpinBoxX;
    QDoubleSpinBox*& SpinBoxY;
    QDoubleSpinBox*& SpinBoxZ;
    QLabel*& Label1;
    QLabel*& Label2;
    QLabel*& Label3;
    QCheckBox*& CBCubeDisp;
    QCheckBox*& CBPanelDisp;
    QSplitter*& Splitter1;
    QWidget*& Layout3;
    QMenuBar*& MenuBar2;
    QMenu*& MFile;
    QMenu*& MEdit;
    QMenu*& MShape;
    QMenu*& MView;
    QMenu*& MSides;
    QMenu*& MSection;
    QMenu*& MTools;
    QMenu*& MBitmap;
    QMenu*& MHelp;
    TPaneWidget*& Image1;
    QScrollBar*& ScrollBarW1;
    QScrollBar*& ScrollBarH1;
    QWidget*& Layout4;
    QLabel*& LbELv;
    QComboBox*& CbEv;
    QLabel*& LbRgMode;
    QComboBox*& CbRgMode;
    QToolButton*& SbRgModeUpdate;
    QToolButton*& spBtnGDn;
    QToolButton*& spBtnGLk;
    QToolButton*& spBtnGUp;
    QLabel*& SBXY;
    QCheckBox*& CBisSurface;
    QCheckBox*& CBisDispGlorinLine;
    QLabel*& StatusbarLabel0;
    QLabel*& StatusbarLabel1;
    QLabel*& StatusbarLabel2;
    QLabel*& StatusbarLabel3;
    QMenu*& PopupMenu1;
    TMirrorDlg*& MirrorDlg;
    // This field, and `Mesh1` after it, refer to objects held in the window, not to pointers, so
    // they always reach the window's own instance.
    TPaneImage& PaneImage;
    TPreviewModel& Mesh1;
};

// The struct is returned by value. The returned probe stays usable only while `w` is alive,
// because every field points into `w`.
inline TMainFrmProbe Probe(TMainFrm& w) { return TMainFrmProbe(w); }

}  // namespace vortel

using namespace vortel;
