#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/elided_label.h"
#include "app/program.h"
#include "app/setup_dialog.h"
#include "app/splash.h"
#include "accessible_read.h"
#include "app_fixture.h"
#include "engine/settings_values.h"
#include "engine/selection.h"
#include "engine/texture_overlay.h"
#include "engine/undo_ring.h"
#include "platform/errors.h"
#include "platform/platform_utils.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

QStringList VisibleMenus(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* a : bar->actions())
        if (a->isVisible()) titles << QString(a->text()).remove(u'&');  // as shown: the Alt letter's mark is not
    return titles;
}

}  // namespace

TEST_F(AppTest, StartsWithTheDefaultSphereAndItsStatusTexts) {
    TMainFrm& w = Open();
    EXPECT_EQ(w.windowTitle(), "VORTEL4");
    EXPECT_EQ(Probe(w).StatusbarLabel0->text(), "SculptType:SPHERE");
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:32x32");
    EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_EQ(TheSculpt.ScType, SCTYPE_SPHERE);
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(TheSculpt.CPMaxJ, 33);
    EXPECT_FALSE(Probe(w).isFirst);
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
    EXPECT_FALSE(Probe(w).AEditRedo->isEnabled());
    EXPECT_EQ(Probe(w).StType, -1);
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(AppTest, LaysOutTheWindowAsDesigned) {
    TMainFrm& w = Open();
    EXPECT_EQ(VisibleMenus(Probe(w).MenuBar2), QStringList({"File", "Edit", "Shape", "View", "Help"}));
    EXPECT_EQ(Probe(w).MenuBar2->actions().size(), 9);
    EXPECT_TRUE(VisibleMenus(Probe(w).MenuBar1).isEmpty());
    EXPECT_EQ(Probe(w).CBCubeDisp->text(), "Disp Frame");
    EXPECT_FALSE(Probe(w).CBPanelDisp->isVisible());
    EXPECT_FALSE(Probe(w).CBisSurface->isVisible());
    EXPECT_EQ(Probe(w).SBXY->text(), "---,---");
    EXPECT_EQ(Probe(w).CbEv->currentText(), "Near");
    EXPECT_EQ(Probe(w).CbRgMode->count(), 2);
    for (QDoubleSpinBox* box : {Probe(w).SpinBoxX, Probe(w).SpinBoxY, Probe(w).SpinBoxZ}) {
        EXPECT_EQ(box->decimals(), 3);
        EXPECT_DOUBLE_EQ(box->minimum(), 0.001);
        EXPECT_DOUBLE_EQ(box->maximum(), 64);
        EXPECT_DOUBLE_EQ(box->value(), 1);
    }
    EXPECT_FALSE(Probe(w).spBtnGLk->isVisible());
    // The left column is a third of the window; the pane's scroll bars hug its right and lower edges.
    EXPECT_NEAR(Probe(w).Layout1->width(), w.width() / 3, 1);
    const QRect pane = Probe(w).Image1->geometry();
    EXPECT_EQ(Probe(w).ScrollBarH1->geometry().left(), pane.right() + 1 + 2);
    EXPECT_EQ(Probe(w).ScrollBarW1->geometry().top(), pane.bottom() + 1 + 2);
}

TEST_F(AppTest, KeepsAtLeastTheDesignSize) {
    TMainFrm& w = Open();
    w.resize(800, 500);
    EXPECT_GE(w.width(), 1024);
    EXPECT_GE(w.height(), 710);
    // A resize repaints the pane at the next idle pass without adding an undo step.
    EXPECT_EQ(Probe(w).isWhPaint, 3);
    w.OnIdleHandler();
    EXPECT_EQ(Probe(w).isWhPaint, 0);
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
}

TEST_F(AppTest, MovingTheSplitterRedrawsThePaneAtItsNewWidth) {
    TMainFrm& w = Open();
    Settle();
    Probe(w).Splitter1->setSizes({200, w.width() - 204});
    EXPECT_EQ(Probe(w).isWhPaint, 2);
    Settle();
    EXPECT_EQ(Probe(w).PaneImage.Picture.Width(), Probe(w).Image1->width());
    // Letting the splitter go redraws at once.
    Probe(w).Splitter1->setSizes({300, w.width() - 304});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Probe(w).Splitter1->handle(1), &release);
    EXPECT_EQ(Probe(w).PaneImage.Picture.Width(), Probe(w).Image1->width());
}

TEST_F(AppTest, IgnoresEventsBeforeTheFirstShow) {
    TMainFrm& w = Open(false);
    ASSERT_TRUE(Probe(w).isFirst);
    Probe(w).isWhPaint = 0;
    Probe(w).isMesh = false;
    w.FormResize();
    w.Image1MouseWheel(120);
    w.OnIdleHandler();
    EXPECT_EQ(Probe(w).isWhPaint, 0);
    EXPECT_FALSE(Probe(w).isMesh);
}

TEST_F(AppTest, ProgramStartShowsTheMainWindowAfterTheSplash) {
    std::unique_ptr<TMainFrm> w(ProgramStart({}, 0));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(Probe(*w).isFirst);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<TSplashFrm*>(top) != nullptr && top->isVisible());
    EXPECT_EQ(SplashPicture().size(), QSize(512, 256));
}

