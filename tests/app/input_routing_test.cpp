#include <cstring>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "app_fixture.h"
#include "engine/lathe_pane.h"
#include "engine/preview_mesh.h"
#include "engine/selection.h"
#include "engine/undo_ring.h"
#include "engine/settings_values.h"
#include "fileio/sculpt_map.h"

using namespace vortel;

namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(target, &event);
}

void SendWheel(QWidget* target, QPointF at, int delta) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void SendKeyRelease(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &event);
}

// Where a grid point of the meridian the lathe shows lies on the pane.
QPointF PanePoint(TMainFrm& w, int j) {
    const TPointF p = Probe(w).ScPage->D3ToI2(TheSculpt.CP[Probe(w).ScPage->CrSide][j]);
    return QPointF(p.x, p.y);
}

}  // namespace

// The editor sees the program's own input values: Ctrl is Command, the Control key of a Mac (Meta) is none, and a
// key the panes do not know stays a key.
TEST(InputTranslation, QtInputBecomesTheProgramsValues) {
    EXPECT_EQ(ModifiersFromQt(Qt::NoModifier), kNoModifier);
    EXPECT_EQ(ModifiersFromQt(Qt::ShiftModifier | Qt::ControlModifier), kShiftModifier | kCommandModifier);
    EXPECT_EQ(ModifiersFromQt(Qt::AltModifier | Qt::KeypadModifier), kAltModifier);
    EXPECT_EQ(ModifiersFromQt(Qt::MetaModifier), kNoModifier);
    EXPECT_EQ(ButtonsFromQt(Qt::LeftButton | Qt::RightButton), kLeftButton | kRightButton);
    EXPECT_EQ(ButtonsFromQt(Qt::BackButton), kNoButton);
    const struct { int qt; TKey key; } keys[] = {
        {Qt::Key_Left, kKeyLeft},   {Qt::Key_Right, kKeyRight}, {Qt::Key_Up, kKeyUp},       {Qt::Key_Down, kKeyDown},
        {Qt::Key_Plus, kKeyPlus},   {Qt::Key_Equal, kKeyEqual}, {Qt::Key_Minus, kKeyMinus}, {Qt::Key_Space, kKeySpace},
        {Qt::Key_A, kKeyOther},     {0, kKeyNone},
    };
    for (const auto& k : keys) EXPECT_EQ(KeyFromQt(k.qt), k.key) << k.qt;
}

class RoutingTest : public OpenWindowTest {};

TEST_F(RoutingTest, TheEditorIsBoundAndDrawsTheProfile) {
    ASSERT_NE(Probe(W()).EditPage, nullptr);
    EXPECT_EQ(Probe(W()).ScPage, VortelEditor);
    EXPECT_EQ(Probe(W()).PaneImage.Picture.Width(), Probe(W()).Image1->width());
    EXPECT_EQ(Probe(W()).PaneImage.Picture.Height(), Probe(W()).Image1->height());
    EXPECT_GT(Probe(W()).Mesh1.Indices.size(), 0u);
}

