// The menus as a user meets them: every item with its caption, shortcut and state, the commands of each family run
// through their shortcuts and menu items, and the mended faults of the commands.

#include <cstring>
#include <initializer_list>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app_fixture.h"
#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "engine/texture_pictures.h"
#include "engine/undo_ring.h"
#include "platform/qt_canvas.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

// A caption as it shows: the '&' that marks a menu's Alt letter is not shown.
QString Shown(const QAction* a) { return QString(a->text()).remove(u'&'); }

// One item as the user sees it: indented caption, shortcut, and the states that differ from a plain item (a hidden
// item counts as disabled, so only its being hidden is shown).
QString ItemLine(const QAction* a, int depth) {
    QString line = QString(2 * depth, u' ') + (a->isSeparator() ? QStringLiteral("-") : Shown(a));
    if (!a->shortcut().isEmpty()) line += QStringLiteral("  ") + a->shortcut().toString(QKeySequence::PortableText);
    QStringList states;
    if (!a->isVisible())
        states << QStringLiteral("hidden");
    else if (!a->isEnabled())
        states << QStringLiteral("disabled");
    if (a->isChecked()) states << QStringLiteral("checked");
    if (!states.isEmpty()) line += QStringLiteral("  [") + states.join(QStringLiteral(", ")) + u']';
    return line;
}

void WalkMenu(const QMenu* menu, int depth, QStringList& out) {
    for (const QAction* a : menu->actions()) {
        out << ItemLine(a, depth);
        if (const QMenu* sub = a->menu()) WalkMenu(sub, depth + 1, out);
    }
}

// Each menu of the bar is opened as the user opens it (its update rules run before it shows), then walked.
QStringList WalkMenuBar(const QMenuBar* bar) {
    QStringList out;
    for (const QAction* a : bar->actions()) {
        QMenu* menu = a->menu();
        menu->popup(QPoint(0, 0));
        menu->hide();
        out << ItemLine(a, 0);
        WalkMenu(menu, 1, out);
    }
    return out;
}

// The expected items, from the table of the actions: "{2}" and "{3}" mark the items enabled only when at least that
// many points are selected.
QStringList Expected(std::initializer_list<const char*> lines, int selected) {
    QStringList out;
    for (const char* raw : lines) {
        QString line = QString::fromUtf8(raw);
        for (int need : {2, 3}) {
            const QString mark = QStringLiteral("  {%1}").arg(need);
            line.replace(mark, selected >= need ? QString() : QStringLiteral("  [disabled]"));
        }
        out << line;
    }
    return out;
}

// The submenus the Edit menu and the pop-up menu share, one level below their parent.
#define LOCK_ITEMS "Lock / Unlock", "  Lock  Ctrl+L", "  Unlock  Ctrl+Shift+L", "  Unlock All", "  Reverse"
#define SELECT_ITEMS "Select", "  Select All  Ctrl+A", "  None  Ctrl+N", "  Reverse"
#define GROUP_ITEMS "Grouping", "  Group", "  Ungroup", "  Ungroup All"
#define ROTATE_ITEMS "Rotate", "  Rotate+  Ctrl+R  {2}", "  Rotate-  Ctrl+T  {2}"
#define ALIGN_ITEMS "Align", "  Horizontal Align  Ctrl+W  {2}", "  Vertical Align  Ctrl+E  {2}"
#define TWIST_ITEMS "Twist", "  Twist+", "  Twist-"
#define SMOOTH_ITEMS                                                                                              \
    "Smooth  {3}", "  Gauss Smooth  Ctrl+F  {3}", "  Moving Average  Ctrl+Shift+F  {3}",                          \
        "  Horizontal Moving Average  {3}", "  Vertical Moving Average  {3}"

QStringList Indented(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) out << QStringLiteral("  ") + line;
    return out;
}