TEST_F(AppTest, AnExceptionInAHandlerIsShownAndTheSculptKept) {
    TMainFrm& w = Open();
    const TDbl3D before = TheSculpt.CP[3][4];
    w.Safe([] {
        TheSculpt.CP[3][4] = {0.5, 0.5, 0.5};
        throw VortelError("Disk full");
    });
    ASSERT_EQ(ui.Messages, QStringList({"Disk full"}));
    EXPECT_EQ(TheSculpt.CP[3][4], before);
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
    // Other exceptions too; the program goes on.
    w.Safe([] { throw std::bad_alloc(); });
    EXPECT_EQ(ui.Messages.size(), 2);
}

TEST_F(AppTest, TheIdlePassServesEachFlagOnceAndNeverRunsInsideItself) {
    TMainFrm& w = Open();
    Settle();
    Probe(w).isWhPaint = 2;
    // Pending events run first, inside the pass: one asks for a nested pass (refused) and for a mesh rebuild, which
    // this pass serves.
    int nested = 0;
    QMetaObject::invokeMethod(
        &w,
        [&] {
            ++nested;
            w.OnIdleHandler();
            Probe(w).isMesh = true;
        },
        Qt::QueuedConnection);
    w.OnIdleHandler();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Probe(w).isWhPaint, 0);
    EXPECT_FALSE(Probe(w).isMesh);
    // A flag that a served step sets again (the after-edit step asks for the mesh) waits for the next pass.
    Probe(w).isWhPaint = 3;
    w.OnIdleHandler();
    EXPECT_TRUE(Probe(w).isMesh);
    w.OnIdleHandler();
    EXPECT_FALSE(Probe(w).isMesh);
}

TEST_F(AppTest, TheIdlePassRunsOnlyWhenWorkIsPending) {
    TMainFrm& w = Open();
    int passes = 0;
    w.NewAction(QStringLiteral("APassCounter"), QString(), QKeySequence(), 0, {}, [&](QAction*) { ++passes; });
    Settle();
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    // Nothing pending: the program waits for the next event instead of running empty passes.
    passes = 0;
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0);
    // A handler that asks for work gets one pass.
    w.Safe([&] { Probe(w).isWhPaint = 2; });
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Probe(w).isWhPaint, 0);
}

TEST_F(AppTest, CodeWritingTheSizeBoxesRunsNoHandlerAndKeepsUnchangedSizes) {
    TMainFrm& w = Open();
    Settle();
    ObjectSize = {1.23456, 0.5, 2.0004};
    BEXYZSet();
    w.TrackBarXYZSet(true);
    EXPECT_FALSE(Probe(w).isMesh);
    EXPECT_DOUBLE_EQ(Probe(w).SpinBoxX->value(), 1.235);
    EXPECT_DOUBLE_EQ(ObjectSize[0], 1.23456);
    // The user changes Y only: X and Z keep their stored values, not the boxes' rounded ones.
    Probe(w).SpinBoxY->setValue(0.75);
    EXPECT_DOUBLE_EQ(ObjectSize[0], 1.23456);
    EXPECT_DOUBLE_EQ(ObjectSize[1], 0.75);
    EXPECT_DOUBLE_EQ(ObjectSize[2], 2.0004);
    EXPECT_TRUE(Probe(w).isMesh);
    EXPECT_FLOAT_EQ(Probe(w).Viewport3D1->Scene().CubeSize[1], float(2 * 0.75 / 2.0004));
    // A size below the smallest allowed is clamped, and the box shows what counts.
    Probe(w).SpinBoxZ->setValue(0.002);
    EXPECT_DOUBLE_EQ(ObjectSize[2], 0.01);
    EXPECT_DOUBLE_EQ(Probe(w).SpinBoxZ->value(), 0.01);
}

TEST_F(AppTest, EditPanelAndCheckBoxesChangeTheSettings) {
    TMainFrm& w = Open();
    Probe(w).CbEv->setCurrentIndex(2);
    EXPECT_EQ(EditLevel, 4);
    EditLevel = 2;
    w.CBLORSet();
    EXPECT_EQ(Probe(w).CbEv->currentIndex(), 1);
    // No selection leaves the level; the pane's side still takes the keyboard.
    Probe(w).Layout3->clearFocus();
    Probe(w).CbEv->setCurrentIndex(-1);
    EXPECT_EQ(EditLevel, 2);
    EXPECT_EQ(w.focusWidget(), Probe(w).Layout3);
    Probe(w).CBCubeDisp->setChecked(!Probe(w).CBCubeDisp->isChecked());
    EXPECT_EQ(CubeOfPreview, Probe(w).CBCubeDisp->isChecked());
    EXPECT_EQ(Probe(w).Viewport3D1->Scene().CubeVisible, CubeOfPreview);
}

TEST_F(AppTest, ClosingWritesTheSettings) {
    TMainFrm& w = Open();
    EditLevel = 4;
    w.close();
    EditLevel = 1;
    EXPECT_TRUE(LoadReg().isEmpty());
    EXPECT_EQ(EditLevel, 4);
}