TEST_F(RoutingTest, ADragCommitsOneUndoStepAndRebuildsThePreviewOnce) {
    TMainFrm& w = W();
    const uint64_t meshBefore = Probe(w).Mesh1.VertexVersion;
    const QPointF start = PanePoint(w, TheSculpt.CPMaxJ / 2);
    const TDbl3D before = TheSculpt.CP[Probe(w).ScPage->CrSide][TheSculpt.CPMaxJ / 2];
    int repaints = 0;
    const auto repaint = Probe(w).PaneImage.Repaint;
    Probe(w).PaneImage.Repaint = [&] {
        ++repaints;
        repaint();
    };
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 5; ++k)
        SendMouse(Probe(w).Image1, QEvent::MouseMove, start + QPointF(0, -4 * k), Qt::NoButton, Qt::LeftButton);
    // The moves only ask for one drag repaint, drawn once by the next pass; nothing of the preview is rebuilt.
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(Probe(w).isWhPaint, 1);
    EXPECT_FALSE(Probe(w).isMesh);
    w.OnIdleHandler();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Probe(w).Mesh1.VertexVersion, meshBefore);
    SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, start + QPointF(0, -20), Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(TheSculpt.CP[Probe(w).ScPage->CrSide][TheSculpt.CPMaxJ / 2], before);
    EXPECT_TRUE(Probe(w).isMesh);
    w.OnIdleHandler();
    EXPECT_EQ(Probe(w).Mesh1.VertexVersion, meshBefore + 1);
    Settle();
    EXPECT_EQ(Probe(w).Mesh1.VertexVersion, meshBefore + 1);

    // Exactly one step: one Undo brings the sphere back and there is nothing more to undo.
    w.ActionsUpdate();
    ASSERT_TRUE(Probe(w).AEditUndo->isEnabled());
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(TheSculpt.CP[Probe(w).ScPage->CrSide][TheSculpt.CPMaxJ / 2], before);
    w.ActionsUpdate();
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(RoutingTest, APressAfterALostReleaseCommitsTheOpenDragFirst) {
    TMainFrm& w = W();
    const QPointF start = PanePoint(w, TheSculpt.CPMaxJ / 2);
    const TDbl3D before = TheSculpt.CP[Probe(w).ScPage->CrSide][TheSculpt.CPMaxJ / 2];
    const int p0 = Probe(w).UBuf.p0;
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Probe(w).Image1, QEvent::MouseMove, start + QPointF(0, -20), Qt::NoButton, Qt::LeftButton);
    // The release went elsewhere and the next thing the pane sees is a press: the drag ends where it was last seen
    // and is committed as one undo step of its own before the new gesture starts.
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, start + QPointF(0, -20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NE(TheSculpt.CP[Probe(w).ScPage->CrSide][TheSculpt.CPMaxJ / 2], before);
    EXPECT_EQ(Probe(w).UBuf.p0, (p0 + 1) % kUBufSlots);
    EXPECT_TRUE(Probe(w).isMesh);
    SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, start + QPointF(0, -20), Qt::LeftButton, Qt::NoButton);
    Settle();
}

TEST_F(RoutingTest, ADragWhoseReleaseWasLostIsItsOwnStepBeforeTheNextPressSelects) {
    TMainFrm& w = W();
    TScBase* pane = Probe(w).ScPage;
    const int side = pane->CrSide;
    for (int j : {10, 12}) TheSculpt.SP[side][j] = true;
    CSGetCount(TheSculpt);
    w.UpdateAll();
    Settle();
    const int p0 = Probe(w).UBuf.p0;

    // Option moves the two points; the release goes elsewhere; a plain press on another point selects it.
    const QPointF start = PanePoint(w, 11);
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    SendMouse(Probe(w).Image1, QEvent::MouseMove, start + QPointF(0, -20), Qt::NoButton, Qt::LeftButton,
              Qt::AltModifier);
    const TDbl3D moved = TheSculpt.CP[side][10];
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, PanePoint(w, 24), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(TheSculpt.SP[side][24]);
    ASSERT_FALSE(TheSculpt.SP[side][10]);

    // The drag's step holds the moved points with the selection they were moved with.
    const TUBuf& ring = Probe(w).UBuf;
    ASSERT_EQ(ring.p0, (p0 + 1) % kUBufSlots);
    const TUbufState afterDrag = ring.d[ring.p0];
    EXPECT_EQ(afterDrag.Count, 2);
    auto check = std::make_unique<TCS>();
    SPCtrlStatePop(afterDrag, *check);
    EXPECT_EQ(check->CP[side][10], moved);
    EXPECT_TRUE(check->SP[side][10] && check->SP[side][12] && !check->SP[side][24]);

    // The press's own gesture is a step of its own: one Undo brings back exactly the state after the drag.
    SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, PanePoint(w, 24), Qt::LeftButton, Qt::NoButton);
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(ring.p0, (p0 + 1) % kUBufSlots);
    EXPECT_FALSE(isNotSameCS(TheSculpt, afterDrag));
    EXPECT_EQ(TheSculpt.CP[side][10], moved);
    Settle();
}