QStringList ExpectedMenuBar(int n) {
    return Expected({"File", "  New ...", "  Open ...", "  Save \"\"  Ctrl+S  [hidden]", "  Save ...  Ctrl+Alt+S",
                     "  -", "  Setup ...", "  -", "  Exit  Ctrl+Q", "Edit", "  Undo  Ctrl+Z  [disabled]",
                     "  Redo  Ctrl+Y  [disabled]", "  -"},
                    n) +
           Indented(Expected({ALIGN_ITEMS, ROTATE_ITEMS, "Equal Intervals  Ctrl+D  {3}",
                              "Equal Distance  Ctrl+Shift+D  {3}", "Equal Curves  [hidden]",
                              "Same Width  [hidden]", TWIST_ITEMS, "Flip  [hidden]",
                              "  Flip Horizontal ...", "  Flip Vertical ...", "Maximize",
                              "Optimize  [hidden]", "Mirror  [hidden]", "  Mirror 80-GG from 00-7G...",
                              "  Mirror 08-GG from 00-G7...", "Offset ...  [hidden]", "Inside Out  [hidden]",
                              LOCK_ITEMS, SELECT_ITEMS, GROUP_ITEMS, SMOOTH_ITEMS, "Magnet  Ctrl+B  {2}"},
                             n)) +
           Expected({"Shape", "  Cylinder", "  Prism", "  Pillar", "  Pentagon", "  Hexagon", "  Heptagon",
                     "  Octagon", "  -", "  Crystallized", "  -", "  Fill Pillar", "  Cushion", "  Bevel", "  Ball",
                     "  Cap", "  Cone",
                     "View", "  Zoom", "    x2  [checked]", "    x3", "    x4", "    x5", "    x6", "    x7", "    x8",
                     "  Grid", "    None  [checked]", "    1", "    4", "    8", "  Disp Mesh  [checked]",
                     "  Edit Line ...  [hidden]", "  Symmetry  [hidden]", "    None  [checked]", "    Mirror",
                     "    Rotation", "    4 Mirror", "    4 Rotation", "  -", "  Level of Detail",
                     "    Near  [checked]", "    Middle", "    Far", "  -", "  Disp Background",
                     "  Load Background...",
                     "Sides  [hidden]", "Section  [hidden]", "Tools  [hidden]", "Bitmap  [hidden]",
                     "Help", "  About ..."},
                    n);
}

QStringList ExpectedTextureBar(int n) {
    return Expected({"Texture  [hidden]", "  Reset", "  Load ...", "  Load \"\"  [disabled]", "  Save ...  [hidden]",
                     "  Divided Save ...  [hidden]", "  Draw Selected Grid  [hidden]"},
                    n);
}

QStringList ExpectedPopup(int n) {
    return Expected({LOCK_ITEMS, SELECT_ITEMS, GROUP_ITEMS, ROTATE_ITEMS, ALIGN_ITEMS,
                     "Equal Intervals  Ctrl+D  {3}", "Equal Distance  Ctrl+Shift+D  {3}",
                     "Equal Curves  Ctrl+Alt+D  [disabled]", TWIST_ITEMS, "Same Width  [hidden]",
                     SMOOTH_ITEMS, "Magnet  Ctrl+B  {2}", "-", "Reset Position", "Reset Zoom"},
                    n);
}

// Lines as one text, so that a difference shows line by line.
std::string Text(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// The item at a path of captions through a menu bar ("Edit>Grouping>Group").
QAction* MenuItem(const QMenuBar* bar, const QString& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path.split(u'>')) {
        found = nullptr;
        for (QAction* a : actions)
            if (Shown(a) == caption) found = a;
        if (found == nullptr) return nullptr;
        if (found->menu() != nullptr) actions = found->menu()->actions();
    }
    return found;
}

}  // namespace

class ActionsTest : public OpenWindowTest {
protected:
    // Exactly the given rows of the meridian the lathe shows are selected.
    void SelectRows(std::initializer_list<int> rows) {
        SRPInit(TheSculpt.SP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ, false);
        for (int j : rows) TheSculpt.SP[Probe(W()).ScPage->CrSide][j] = true;
        CSGetCount(TheSculpt);
        Probe(W()).ScPage->RgSet(TheSculpt, true);
    }

    // A key combination pressed in the window, as the user presses it.
    void Press(const QKeySequence& keys) {
        QApplication::setActiveWindow(&W());
        QWidget* target = W().focusWidget() != nullptr ? W().focusWidget() : &W();
        QTest::keySequence(target, keys);
    }

    QAction* Action(const char* name) { return W().findChild<QAction*>(QString::fromLatin1(name)); }