TEST_F(AppTest, PreviewDragTurnsTheRigAndTheWheelMovesTheCamera) {
    TMainFrm& w = Open();
    TPreviewScene& scene = Probe(w).Viewport3D1->Scene();
    w.Viewport3D1MouseDown(100, 100);
    w.Viewport3D1MouseMove(Qt::LeftButton, 130, 90);
    EXPECT_FLOAT_EQ(scene.DummyXAngle, 10);
    EXPECT_FLOAT_EQ(scene.DummyYAngle, 30);
    w.Viewport3D1MouseMove(Qt::NoButton, 0, 0);
    EXPECT_FLOAT_EQ(scene.DummyYAngle, 30);

    struct Step {
        int delta;
        float z;
    };
    // From -5: the first turn either way lands within -4 .. -2; closer never passes -2, farther never -4.
    const Step steps[] = {{120, -3.75f}, {120, -2.8125f}, {120, -2.109375f}, {120, -2}, {-120, -2.5f},
                          {-120, -3.125f}, {-120, -3.90625f}, {-120, -4}, {-120, -4}};
    EXPECT_FLOAT_EQ(scene.CameraZ, -5);
    for (const Step& s : steps) {
        w.Viewport3D1MouseWheel(s.delta);
        EXPECT_FLOAT_EQ(scene.CameraZ, s.z) << s.delta;
    }
    EXPECT_FLOAT_EQ(CameraWheelZ(-5, -120), -4);
}

TEST_F(AppTest, KeysTypedIntoASizeBoxStayThere) {
    TMainFrm& w = Open();
    Probe(w).SpinBoxX->setFocus();
    Settle();
    QTest::keyClick(Probe(w).SpinBoxX, Qt::Key_Up);
    EXPECT_NE(Probe(w).isWhPaint, 2);
}

// The whole window as it shows, drawn into a picture; kept as a file when VORTEL_SCREENSHOT names one.
TEST_F(AppTest, GrabsTheRunningEditor) {
    TMainFrm& w = Open();
    Settle();
    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 1024);
    const QString path = qEnvironmentVariable("VORTEL_SCREENSHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(shot.save(path));
    }
}

TEST_F(AppTest, TheSplashShowsItsPictureOnTheScreenBeforeThePause) {
    TSplashFrm splash;
    splash.ShowPainted();
    // What the screen shows of the window right away, with no event processed since.
    const QImage shot =
        splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = SplashPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), picture.size());
    for (const QPoint p : {QPoint(4, 4), QPoint(128, 128), QPoint(300, 105), QPoint(508, 250)})
        EXPECT_EQ(shot.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
}

TEST_F(AppTest, TheSplashShowsItsWholeTitle) {
    const TSplashTitle title = SplashTitle();
    EXPECT_LE(QFontMetricsF(title.Font).horizontalAdvance(kSplashTitle), title.Box.width());
    EXPECT_TRUE(QRectF(SplashPicture().rect()).contains(title.Box));
    EXPECT_GE(title.Font.pixelSize(), 40);  // still the large title
}

TEST_F(AppTest, AStatusTextTooLongForItsLabelShowsCutWithAnEllipsisAndWholeAsItsTooltip) {
    TMainFrm& w = Open();
    Settle();
    for (QLabel* label : {Probe(w).StatusbarLabel0, Probe(w).StatusbarLabel1, Probe(w).StatusbarLabel2,
                          Probe(w).StatusbarLabel3}) {
        EXPECT_EQ(label->size(), QSize(160, 20));
        auto* elided = dynamic_cast<TElidedLabel*>(label);
        ASSERT_NE(elided, nullptr);
        EXPECT_EQ(elided->ShownText(), label->text());  // the start texts fit
    }
    // Resting the mouse on a text that fits shows no tooltip.
    auto* label = dynamic_cast<TElidedLabel*>(Probe(w).StatusbarLabel2);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &help);
    EXPECT_FALSE(QToolTip::isVisible());

    const QString name = "Sculpted Prim:a_sculpt_with_a_rather_long_name.xml";
    label->setText(name);
    EXPECT_EQ(label->text(), name);
    const QString shown = label->ShownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // On a cut text it tells the whole name.
    QApplication::sendEvent(label, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), name);
    QToolTip::hideText();
}

TEST_F(AppTest, TheCoordinateReadOutHasRoomForEveryPointOfThePane) {
    TMainFrm& w = Open();
    Settle();
    const int fromRight = Probe(w).Layout4->width() - (Probe(w).SBXY->geometry().right() + 1);
    // Scrolled to either end, the pane's corners lie far outside the sculpt: the longest read-outs, with signs.
    const QPointF far(Probe(w).Image1->width() - 1, Probe(w).Image1->height() - 1);
    for (int scroll : {0, 100}) {
        Probe(w).ScrollBarW1->setValue(scroll);
        Probe(w).ScrollBarH1->setValue(100 - scroll);
        for (const QPointF at : {QPointF(0, 0), QPointF(far.x(), 0), QPointF(0, far.y()), far}) {
            QMouseEvent move(QEvent::MouseMove, at, Probe(w).Image1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(Probe(w).Image1, &move);
            const QString text = Probe(w).SBXY->text();
            EXPECT_LE(Probe(w).SBXY->fontMetrics().horizontalAdvance(text), Probe(w).SBXY->contentsRect().width())
                << text.toStdString();
        }
    }
    // The label keeps its place at the right of the panel.
    w.resize(w.width() + 200, w.height());
    EXPECT_EQ(Probe(w).Layout4->width() - (Probe(w).SBXY->geometry().right() + 1), fromRight);
}

TEST_F(AppTest, QuittingAsksOnlyWhenTheSculptHasUnsavedChanges) {
    TMainFrm* w = &Open();
    const auto changeLocks = [&] { w->findChild<QAction*>(QStringLiteral("AEditLockReverse"))->trigger(); };
    // Changed and undone back to the start: no change, no question.
    changeLocks();
    Probe(*w).AEditUndo->trigger();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(ui.Questions.isEmpty());

    // Changed: Cancel keeps the window, Discard closes it; Exit asks as closing does.
    window.reset();
    w = &Open();
    changeLocks();
    ui.Answers.push_back(TMsgResult::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui.Questions, QStringList({"The sculpt has changes that are not saved.\r\nDo you want to save them?"}));
    ui.Answers.push_back(TMsgResult::No);
    Probe(*w).AFileExit->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui.Questions.size(), 2);
}