TEST_F(RoutingTest, ARightPressOpensThePopupAndCommitsNothing) {
    TMainFrm& w = W();
    const QPointF at = PanePoint(w, TheSculpt.CPMaxJ / 2);
    SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(Probe(w).PopupMenu1->isVisible());
    Probe(w).PopupMenu1->hide();
    SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(Probe(w).isMesh);
    w.ActionsUpdate();
    EXPECT_FALSE(Probe(w).AEditUndo->isEnabled());
}

TEST_F(RoutingTest, TheWheelZoomsThePaneOnEveryThirdTurn) {
    TMainFrm& w = W();
    const int j = 2;  // a point away from the pane's centre moves when the pane zooms
    const QPointF before = PanePoint(w, j);
    const QPointF centre(Probe(w).Image1->width() / 2.0, Probe(w).Image1->height() / 2.0);
    SendWheel(Probe(w).Image1, centre, 120);
    SendWheel(Probe(w).Image1, centre, 120);
    EXPECT_EQ(PanePoint(w, j), before);
    EXPECT_EQ(Probe(w).isWhPaint, 2);
    SendWheel(Probe(w).Image1, centre, 120);
    EXPECT_NE(PanePoint(w, j), before);
}

TEST_F(RoutingTest, AKeyReleaseHasItsThreeResults) {
    TMainFrm& w = W();
    Probe(w).Layout3->clearFocus();
    // Not handled: nothing happens and the focus stays where it was.
    SendKeyRelease(&w, Qt::Key_A);
    EXPECT_EQ(Probe(w).isWhPaint, 0);
    EXPECT_NE(w.focusWidget(), Probe(w).Layout3);
    // The view changed: a full repaint at the next idle pass, no undo step.
    const int p0 = Probe(w).UBuf.p0;
    SendKeyRelease(&w, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Probe(w).isWhPaint, 2);
    EXPECT_EQ(w.focusWidget(), Probe(w).Layout3);
    Settle();
    EXPECT_EQ(Probe(w).UBuf.p0, p0);
    // The sculpt changed: the after-edit step at once, one undo step, the preview at the next pass.
    w.SelectAllNone(true);
    const int selected = Probe(w).UBuf.p0;
    const uint64_t mesh = Probe(w).Mesh1.VertexVersion;
    SendKeyRelease(&w, Qt::Key_Up);
    EXPECT_EQ(Probe(w).UBuf.p0, (selected + 1) % kUBufSlots);
    EXPECT_TRUE(Probe(w).isMesh);
    Settle();
    EXPECT_EQ(Probe(w).Mesh1.VertexVersion, mesh + 1);
    // An auto-repeated release is not a key release.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&w, &repeat);
    EXPECT_EQ(Probe(w).UBuf.p0, (selected + 1) % kUBufSlots);
}

TEST_F(RoutingTest, TheScrollBarsScrollThePaneAtOnceUnlessSmartScrollBarIsOn) {
    TMainFrm& w = W();
    EXPECT_EQ(Probe(w).ScrollBarW1->maximum(), 100);
    EXPECT_EQ(Probe(w).ScrollBarH1->singleStep(), 10);
    int repaints = 0;
    const auto repaint = Probe(w).PaneImage.Repaint;
    Probe(w).PaneImage.Repaint = [&] {
        ++repaints;
        repaint();
    };
    const QPointF before = PanePoint(w, 2);
    Probe(w).ScrollBarW1->setValue(Probe(w).ScrollBarW1->value() + 20);
    // Repainted at once, not by the idle pass; only the horizontal position moved.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Probe(w).isWhPaint, 0);
    EXPECT_NE(PanePoint(w, 2).x(), before.x());
    EXPECT_EQ(PanePoint(w, 2).y(), before.y());

    // With the setting on (read at start), the bars have no change handler.
    SmartScrollBar = true;
    ASSERT_TRUE(SaveReg(false).isEmpty());
    window.reset();
    TMainFrm& smart = Open();
    Settle();
    ASSERT_TRUE(SmartScrollBar);
    const QPointF still = PanePoint(smart, 2);
    Probe(smart).ScrollBarW1->setValue(Probe(smart).ScrollBarW1->value() + 20);
    Probe(smart).ScrollBarH1->setValue(Probe(smart).ScrollBarH1->value() + 20);
    EXPECT_EQ(PanePoint(smart, 2), still);
    SmartScrollBar = false;
}