    // Undo steps recorded since the ring stood at p0.
    int StepsSince(int p0) { return (Probe(W()).UBuf.p0 - p0 + kUBufSlots) % kUBufSlots; }
};

TEST_F(ActionsTest, TheMenusListEveryCommandWithItsStateForNoneAndSeveralSelectedPoints) {
    TMainFrm& w = W();
    for (int selected : {0, 3}) {
        SCOPED_TRACE(selected);
        if (selected == 3) SelectRows({10, 11, 12});
        EXPECT_EQ(TheSculpt.Count, selected);
        EXPECT_EQ(Text(WalkMenuBar(Probe(w).MenuBar2)), Text(ExpectedMenuBar(selected)));
        EXPECT_EQ(Text(WalkMenuBar(Probe(w).MenuBar1)), Text(ExpectedTextureBar(selected)));
        // The pop-up menu opens at a right press on the pane.
        const QPointF at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, Probe(w).Image1->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Probe(w).Image1, &press);
        ASSERT_TRUE(Probe(w).PopupMenu1->isVisible());
        Probe(w).PopupMenu1->hide();
        QStringList popup;
        WalkMenu(Probe(w).PopupMenu1, 0, popup);
        EXPECT_EQ(Text(popup), Text(ExpectedPopup(selected)));
    }
}

TEST_F(ActionsTest, EachFamilyRunsFromItsShortcutOrMenuItemAsOneUndoStep) {
    TMainFrm& w = W();
    struct Case {
        const char* trigger;  // a key sequence, a menu path ("Edit>Maximize"), or "#" and a hidden action's name
        int steps;            // undo steps it records (0: the sculpt stays as it was)
        std::function<void()> check;
    };
    const Case cases[] = {
        {"Ctrl+R", 1, {}},
        {"Ctrl+W", 1, {}},
        {"Ctrl+D", 1, {}},
        {"Ctrl+Shift+D", 1, {}},
        {"Ctrl+F", 1, {}},
        {"Ctrl+B", 1, {}},
        {"Ctrl+L", 1, [] { EXPECT_TRUE(TheSculpt.RP[VortelEditor->CrSide][9] && !TheSculpt.RP[VortelEditor->CrSide][12]); }},
        {"Ctrl+A", 1, [] { EXPECT_EQ(TheSculpt.Count, 32 * 31 + 2); }},
        {"Ctrl+N", 1, [] { EXPECT_EQ(TheSculpt.Count, 0); }},
        // Listed in the pop-up menu, never enabled: its shortcut does nothing.
        {"Ctrl+Alt+D", 0, {}},
        {"Edit>Select>Reverse", 1, [] { EXPECT_EQ(TheSculpt.Count, 32 * 31 + 2 - 5); }},
        {"Edit>Lock / Unlock>Reverse", 1, [] { EXPECT_TRUE(TheSculpt.RP[0][10] && TheSculpt.RP[VortelEditor->CrSide][9]); }},
        {"Edit>Grouping>Group", 1, [] { EXPECT_EQ(TheSculpt.GP[VortelEditor->CrSide][4], 0); }},
        {"Edit>Twist>Twist+", 1, {}},
        {"Edit>Maximize", 1, [] { EXPECT_EQ(TheSculpt.Count, 0); }},
        {"#AEditInsideOut", 1, [] { EXPECT_EQ(TheSculpt.Count, 0); }},
        {"Shape>Hexagon", 1, {}},
        {"Shape>Cone", 1, {}},
        {"View>Zoom>x4", 0, [&w] { EXPECT_EQ(Probe(w).EditPage->ZoomGet(), 4); }},
        {"View>Level of Detail>Far", 0,
         [&w] {
             EXPECT_EQ(ViewLevel, 4);
             EXPECT_EQ(EditLevel, 4);
             EXPECT_EQ(Probe(w).CbEv->currentText(), "Far");
         }},
    };
    auto before = std::make_unique<TUbufState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        w.StInit(SCTYPE_SPHERE, 33, 33);
        SelectRows({4, 9, 10, 11, 20});
        w.UpdateAll();
        SPCtrlStatePush(TheSculpt, *before);
        const int p0 = Probe(w).UBuf.p0;
        const QString trigger = QString::fromLatin1(c.trigger);
        if (trigger.startsWith(u'#')) {
            ASSERT_NE(Action(c.trigger + 1), nullptr);
            Action(c.trigger + 1)->trigger();
        } else if (trigger.contains(u'>')) {
            QAction* item = MenuItem(Probe(w).MenuBar2, trigger);
            ASSERT_NE(item, nullptr);
            item->trigger();
        } else {
            Press(QKeySequence(trigger));
        }
        EXPECT_EQ(StepsSince(p0), c.steps);
        EXPECT_EQ(isNotSameCS(TheSculpt, *before), c.steps == 1);
        if (c.check) c.check();
        if (c.steps == 1) {
            Press(QKeySequence(QStringLiteral("Ctrl+Z")));
            EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
        }
        Settle();
    }
    EXPECT_TRUE(ui.Messages.isEmpty());
    ViewLevel = EditLevel = 1;
}