TEST_F(AppTest, SaveInTheQuitQuestionSavesBeforeClosingAndAFailedSaveKeepsTheWindow) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
    TMainFrm* w = &Open();
    const auto changeLocks = [&] { w->findChild<QAction*>(QStringLiteral("AEditLockReverse"))->trigger(); };
    // Nothing saved yet: the Save road, then the window closes.
    changeLocks();
    ui.Answers.push_back(TMsgResult::Yes);
    ui.Dialogs.push_back(ChooseFormat(4));
    ui.Panels.push_back(ChooseFile(path("q")));
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFileInfo::exists(path("q.xml")));

    // Saved once: Save writes to the last file again, with no panel.
    window.reset();
    w = &Open();
    ui.Dialogs.push_back(ChooseFormat(1));
    ui.Panels.push_back(ChooseFile(path("r")));
    Probe(*w).AFileSave->trigger();
    ASSERT_TRUE(QFile::remove(path("r.tga")));
    changeLocks();
    ui.Answers.push_back(TMsgResult::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFileInfo::exists(path("r.tga")));

    // A save that fails is reported and the window stays, with the work.
    window.reset();
    w = &Open();
    changeLocks();
    SaveBytes(path("blocker"), QByteArray("x"));
    ui.Answers.push_back(TMsgResult::Yes);
    ui.Dialogs.push_back(ChooseFormat(1));
    ui.Panels.push_back(ChooseFile(path("blocker/m")));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(w->SculptChanged());
}

// ---- the keyboard ----

class KeyboardTest : public OpenWindowTest {
protected:
    void SetUp() override {
        OpenWindowTest::SetUp();
        QApplication::setActiveWindow(&W());
    }
    // A key pressed and released as the user types it: it goes to the open menu, else to the control with the focus.
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (target != nullptr && target->focusWidget() != nullptr) target = target->focusWidget();  // a list in it
        if (target == nullptr) target = QApplication::focusWidget();
        if (target == nullptr) target = &W();
        QTest::keyClick(target, key, modifiers);
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // A left click near the pane's top left corner, where no point lies.
    void ClickPane(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* pane = Probe(W()).Image1;
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(pane, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            modifiers);
        QApplication::sendEvent(pane, &release);
    }
    QString Name(const QWidget* w) const {
        if (w == nullptr) return QStringLiteral("nothing");
        return w->accessibleName() + " (" + w->metaObject()->className() + ")";
    }
    // The menu open now, or none.
    QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QString ActiveItem(const QMenu* menu) const {
        return menu != nullptr && menu->activeAction() != nullptr ? menu->activeAction()->text() : QString();
    }
};

// Tab goes from the pane through every control of the window and comes back to the pane; Shift+Tab goes the other way
// round. It used to go from the pane to the X, Y, Z boxes and then round those three for ever. The pane has the keys
// after start; it shows a focus frame when Tab brought them there, until a click on it. The Warp update button is on
// the way while it shows. Tab itself changes nothing.
TEST_F(KeyboardTest, TabAndShiftTabGoRoundEveryControlAndBack) {
    TMainFrm& w = W();
    TMainFrmProbe p(w);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_FALSE(p.Image1->FocusFrame());
    auto before = std::make_unique<TUbufState>();
    SPCtrlStatePush(TheSculpt, *before);
    const int p0 = p.UBuf.p0;

    const std::vector<QWidget*> round{p.CbEv, p.CbRgMode, p.SpinBoxX, p.SpinBoxY, p.SpinBoxZ, p.CBCubeDisp, p.Layout3};
    for (QWidget* next : round) {
        Type(Qt::Key_Tab);
        EXPECT_EQ(Focus(), next) << Name(Focus()).toStdString() << " instead of " << Name(next).toStdString();
    }
    EXPECT_TRUE(p.Image1->FocusFrame());
    for (auto it = round.rbegin() + 1; it != round.rend(); ++it) {
        Type(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), *it) << Name(Focus()).toStdString() << " instead of " << Name(*it).toStdString();
    }
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_TRUE(p.Image1->FocusFrame());
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
    EXPECT_EQ(p.UBuf.p0, p0);
    EXPECT_EQ(p.CbEv->currentIndex(), 0);

    // A click on the pane: the frame goes, the keys stay.
    ClickPane();
    EXPECT_FALSE(p.Image1->FocusFrame());
    EXPECT_EQ(Focus(), p.Layout3);

    // In Warp mode the update button shows, and Tab reaches it after Edit Mode.
    p.CbRgMode->setCurrentIndex(1);
    ASSERT_TRUE(p.SbRgModeUpdate->isVisible());
    p.CbRgMode->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focus(), p.SbRgModeUpdate);
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focus(), p.SpinBoxX);
}