TEST_F(RoutingTest, TheScrollBarsFollowTheViewAtOnceAfterAResetOrSelectAll) {
    TMainFrm& w = W();
    const auto thumbs = [&] { return QPoint(Probe(w).ScrollBarW1->value(), Probe(w).ScrollBarH1->value()); };
    const auto view = [&] {
        int x = 0, y = 0;
        Probe(w).EditPage->Scroll1Update(x, y);
        return QPoint(x, y);
    };
    const struct {
        const char* action;
        QPoint thumbs;  // where the thumbs go
    } cases[] = {
        {"APopupResetPosition", QPoint(50, 50)},
        {"APopupResetZoom", QPoint(100, 0)},  // back at zoom x2 the view is kept within its range
        {"AEditSelectAll", QPoint(80, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Probe(w).EditPage->ZoomAbs(4);
        Probe(w).ScrollBarW1->setValue(80);
        Probe(w).ScrollBarH1->setValue(20);
        Settle();
        ASSERT_EQ(view(), QPoint(80, 20));
        w.findChild<QAction*>(QString::fromLatin1(c.action))->trigger();
        // No idle pass has run since.
        EXPECT_EQ(thumbs(), c.thumbs);
        EXPECT_EQ(thumbs(), view());
        Settle();
    }
}

// ---- a gesture whose release is lost under a command or a window that opens ----

class LostGestureTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        SPCtrlStatePush(TheSculpt, *start);
        p0 = Probe(W()).UBuf.p0;
    }

    // Presses on a point of the profile and drags it upwards; the button stays down and its release never comes.
    void DragAndHold() {
        const QPointF at = PanePoint(W(), TheSculpt.CPMaxJ / 2);
        SendMouse(Probe(W()).Image1, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Probe(W()).Image1, QEvent::MouseMove, at + QPointF(0, -20), Qt::NoButton, Qt::LeftButton);
        SPCtrlStatePush(TheSculpt, *dragged);
        ASSERT_TRUE(isNotSameCS(TheSculpt, *start));
        ASSERT_EQ(Probe(W()).UBuf.p0, p0);  // nothing committed yet
    }

    // The sculpt is as dragged, and the ring stands at the drag's step, the one after the start, holding it.
    bool DragCommitted() {
        const TUBuf& ring = Probe(W()).UBuf;
        return ring.p0 == (p0 + 1) % kUBufSlots && !isNotSameCS(TheSculpt, *dragged) &&
               !isNotSameCS(TheSculpt, ring.d[ring.p0]);
    }

    // One Undo from the drag's step gives the start sphere exactly, and there is nothing before it.
    void ExpectUndoGivesTheStart() {
        Keys("Ctrl+Z");
        TUbufState now;
        SPCtrlStatePush(TheSculpt, now);
        EXPECT_EQ(now.CP, start->CP);
        EXPECT_FALSE(isNotSameCS(TheSculpt, *start));
        W().ActionsUpdate();
        EXPECT_FALSE(Probe(W()).AEditUndo->isEnabled());
    }

    // After the idle passes the preview shows the sculpt as it is.
    void ExpectPreviewUpToDate() {
        Settle();
        TPreviewModel fresh;
        CSToMesh(TheSculpt, fresh);
        const auto& shown = Probe(W()).Mesh1.Vertices;
        ASSERT_EQ(shown.size(), fresh.Vertices.size());
        EXPECT_EQ(std::memcmp(shown.data(), fresh.Vertices.data(), shown.size() * sizeof(TPreviewVertex)), 0);
    }

    void Keys(const char* keys) {
        QApplication::setActiveWindow(&W());
        QTest::keySequence(W().focusWidget() != nullptr ? W().focusWidget() : &W(), QKeySequence(QString::fromLatin1(keys)));
    }

    std::unique_ptr<TUbufState> start = std::make_unique<TUbufState>();
    std::unique_ptr<TUbufState> dragged = std::make_unique<TUbufState>();
    int p0 = 0;
};