TEST_F(ActionsTest, SelectAllAndNoneRecordTheFrameInTheirOwnStep) {
    TMainFrm& w = W();
    SelectRows({4, 9});
    w.UpdateAll();
    Settle();
    auto before = std::make_unique<TUbufState>();
    SPCtrlStatePush(TheSculpt, *before);
    for (const char* keys : {"Ctrl+A", "Ctrl+N"}) {
        SCOPED_TRACE(keys);
        Press(QKeySequence(QString::fromLatin1(keys)));
        // The newest state of the ring is the sculpt as it stands, its frame included.
        const TUBuf& ring = Probe(w).UBuf;
        ASSERT_EQ(ring.p0, ring.p1);
        const TUbufState& newest = ring.d[ring.p0];
        EXPECT_FALSE(isNotSameCS(TheSculpt, newest));
        EXPECT_EQ(std::memcmp(&newest.R0, &TheSculpt.R0, sizeof(TRengeD)), 0);
        EXPECT_EQ(std::memcmp(&newest.R1, &TheSculpt.R1, sizeof(TRengeD)), 0);
        Settle();
    }

    // Select All, an Unlock that unlocks nothing, and one Undo: back to the selection of before.
    Press(QKeySequence(QStringLiteral("Ctrl+N")));
    SelectRows({4, 9});
    w.UpdateAll();
    const int p0 = Probe(w).UBuf.p0;
    Press(QKeySequence(QStringLiteral("Ctrl+A")));
    Press(QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    EXPECT_EQ(StepsSince(p0), 1);
    Press(QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(TheSculpt.Count, 2);
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
}

TEST_F(ActionsTest, SaveLastIsThereRightAfterTheFirstSave) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("m.tga"));
    ui.Dialogs.push_back(ChooseFormat(1));
    ui.Panels.push_back(ChooseFile(file));
    Probe(W()).AFileSave->trigger();
    ASSERT_TRUE(QFile::remove(file));
    // No menu opened and no idle pass since: Ctrl+S writes again.
    Press(QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_F(ActionsTest, UndoAcrossAChangeOfSizeAndTypeRedrawsTheTextureAndTheStatus) {
    TMainFrm& w = W();
    w.StInit(SCTYPE_TORUS, 257, 257);
    w.UpdateAll();
    Settle();
    // The texture of each size is drawn (opaque), not left empty by the resize; the status names the size and type.
    const auto drawn = [](int width) {
        EXPECT_EQ(TxBmp.Width(), width);
        EXPECT_EQ(TxBmp.Pixel(1, 1) >> 24, 0xFFu);
        EXPECT_EQ(TxCtrlPBmp.Pixel(1, 1) >> 24, 0xFFu);
    };
    Probe(w).AEditUndo->trigger();
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    drawn(32 * 16);
    EXPECT_EQ(Probe(w).StatusbarLabel0->text(), "SculptType:SPHERE");
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:32x32");
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
    EXPECT_TRUE(Probe(w).isTxPaint);
    Settle();
    Probe(w).AEditRedo->trigger();
    drawn(256 * 16);
    EXPECT_EQ(Probe(w).StatusbarLabel0->text(), "SculptType:TORUS");
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:256x256");
}

TEST_F(ActionsTest, AFailingSaveKeepsAnUncommittedWarpEdit) {
    TMainFrm& w = W();
    SelectRows({8, 12, 16});
    w.UpdateAll();
    Probe(w).CbRgMode->setCurrentIndex(1);
    ASSERT_EQ(Probe(w).EditPage->RgMode, 1);
    // A Warp drag of a corner of the patch moves the points without committing them.
    const TPointF corner = Probe(w).ScPage->D2ToI2(TheSculpt.R1.r11);
    const QPointF from(corner.x, corner.y), to = from + QPointF(25, 10);
    for (auto [type, at, button, held] :
         {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, at, Probe(w).Image1->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(Probe(w).Image1, &event);
    }
    ASSERT_TRUE(isNotSameCS(TheSculpt, Probe(w).UBuf.d[Probe(w).UBuf.p0]));
    const TDbl3D warped = TheSculpt.CP[Probe(w).ScPage->CrSide][12];

    QTemporaryDir dir;
    SaveBytes(QDir(dir.path()).filePath(QStringLiteral("blocker")), QByteArray("x"));
    ui.Dialogs.push_back(ChooseFormat(1));
    ui.Panels.push_back(ChooseFile(QDir(dir.path()).filePath(QStringLiteral("blocker/m"))));
    Probe(w).AFileSave->trigger();
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_EQ(TheSculpt.CP[Probe(w).ScPage->CrSide][12], warped);
    EXPECT_TRUE(isNotSameCS(TheSculpt, Probe(w).UBuf.d[Probe(w).UBuf.p0]));
}

TEST_F(ActionsTest, LockAndGroupCommandsRedrawThePreviewOverlayAtOnce) {
    TMainFrm& w = W();
    // The overlay as a whole drawing of the marks of the sculpt as it is now.
    const auto upToDate = [] {
        Bitmap expected;
        expected.Assign(TxBmp);
        QtCanvas canvas(expected);
        TxCtrlBmpDraw(canvas, TheSculpt);
        canvas.End();
        return expected.Image() == TxCtrlPBmp.Image();
    };
    ASSERT_TRUE(upToDate());
    SelectRows({5, 6});
    w.UpdateAll();
    for (const char* path : {"Edit>Lock / Unlock>Lock", "Edit>Lock / Unlock>Reverse", "Edit>Lock / Unlock>Unlock",
                             "Edit>Lock / Unlock>Unlock All", "Edit>Grouping>Group", "Edit>Grouping>Ungroup",
                             "Edit>Grouping>Ungroup All"}) {
        SCOPED_TRACE(path);
        Probe(w).isTxPaint = false;
        MenuItem(Probe(w).MenuBar2, QString::fromLatin1(path))->trigger();
        EXPECT_TRUE(upToDate());
        EXPECT_TRUE(Probe(w).isTxPaint);
    }
}

TEST_F(ActionsTest, AFlipIsOneStepAndAClosedPlaneQuestionChangesNothing) {
    TMainFrm& w = W();
    SelectRows({4, 9, 20});
    w.UpdateAll();
    auto before = std::make_unique<TUbufState>();
    SPCtrlStatePush(TheSculpt, *before);
    const int p0 = Probe(w).UBuf.p0, p1 = Probe(w).UBuf.p1;
    QString caption, focused;
    ui.Dialogs.push_back([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        if (dialog.focusWidget() != nullptr) focused = dialog.focusWidget()->objectName();
        return int(QDialog::Rejected);
    });
    Action("AEditFlipH")->trigger();
    EXPECT_EQ(caption, "Flip Horizontal");
    EXPECT_EQ(focused, "Button1");
    // Grid, selection and ring as they were.
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
    EXPECT_EQ(TheSculpt.Count, 3);
    EXPECT_EQ(Probe(w).UBuf.p0, p0);
    EXPECT_EQ(Probe(w).UBuf.p1, p1);

    // The first plane button negates x and reverses the column order: one step, the selection cleared.
    ui.Dialogs.push_back([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return int(QDialog::Accepted);
    });
    const TDbl3D p = TheSculpt.CP[2][7];
    Action("AEditFlipH")->trigger();
    EXPECT_EQ(TheSculpt.CP[TheSculpt.CPMaxI - 1 - 2][7], (TDbl3D{-p[0], p[1], p[2]}));
    EXPECT_EQ(TheSculpt.Count, 0);
    EXPECT_EQ(StepsSince(p0), 1);
    Probe(w).AEditUndo->trigger();
    EXPECT_FALSE(isNotSameCS(TheSculpt, *before));
}