// A screen reader reads what each control is: the size boxes, whose labels show only an axis letter, the pane and
// the two lists, each read by its label and its entry: the label as its name and its labelled-by relation, the entry
// as its text and as the selected item of its list (on the accessibility bus the entry was nowhere, nor did it follow
// a change made with the box's signals blocked, as the window makes it).
TEST_F(KeyboardTest, ControlsHaveAccessibleNames) {
    TMainFrmProbe p(W());
    EXPECT_EQ(p.SpinBoxX->accessibleName(), "Object size X");
    EXPECT_EQ(p.SpinBoxY->accessibleName(), "Object size Y");
    EXPECT_EQ(p.SpinBoxZ->accessibleName(), "Object size Z");
    EXPECT_EQ(p.Layout3->accessibleName(), "Editing pane");
    EXPECT_EQ(p.SbRgModeUpdate->accessibleName(), "Update");
    p.CbRgMode->setCurrentIndex(0);
    EXPECT_EQ(ListRead(p.CbEv), "Edit Level | Edit Level | Near | Near");
    EXPECT_EQ(ListRead(p.CbRgMode), "Edit Mode | Edit Mode | Normal | Normal");
    for (QComboBox* box : {p.CbEv, p.CbRgMode}) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(read->role(), QAccessible::ComboBox);
        EXPECT_EQ(read->text(QAccessible::Value), box->currentText());
        EXPECT_EQ(read->child(0)->object(), box->view());
    }
    {
        const QSignalBlocker quiet(p.CbEv);
        p.CbEv->setCurrentIndex(2);
    }
    EXPECT_EQ(ListRead(p.CbEv), "Edit Level | Edit Level | Far | Far");
    p.CbEv->setCurrentIndex(1);
    EXPECT_EQ(ListRead(p.CbEv), "Edit Level | Edit Level | Middle | Middle");
    p.CbEv->setCurrentIndex(0);
}

// What the window hides is not offered to a screen reader. The hidden menus (Texture over the preview; Sides,
// Section, Tools and Bitmap in the menu bar) read as hidden and disabled, show no items and offer nothing to press,
// and so do the items hidden in the menus that show; pressing such an item through accessibility does nothing (a
// press of the hidden Texture > Reset reset the texture). Items that show are pressed as before. Hidden controls
// (the Warp update button outside Warp mode, the side buttons, the switches of other pages) offer nothing either,
// and neither does a dialog between its uses.
TEST_F(AppTest, WhatTheWindowHidesIsNotOfferedToAScreenReader) {
    TMainFrm& w = Open();
    TMainFrmProbe p(w);
    const auto item = [](QAction* action) { return QAccessible::queryAccessibleInterface(action); };
    const auto titleItem = [&](QMenuBar* bar, const QString& title) -> QAccessibleInterface* {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
        for (int k = 0; k < read->childCount(); ++k)
            if (read->child(k)->text(QAccessible::Name) == title) return read->child(k);
        return nullptr;
    };
    const auto menuItem = [&](QMenu* menu, const QString& name) -> QAccessibleInterface* {
        for (QAction* a : menu->actions())
            if (QString(a->text()).remove(u'&') == name) return item(a);
        return nullptr;
    };

    struct Hidden {
        QMenuBar* bar;
        const char* title;
    };
    for (const Hidden& h : {Hidden{p.MenuBar1, "Texture"}, Hidden{p.MenuBar2, "Sides"}, Hidden{p.MenuBar2, "Section"},
                            Hidden{p.MenuBar2, "Tools"}, Hidden{p.MenuBar2, "Bitmap"}}) {
        SCOPED_TRACE(h.title);
        QAccessibleInterface* title = titleItem(h.bar, QString::fromLatin1(h.title));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->state().invisible);
        EXPECT_TRUE(title->state().disabled);
        EXPECT_EQ(title->childCount(), 0);
        EXPECT_EQ(ActionsOffered(title), "");
    }
    for (const char* name : {"Flip", "Optimize", "Mirror", "Offset ...", "Inside Out"}) {
        SCOPED_TRACE(name);
        QAccessibleInterface* hidden = menuItem(p.MEdit, QString::fromLatin1(name));
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->state().invisible);
        EXPECT_EQ(hidden->childCount(), 0);
        EXPECT_EQ(ActionsOffered(hidden), "");
    }

    // The hidden Texture > Reset, pressed: the texture stays.
    p.StatusbarLabel3->setText("Texture:t.png");
    p.TxLoaded = true;
    QAccessibleInterface* reset = item(p.ATextureReset);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(ActionsOffered(reset), "");
    reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(p.StatusbarLabel3->text(), "Texture:t.png");
    EXPECT_TRUE(p.TxLoaded);

    // Items that show: a title opens its menu, an item is pressed.
    QAccessibleInterface* view = titleItem(p.MenuBar2, "View");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->state().disabled);
    EXPECT_EQ(ActionsOffered(view), QAccessibleActionInterface::showMenuAction().toStdString());
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->object(), p.MView);
    QAccessibleInterface* dispMesh = menuItem(p.MView, "Disp Mesh");
    ASSERT_NE(dispMesh, nullptr);
    EXPECT_EQ(dispMesh->parent()->object(), p.MView);
    EXPECT_EQ(ActionsOffered(dispMesh), QAccessibleActionInterface::pressAction().toStdString());
    const bool shown = DisplayMeshFlag;
    dispMesh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(DisplayMeshFlag, !shown);
    dispMesh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(DisplayMeshFlag, shown);

    // A dialog between its uses is not among the program's windows, nor are its controls (they could be pressed).
    const auto windows = [] {
        QObjectList shown;
        QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
        for (int k = 0; k < program->childCount(); ++k) shown << program->child(k)->object();
        return shown;
    };
    EXPECT_TRUE(windows().contains(&w));
    EXPECT_FALSE(windows().contains(p.SetupDlg));
    p.SetupDlg->show();
    EXPECT_TRUE(windows().contains(p.SetupDlg));
    p.SetupDlg->hide();
    EXPECT_FALSE(windows().contains(p.SetupDlg));

    // Every hidden control of the window offers nothing; the update button, shown in Warp mode, is pressed again.
    int hidden = 0;
    EXPECT_EQ(HiddenControlsThatOffer(&w, hidden), std::vector<std::string>());
    EXPECT_GE(hidden, 7);
    p.CbRgMode->setCurrentIndex(1);
    ASSERT_TRUE(p.SbRgModeUpdate->isVisible());
    EXPECT_EQ(ActionsOffered(QAccessible::queryAccessibleInterface(p.SbRgModeUpdate)), "Press,SetFocus");
}