// Ctrl+Alt+S with the button held: the format chooser takes the release. The drag is committed before the chooser
// opens, as its release would commit it: the preview shows it and one Undo brings back the start sphere exactly.
TEST_F(LostGestureTest, ADragUnderTheSaveShortcutIsCommittedBeforeTheChooserOpens) {
    TMainFrm& w = W();
    DragAndHold();
    bool committedFirst = false;
    ui.Dialogs.push_back([&](QDialog&) {
        committedFirst = DragCommitted();
        return int(QDialog::Rejected);  // Esc
    });
    Keys("Ctrl+Alt+S");
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_TRUE(committedFirst);
    ExpectPreviewUpToDate();

    // The gesture is over: a release that still comes, and the moves after it, change nothing.
    const QPointF at = PanePoint(w, TheSculpt.CPMaxJ / 2);
    SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    SendMouse(Probe(w).Image1, QEvent::MouseMove, at + QPointF(0, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(isNotSameCS(TheSculpt, *dragged));
    EXPECT_EQ(Probe(w).UBuf.p0, (p0 + 1) % kUBufSlots);

    ASSERT_TRUE(DragCommitted());
    ExpectUndoGivesTheStart();
    EXPECT_TRUE(ui.Messages.isEmpty());
}

// Whatever else comes between the press and its lost release, a command or the window losing the mouse, the drag ends
// there and is committed first, as its release would commit it; what the command does is a step of its own after it.
TEST_F(LostGestureTest, EveryCommandAndEveryLossOfTheMouseCommitsTheOpenDragFirst) {
    TMainFrm& w = W();
    QTemporaryDir dir;
    QString sphere = QDir(dir.path()).filePath(QStringLiteral("sphere.tga"));
    CPSaveToTGA(TheSculpt, sphere);
    const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.tga"));
    const struct {
        const char* what;
        std::function<void()> run;
        int steps;  // undo steps the command records itself
        QStringList messages;
    } entries[] = {
        {"File > Open",
         [&] {
             ui.Panels.push_back(ChooseFile(sphere));
             Probe(w).AFileLoad->trigger();
         },
         1, {}},
        {"a dropped file, gone since its drag began",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(gone)});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Probe(w).Image1, &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Probe(w).Image1, &drop);
         },
         0, {"Cannot open \"gone.tga\". It is no longer there: it was moved or deleted."}},
        {"the quit question, cancelled",
         [&] {
             ui.Answers.push_back(TMsgResult::Cancel);
             EXPECT_FALSE(w.close());
             EXPECT_EQ(ui.Questions.size(), 1);
             ui.Questions.clear();
         },
         0, {}},
        {"an arrow key", [&] { SendKeyRelease(&w, Qt::Key_Up); }, 1, {}},
        {"the pop-up menu",
         [&] {
             const QPointF at = PanePoint(w, 3);
             SendMouse(Probe(w).Image1, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
             EXPECT_TRUE(Probe(w).PopupMenu1->isVisible());
             Probe(w).PopupMenu1->hide();
         },
         0, {}},
        {"a menu of the menu bar",
         [&] {
             Probe(w).MEdit->popup(QPoint(0, 0));
             Probe(w).MEdit->hide();
         },
         0, {}},
        {"a modal window",
         [&] {
             QDialog modal(&w);
             modal.setWindowModality(Qt::ApplicationModal);
             modal.show();
             modal.hide();
         },
         0, {}},
        {"the window deactivated",
         [&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&w, &deactivate);
         },
         0, {}},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        ui.Messages.clear();
        DragAndHold();
        e.run();
        EXPECT_EQ(ui.Messages, e.messages);
        ExpectPreviewUpToDate();
        for (int k = 0; k < e.steps; ++k) Keys("Ctrl+Z");
        EXPECT_TRUE(DragCommitted());
        ExpectUndoGivesTheStart();
        // The release that comes late is no gesture.
        SendMouse(Probe(w).Image1, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
        Settle();
        EXPECT_EQ(Probe(w).UBuf.p0, p0);
    }
}