// A menu item the user can reach offers its action and the keys that run it whether enabled or not, as Qt's own item
// does: the items of Edit disabled at start read without their shortcuts (a screen reader said "Undo, dimmed" where it
// says "Undo, Ctrl+Z, dimmed"). Pressed, a disabled item does nothing: no command runs, the sculpt and the undo steps
// stay, and a disabled submenu stays shut. An item the user cannot reach offers neither action nor keys.
TEST_F(OpenWindowTest, ADisabledMenuItemOffersItsActionAndKeysAndDoesNothingWhenPressed) {
    TMainFrmProbe p(W());
    const auto keys = [](QAccessibleInterface* item) {
        return item->actionInterface()
            ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
            .join(u',')
            .toStdString();
    };
    // The items of the menus, with their submenus, as "name: actions: keys of Press"; the disabled items that show,
    // and the hidden ones.
    std::vector<std::string> disabledRead, hiddenRead;
    std::vector<QAction*> disabled;
    const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(a);
            ASSERT_NE(item, nullptr);
            const std::string line =
                item->text(QAccessible::Name).toStdString() + ": " + ActionsOffered(item) + ": " + keys(item);
            if (!a->isVisible()) {
                hiddenRead.push_back(line);
            } else if (!a->isEnabled()) {
                EXPECT_TRUE(item->state().disabled) << line;
                disabledRead.push_back(line);
                disabled.push_back(a);
            }
            if (a->menu() != nullptr && a->isVisible()) walk(a->menu());
        }
    };
    walk(p.MEdit);
    EXPECT_EQ(disabledRead, std::vector<std::string>({
                                "Undo: Press: Ctrl+Z",
                                "Redo: Press: Ctrl+Y",
                                "Horizontal Align: Press: Ctrl+W",
                                "Vertical Align: Press: Ctrl+E",
                                "Rotate+: Press: Ctrl+R",
                                "Rotate-: Press: Ctrl+T",
                                "Equal Intervals: Press: Ctrl+D",
                                "Equal Distance: Press: Ctrl+Shift+D",
                                "Smooth: ShowMenu: ",
                                "Gauss Smooth: Press: Ctrl+F",
                                "Moving Average: Press: Ctrl+Shift+F",
                                "Horizontal Moving Average: Press: ",
                                "Vertical Moving Average: Press: ",
                                "Magnet: Press: Ctrl+B",
                            }));
    walk(p.MFile);
    for (const std::string& line : hiddenRead) EXPECT_EQ(line.substr(line.find(": ")), ": : ") << line;
    // Save Last, hidden until a save or an open, keeps Ctrl+S for the window only.
    ASSERT_FALSE(p.AFileSaveLast->isVisible());
    ASSERT_FALSE(p.AFileSaveLast->shortcut().isEmpty());
    EXPECT_EQ(keys(QAccessible::queryAccessibleInterface(p.AFileSaveLast)), "");

    // Each disabled item pressed, with Edit open: nothing runs.
    p.MEdit->popup(W().mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.MEdit));
    auto before = std::make_unique<TUbufState>();
    SPCtrlStatePush(TheSculpt, *before);
    const int p0 = p.UBuf.p0;
    for (QAction* a : disabled) {
        SCOPED_TRACE(a->text().toStdString());
        QSignalSpy ran(a, &QAction::triggered);
        QAccessibleActionInterface* press = QAccessible::queryAccessibleInterface(a)->actionInterface();
        for (const QString& name : press->actionNames()) press->doAction(name);
        EXPECT_EQ(ran.count(), 0);
        if (a->menu() != nullptr) {
            EXPECT_FALSE(a->menu()->isVisible());
        }
    }
    p.MEdit->hide();
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
    EXPECT_EQ(p.UBuf.p0, p0);
    EXPECT_FALSE(UBufUndoCan(p.UBuf));
}

// A value typed into a size box counts when Tab leaves the box, and the keys go on to the next control; Enter gives
// them back to the pane. Keys in a control are the control's: Down in Edit Level picks the next level and stays
// there, and nudges no point. Back on the pane, the arrow keys nudge the selection again.
TEST_F(KeyboardTest, KeysInAControlStayThereAndThePaneTakesItsOwnAgain) {
    TMainFrm& w = W();
    TMainFrmProbe p(w);
    w.SelectAllNone(true);
    p.SpinBoxZ->setFocus(Qt::BacktabFocusReason);  // the order of the boxes is tested above
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focus(), p.SpinBoxX);
    const int p0 = p.UBuf.p0;
    QTest::keyClicks(Focus(), "2");
    Type(Qt::Key_Tab);
    EXPECT_EQ(ObjectSize[0], 2);
    EXPECT_EQ(Focus(), p.SpinBoxY);
    QTest::keyClicks(Focus(), "3");
    Type(Qt::Key_Return);
    EXPECT_EQ(ObjectSize[1], 3);
    EXPECT_EQ(Focus(), p.Layout3);

    for (int k = 0; k < 5; ++k) Type(Qt::Key_Tab);  // Edit Level, Edit Mode, X, Y, Z
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focus(), p.CbEv);
    Type(Qt::Key_Down);
    EXPECT_EQ(EditLevel, 2);
    EXPECT_EQ(Focus(), p.CbEv);
    Type(Qt::Key_Down);
    EXPECT_EQ(EditLevel, 4);
    Type(Qt::Key_F4);  // the list of levels
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Type(Qt::Key_Up);
    Type(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(EditLevel, 2);
    EXPECT_EQ(Focus(), p.CbEv);
    p.CBCubeDisp->setFocus(Qt::TabFocusReason);
    const bool cube = CubeOfPreview;
    Type(Qt::Key_Space);
    EXPECT_EQ(CubeOfPreview, !cube);
    EXPECT_EQ(p.UBuf.p0, p0);  // no arrow key and no Space nudged or scrolled anything

    Type(Qt::Key_Tab);
    ASSERT_EQ(Focus(), p.Layout3);
    Type(Qt::Key_Up);
    EXPECT_EQ(p.UBuf.p0, (p0 + 1) % kUBufSlots);
    EXPECT_EQ(Focus(), p.Layout3);
    // Space held for a hand scroll is still followed.
    QTest::keyPress(Focus(), Qt::Key_Space);
    EXPECT_TRUE(FMXGetKeyState(kFMXKeySpace));
    QTest::keyRelease(Focus(), Qt::Key_Space);
    EXPECT_FALSE(FMXGetKeyState(kFMXKeySpace));
}

// The step keys typed into a size box change its value at each press and keep the keys in the box: three Ups make X
// 1.030, and the selected profile stays where it was (the box gave the keys to the pane at the first step, so X went
// to 1.010 only and the next Ups nudged the profile). Enter gives the keys to the pane, also when the value stays;
// a click on the box's arrows does too.
TEST_F(KeyboardTest, StepKeysInASizeBoxStepTheSizeAndNudgeNothing) {
    TMainFrm& w = W();
    TMainFrmProbe p(w);
    w.SelectAllNone(true);
    auto before = std::make_unique<TUbufState>();
    SPCtrlStatePush(TheSculpt, *before);
    const int p0 = p.UBuf.p0;
    for (int k = 0; k < 3; ++k) Type(Qt::Key_Tab);  // Edit Level, Edit Mode, X
    ASSERT_EQ(Focus(), p.SpinBoxX);
    ASSERT_DOUBLE_EQ(ObjectSize[0], 1);

    const struct {
        Qt::Key key;
        double size;
    } steps[] = {{Qt::Key_Up, 1.01}, {Qt::Key_Up, 1.02}, {Qt::Key_Up, 1.03}, {Qt::Key_PageDown, 0.93},
                 {Qt::Key_PageUp, 1.03}, {Qt::Key_Down, 1.02}};
    for (const auto& s : steps) {
        Type(s.key);
        EXPECT_DOUBLE_EQ(ObjectSize[0], s.size) << QKeySequence(s.key).toString().toStdString();
        EXPECT_EQ(Focus(), p.SpinBoxX);
    }
    EXPECT_EQ(p.SpinBoxX->text(), "1.020");
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
    EXPECT_EQ(p.UBuf.p0, p0);

    Type(Qt::Key_Return);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_DOUBLE_EQ(ObjectSize[0], 1.02);
    p.SpinBoxY->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Enter);  // the value as it was
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_DOUBLE_EQ(ObjectSize[1], 1);

    // The mouse on the up arrow of Z.
    QStyleOptionSpinBox option;
    option.initFrom(p.SpinBoxZ);
    option.subControls = QStyle::SC_SpinBoxUp;
    const QRect up = p.SpinBoxZ->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, p.SpinBoxZ);
    QTest::mouseClick(p.SpinBoxZ, Qt::LeftButton, Qt::NoModifier, up.center());
    EXPECT_DOUBLE_EQ(ObjectSize[2], 1.01);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
}

// F10 opens the first menu, File, with its first command active, whatever has the keys (it did nothing); Right and
// Left go to the next menus, Enter runs the active command. Esc closes the menu and leaves the menu bar, a second Esc
// gives the keys back to the pane. The pane's keys and shortcuts keep working around it.
TEST_F(KeyboardTest, F10OpensTheFileMenuWithItsFirstCommandActive) {
    TMainFrm& w = W();
    TMainFrmProbe p(w);
    for (QWidget* start : std::initializer_list<QWidget*>{p.Layout3, p.SpinBoxY}) {
        SCOPED_TRACE(Name(start).toStdString());
        start->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_F10);
        ASSERT_EQ(OpenMenu(), p.MFile);
        EXPECT_EQ(ActiveItem(p.MFile), "New ...");
        EXPECT_EQ(p.MenuBar2->activeAction(), p.MFile->menuAction());
        Type(Qt::Key_Down);
        EXPECT_EQ(ActiveItem(p.MFile), "Open ...");
        Type(Qt::Key_Right);
        EXPECT_EQ(OpenMenu(), p.MEdit);
        Type(Qt::Key_Left);
        EXPECT_EQ(OpenMenu(), p.MFile);
        Type(Qt::Key_Escape);
        EXPECT_EQ(OpenMenu(), nullptr);
        EXPECT_FALSE(p.MFile->isVisible());
        Type(Qt::Key_Escape);
        EXPECT_EQ(Focus(), start);
    }
    // Enter runs the active command: New asks for the size.
    p.Layout3->setFocus();
    Type(Qt::Key_F10);
    bool asked = false;
    ui.Dialogs.push_back([&](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    });
    Type(Qt::Key_Return);
    EXPECT_TRUE(asked);
    EXPECT_EQ(OpenMenu(), nullptr);
    // Still the pane's: a shortcut, and the view keys.
    EXPECT_EQ(Focus(), p.Layout3);
    Type(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(p.isWhPaint, 2);
}

// Alt alone takes the menu bar into keyboard mode with File marked (Down opens it), as the platform's style does; Alt
// with a menu's letter opens that menu. The menu bar of the hidden Texture menu never takes the keys (a tap of Alt
// gave them to it, with nothing to show, until Esc). Alt held for a drag on the pane leaves the menus alone.
TEST_F(KeyboardTest, AltReachesTheMenusButNotForADrag) {
    TMainFrm& w = W();
    TMainFrmProbe p(w);
    // The title of File as drawn now and once Alt is tapped: the active title shows (it gave no mark at all).
    const QRect file = p.MenuBar2->actionGeometry(p.MFile->menuAction());
    const QImage before = p.MenuBar2->grab(file).toImage();
    Type(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Focus(), p.MenuBar2);
    EXPECT_EQ(p.MenuBar2->activeAction(), p.MFile->menuAction());
    EXPECT_NE(p.MenuBar2->grab(file).toImage(), before) << "the active menu title is not marked";
    Type(Qt::Key_Down);
    EXPECT_EQ(OpenMenu(), p.MFile);
    Type(Qt::Key_Escape);
    Type(Qt::Key_Escape);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_EQ(p.MenuBar2->grab(file).toImage(), before) << "the mark stays after the menu bar gave back the keys";

    const struct {
        Qt::Key letter;
        QMenu* menu;
    } letters[] = {{Qt::Key_F, p.MFile}, {Qt::Key_E, p.MEdit}, {Qt::Key_S, p.MShape}, {Qt::Key_V, p.MView},
                   {Qt::Key_H, p.MHelp}};
    for (const auto& l : letters) {
        Type(l.letter, Qt::AltModifier);
        EXPECT_EQ(OpenMenu(), l.menu) << l.menu->title().toStdString();
        Type(Qt::Key_Escape);
        Type(Qt::Key_Escape);
        EXPECT_EQ(Focus(), p.Layout3);
    }

    // Alt down, a press on the pane, Alt up: a drag with Alt, not a tap.
    QTest::keyPress(p.Layout3, Qt::Key_Alt, Qt::AltModifier);
    ClickPane(Qt::AltModifier);
    QTest::keyRelease(p.Layout3, Qt::Key_Alt);
    EXPECT_EQ(Focus(), p.Layout3);
    EXPECT_EQ(p.MenuBar2->activeAction(), nullptr);
}

// With the pane focused, Shift+F10 or the Menu key opens the pane's pop-up menu at its centre with its first command
// active; elsewhere they are the control's.
TEST_F(KeyboardTest, ShiftF10OpensThePanesPopupMenu) {
    TMainFrmProbe p(W());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F10, Qt::ShiftModifier},
                                                              {Qt::Key_Menu, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        p.Layout3->setFocus();
        Type(key, modifiers);
        ASSERT_EQ(OpenMenu(), p.PopupMenu1);
        EXPECT_EQ(ActiveItem(p.PopupMenu1), "Lock / Unlock");  // a submenu, marked and not opened
        EXPECT_TRUE(p.PopupMenu1->geometry().contains(p.Image1->mapToGlobal(p.Image1->rect().center())));
        Type(Qt::Key_Escape);
        EXPECT_EQ(OpenMenu(), nullptr);
        EXPECT_EQ(Focus(), p.Layout3);
        p.SpinBoxX->setFocus();
        Type(key, modifiers);
        EXPECT_EQ(OpenMenu(), nullptr);
    }
}
