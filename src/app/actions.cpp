// The actions of ActionList1, their places in the menu bars and the pane's pop-up menu, and the commands they run.

#include <initializer_list>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "app/mirror_dialog.h"
#include "app/ui_services.h"
#include "engine/flips.h"
#include "engine/grid_setup.h"
#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "engine/undo_ring.h"

namespace vortel {

namespace {

using TExecute = std::function<void(QAction*)>;

// The number the action carries in its data. Every action here is built from a TMember whose Tag
// is handed to NewAction, and one() always hands 0. A QVariant that holds no number converts to 0.
int Tag(const QAction* action) { return action->data().toInt(); }

// "Save" or "Load", a blank and the file's name without folder between double quotation marks.
QString LastFileCaption(const QString& verb, const QString& file) {
    // For the verb "Save" and the file "dir/a.sclp", this gives `Save "a.sclp"`. An empty file
    // name gives `Save ""`.
    return verb + QStringLiteral(" \"") + QFileInfo(file).fileName() + u'"';
}

// One action of a family that shares its handler and tells its members apart by their tags.
struct TMember {
    // Becomes the action's objectName, read as Latin-1. Two actions may share a name, as the two
    // Twist and Smooth titles do.
    const char* Name;
    // The menu text. Update rules such as Save Last's and Mirror's may replace it later.
    const char* Caption;
    // An empty sequence gives the action no shortcut.
    QKeySequence Shortcut;
    // The number the shared handler tells this member apart by, read back through Tag(). Within a
    // family each member has its own tag, and the tags need not run in order: the Level of Detail
    // tags are 1, 2 and 4.
    int Tag;
};

// Qt::CTRL is or-ed with the key code, so Ctrl(Qt::Key_S) is Ctrl+S and CtrlShift(Qt::Key_L) is
// Ctrl+Shift+L.
QKeySequence Ctrl(int key) { return QKeySequence(Qt::CTRL | key); }
QKeySequence CtrlShift(int key) { return QKeySequence(Qt::CTRL | Qt::SHIFT | key); }

// A submenu holding the given actions.
QMenu* AddSubmenu(QMenu* parent, const QString& caption, const QList<QAction*>& actions) {
    // The parent menu owns the new submenu. The actions are only listed in it, so one QAction can
    // appear in the Edit menu and in the pop-up menu at once.
    QMenu* menu = parent->addMenu(caption);
    menu->addActions(actions);
    return menu;
}

// The flips' and mirrors' plane question passed on; when a plane is chosen the selection is cleared first, so that a
// closed question leaves everything as it was.
class TPlaneAnswer : public MirrorPlaneChooser {
public:
    // Both are held by reference, so the question and the sculpt must outlive the answer.
    // PlaneCommand keeps all three on its stack for the length of one routine call.
    TPlaneAnswer(MirrorPlaneChooser& ask, TCS& cs) : ask_(ask), cs_(cs) {}
    int Execute(const QString& caption, int focused) override {
        // The flip or mirror routine calls this from inside itself, so the clearing below happens
        // before the routine goes on to use the plane.
        const int r = ask_.Execute(caption, focused);
        // Only the answers 0, 1 and 2 count as a chosen plane. Any other answer leaves Chosen
        // false and the selection as it was.
        if (r >= 0 && r <= 2) {
            Chosen = true;
            // The selection grid SP is reset to false over CPMaxI by CPMaxJ points.
            SRPInit(cs_.SP, cs_.CPMaxI, cs_.CPMaxJ, false);
        }
        return r;
    }
    // Read by PlaneCommand once the routine has returned, to decide whether anything needs
    // refreshing.
    bool Chosen = false;

private:
    MirrorPlaneChooser& ask_;
    TCS& cs_;
};

}  // namespace

// ---- commands shared by several actions ----

void TMainFrm::UndoRedo(bool redo) {
    // With nothing to undo or redo, RingStep is never entered, so a shortcut pressed on an empty
    // buffer does nothing.
    if (!(redo ? UBufRedoCan(UBuf) : UBufUndoCan(UBuf))) return;
    // The buffer operation is handed to RingStep as a callable; redo is captured by value.
    RingStep([this, redo] { redo ? UBufRedo(UBuf, TheSculpt) : UBufUndo(UBuf, TheSculpt); });
}

// This is the common tail of every lock, group and selection change. mesh says whether isMesh
// should be raised as well.
void TMainFrm::MarksChanged(bool mesh) {
    // If recording into the undo buffer fails, a message is shown, but the redraws below still
    // run.
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    // A false mesh leaves isMesh as it was; it does not clear it.
    if (mesh) isMesh = true;
    Image1Update();
    // The preview's overlay shows the locks and the selection too.
    TxCtrlPBmpUpdate(TheSculpt);
    isTxPaint = true;
}

void TMainFrm::SelectionClear() {
    // Every selection mark is cleared. The recount that follows is what each selection change here
    // does after touching SP.
    SRPInit(TheSculpt.SP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ, false);
    CSGetCount(TheSculpt);
}

// The routine receives the sculpt and the wrapping chooser, never the bare question. Its result is
// refreshed only when a plane was chosen, so closing the question redraws nothing.
void TMainFrm::PlaneCommand(void (*routine)(TCS&, MirrorPlaneChooser&)) {
    TMirrorQuestion question(this);
    TPlaneAnswer answer(question, TheSculpt);
    routine(TheSculpt, answer);
    if (answer.Chosen) UpdateAll();
}

// ---- the actions and the menus ----

void TMainFrm::CreateActions() {
    // Several actions of one handler, told apart by their tags.
    const auto family = [this](std::initializer_list<TMember> members, const TExecute& execute,
                               const TExecute& update = {}, TOnFault onFault = TOnFault::RestoreSculpt) {
        // Actions are made in the order their members are listed. Each one gets the same execute,
        // update and onFault.
        QList<QAction*> list;
        for (const TMember& m : members)
            list << NewAction(QString::fromLatin1(m.Name), QString::fromLatin1(m.Caption), m.Shortcut, m.Tag, execute,
                              update, onFault);
        return list;
    };
    const auto one = [&family](const char* name, const char* caption, QKeySequence shortcut, const TExecute& execute,
                               const TExecute& update = {}, TOnFault onFault = TOnFault::RestoreSculpt) {
        // A family of one member with tag 0; front() is that single action.
        return family({{name, caption, shortcut, 0}}, execute, update, onFault).front();
    };
    // Commands that reach the editor do nothing until it is bound.
    const auto editor = [this](TExecute execute) {
        // ScPage is tested each time the action fires, not when the action is made. So an action
        // made before the editor is bound starts working once it is.
        return [this, execute = std::move(execute)](QAction* a) {
            if (ScPage != nullptr) execute(a);
        };
    };
    // An editor command that reports whether the sculpt changed: only a change is committed.
    const auto commit = [this](bool changed) {
        // A false result leaves the window as it was: no UpdateAll.
        if (changed) UpdateAll();
    };
    const auto checked = [](std::function<bool(QAction*)> rule) {
        return [rule = std::move(rule)](QAction* a) {
            // Checkability is set on every update, so an action becomes checkable the first time
            // its rule runs.
            a->setCheckable(true);
            a->setChecked(rule(a));
        };
    };
    const auto enabled = [](std::function<bool(QAction*)> rule) {
        return [rule = std::move(rule)](QAction* a) { a->setEnabled(rule(a)); };
    };
    // A submenu whose title is an action with an update rule of its own (Twist, Smooth, Symmetry).
    const auto parentItem = [this](QMenu* parent, const char* name, const char* caption,
                                   const QList<QAction*>& actions, const TExecute& update) {
        // The submenu's own title action gets an objectName and a place in ActionList1. Its update
        // rule therefore runs together with those of ordinary actions.
        QMenu* menu = AddSubmenu(parent, QString::fromLatin1(caption), actions);
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        ActionList1.push_back({menu->menuAction(), update});
        return menu;
    };
    // countAbove(1) enables while Count is at least 2. The handlers test the same bound again, so
    // a trigger that arrives between updates also does nothing.
    const auto countAbove = [](int n) { return [n](QAction*) { return TheSculpt.Count > n; }; };

    // ---- File ----
    AFileNew = one("AFileNew", "New ...", {}, [this](QAction*) { AFileNewExecute(); });
    // The file actions pass KeepSculpt, where the default is RestoreSculpt.
    AFileLoad = one("AFileLoad", "Open ...", {}, [this](QAction*) { AFileLoadExecute(); }, {}, TOnFault::KeepSculpt);
    AFileSaveLast = one(
        "AFileSaveLast", "Save Last", Ctrl(Qt::Key_S), [this](QAction*) { AFileSaveLastExecute(); },
        [this](QAction* a) {
            // A negative StType hides Save Last. Its caption is rebuilt from SclpFile on each
            // update.
            a->setVisible(StType >= 0);
            a->setText(LastFileCaption(QStringLiteral("Save"), SclpFile));
        },
        TOnFault::KeepSculpt);
    AFileSave = one("AFileSave", "Save ...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                    [this](QAction*) { AFileSaveExecute(); }, {}, TOnFault::KeepSculpt);
    AFileSetup = one("AFileSetup", "Setup ...", {}, [this](QAction*) { AFileSetupExecute(); });
    AFileExit = one("AFileExit", "Exit", Ctrl(Qt::Key_X), [this](QAction*) { close(); });
    // With QuitRole, Qt may move Exit into the application menu on platforms that have one.
    AFileExit->setMenuRole(QAction::QuitRole);
    MFile->addActions({AFileNew, AFileLoad, AFileSaveLast, AFileSave});
    MFile->addSeparator();
    MFile->addAction(AFileSetup);
    MFile->addSeparator();
    MFile->addAction(AFileExit);

    // ---- Edit ----
    AEditUndo = one("AEditUndo", "Undo", Ctrl(Qt::Key_Z), [this](QAction*) { UndoRedo(false); },
                    enabled([this](QAction*) { return UBufUndoCan(UBuf); }));
    AEditRedo = one("AEditRedo", "Redo", Ctrl(Qt::Key_Y), [this](QAction*) { UndoRedo(true); },
                    enabled([this](QAction*) { return UBufRedoCan(UBuf); }));
    // Horizontal Align passes 1 to EditAlign and Vertical Align passes 0.
    const QList<QAction*> align = family(
        {{"AEditAlignH", "Horizontal Align", Ctrl(Qt::Key_W), 1}, {"AEditAlignV", "Vertical Align", Ctrl(Qt::Key_E), 0}},
        editor([this, commit](QAction* a) {
            if (TheSculpt.Count > 1) commit(ScPage->EditAlign(TheSculpt, Tag(a)));
        }),
        enabled(countAbove(1)));
    const QList<QAction*> rotate = family(
        {{"AEditRotate0", "Rotate+", Ctrl(Qt::Key_R), 1}, {"AEditRotate1", "Rotate-", Ctrl(Qt::Key_T), -1}},
        editor([this, commit](QAction* a) {
            // The sign of the tag sets the direction. If RotateDegreeF were 5, Rotate+ would pass
            // 5 and Rotate- would pass -5.
            if (TheSculpt.Count > 1) commit(ScPage->EditRotate(TheSculpt, Tag(a) * RotateDegreeF));
        }),
        enabled(countAbove(1)));
    QAction* eqIntervals = one(
        "AEditEqIntervals", "Equal Intervals", Ctrl(Qt::Key_D), editor([this, commit](QAction*) {
            if (EditPage->EditEQLineCan(TheSculpt)) commit(EditPage->EditEQLine(TheSculpt));
        }),
        enabled([this](QAction*) { return EditPage != nullptr && EditPage->EditEQLineCan(TheSculpt); }));
    QAction* eqDistance = one(
        "AEditEqDistance", "Equal Distance", CtrlShift(Qt::Key_D), editor([this, commit](QAction*) {
            if (EditPage->EditEQDistCan(TheSculpt)) commit(EditPage->EditEQDist(TheSculpt));
        }),
        enabled([this](QAction*) { return EditPage != nullptr && EditPage->EditEQDistCan(TheSculpt); }));
    QAction* eqCurves = one(
        "AEditEqCurves", "Equal Curves", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), editor([this, commit](QAction*) {
            // Permission is asked of EditPage, while the work is done by ScPage's EditEQCurves.
            if (EditPage->EditEQCurvesCan(TheSculpt)) commit(ScPage->EditEQCurves(TheSculpt));
        }),
        enabled([this](QAction*) { return EditPage != nullptr && EditPage->EditEQCurvesCan(TheSculpt); }));
    QAction* sameWidth = one("AEditSameWidth", "Same Width", {}, editor([this, commit](QAction*) {
                                 commit(ScPage->EditSameWidth(TheSculpt));
                             }),
                             [this](QAction* a) {
                                 // Same Width is listed only while the page is pZOLT or
                                 // pZOLTTorus. Its enabled state follows EditSameWidthCan
                                 // separately.
                                 a->setVisible(CrPage == pZOLT || CrPage == pZOLTTorus);
                                 a->setEnabled(EditPage != nullptr && EditPage->EditSameWidthCan(TheSculpt));
                             });
    const QList<QAction*> twist = family(
        {{"AEditTwist0", "Twist+", {}, 1}, {"AEditTwist1", "Twist-", {}, -1}},
        editor([this, commit](QAction* a) { commit(ScPage->EditTwist(TheSculpt, Tag(a))); }), [this](QAction* a) {
            // Showing depends only on the sculpt type (EditTwistCanV). Enabling depends on the
            // whole sculpt (EditTwistCanE).
            a->setVisible(EditPage != nullptr && EditPage->EditTwistCanV(TheSculpt.ScType));
            a->setEnabled(EditPage != nullptr && EditPage->EditTwistCanE(TheSculpt));
        });
    // The Twist title is enabled by the same type test that shows its items.
    const TExecute twistParent = enabled([this](QAction*) {
        return EditPage != nullptr && EditPage->EditTwistCanV(TheSculpt.ScType);
    });
    const QList<QAction*> flip = family(
        {{"AEditFlipH", "Flip Horizontal ...", {}, 0}, {"AEditFlipV", "Flip Vertical ...", {}, 1}},
        editor([this](QAction* a) { PlaneCommand(Tag(a) == 0 ? CSFlipHorizontal : CSFlipVertical); }));
    QAction* maximize = one("AEditMaximize", "Maximize", {}, editor([this](QAction*) {
                                // The selection is cleared and recounted before CSMaximize runs;
                                // the count is taken again after it.
                                SelectionClear();
                                CSMaximize(TheSculpt);
                                CSGetCount(TheSculpt);
                                UpdateAll();
                            }));
    QAction* optimize = one(
        "AEditOptimize", "Optimize", {}, editor([this](QAction*) {
            ScPage->EditOptimaize(TheSculpt);
            UpdateAll();
        }),
        enabled([this](QAction*) { return ScPage != nullptr && ScPage->EditOptimaizeCan(TheSculpt); }));
    const QList<QAction*> mirror = family(
        {{"AEditMirrorH", "Mirror Horizontal ...", {}, 0}, {"AEditMirrorV", "Mirror Vertical ...", {}, 1}},
        editor([this](QAction* a) { PlaneCommand(Tag(a) == 0 ? CSMirrorH : CSMirrorV); }), [](QAction* a) {
            // The caption names the lines rebuilt and the lines they are mirrored from, by their texture labels.
            const bool columns = Tag(a) == 0;
            // Tag 0 counts columns (CPMaxI) and tag 1 counts rows (CPMaxJ). For a count of 9, h is
            // 4, and the labels come from IntToMeshNo(4, 9) and IntToMeshNo(3, 9). For 8, h is (8
            // - 1) / 2 = 3.
            const int count = columns ? TheSculpt.CPMaxI : TheSculpt.CPMaxJ;
            const int h = (count - 1) / 2;
            const QString mid = QString::fromStdString(IntToMeshNo(h, count));
            const QString low = QString::fromStdString(IntToMeshNo(h - 1, count));
            a->setVisible(true);
            // The column caption reads "Mirror <mid>0-GG from 00-<low>G...". The row caption puts
            // mid and low second: "Mirror 0<mid>-GG from 00-G<low>...".
            a->setText(columns ? "Mirror " + mid + "0-GG from 00-" + low + "G..."
                               : "Mirror 0" + mid + "-GG from 00-G" + low + "...");
        });
    QAction* offset = one("AEditOffset", "Offset ...", {}, [](QAction*) {});
    QAction* insideOut = one("AEditInsideOut", "Inside Out", {}, editor([this](QAction*) {
                                 SelectionClear();
                                 CSInsideOut(TheSculpt);
                                 UpdateAll();
                             }));
    // Neither action is given an update rule here, so nothing in this function shows them again.
    offset->setVisible(false);
    insideOut->setVisible(false);
    const QList<QAction*> lock = family(
        {{"AEditLock", "Lock", Ctrl(Qt::Key_L), 0}, {"AEditUnlock", "Unlock", CtrlShift(Qt::Key_L), 1}},
        [this](QAction* a) {
            // Tag 0 (Lock) passes true and tag 1 (Unlock) passes false.
            RPSet(TheSculpt, TheSculpt.CPMaxI, TheSculpt.CPMaxJ, Tag(a) == 0);
            MarksChanged(true);
        });
    QAction* unlockAll = one("AEditUnlockAll", "Unlock All", {}, [this](QAction*) {
        // Every lock mark in RP is cleared, regardless of the selection.
        SRPInit(TheSculpt.RP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ, false);
        MarksChanged(true);
    });
    QAction* lockReverse = one("AEditLockReverse", "Reverse", {}, [this](QAction*) {
        SRPReverse(TheSculpt.RP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ);
        MarksChanged(true);
    });
    const QList<QAction*> select = family(
        {{"AEditSelectAll", "Select All", Ctrl(Qt::Key_A), 0}, {"AEditSelectNone", "None", Ctrl(Qt::Key_N), 1}},
        editor([this](QAction* a) { SelectAllNone(Tag(a) == 0); }));
    QAction* selectReverse = one("AEditSelectReverse", "Reverse", {}, editor([this](QAction*) {
                                     // The order is: reverse, recount, back up, pass to the
                                     // editor's RgSet, then record. MarksChanged(false) leaves
                                     // isMesh alone, unlike the lock and group commands.
                                     SRPReverse(TheSculpt.SP, TheSculpt.CPMaxI, TheSculpt.CPMaxJ);
                                     CSGetCount(TheSculpt);
                                     CSBackup(TheSculpt);
                                     ScPage->RgSet(TheSculpt, true);
                                     MarksChanged(false);
                                 }));
    QAction* group = one("AEditGroup", "Group", {}, [this](QAction*) {
        // GPNew's result is the group that GPSet assigns.
        GPSet(TheSculpt, GPNew(TheSculpt));
        MarksChanged(true);
    });
    QAction* ungroup = one("AEditUngroup", "Ungroup", {}, [this](QAction*) {
        GPReset(TheSculpt);
        MarksChanged(true);
    });
    QAction* ungroupAll = one("AEditUngroupAll", "Ungroup All", {}, [this](QAction*) {
        GPResetAll(TheSculpt);
        MarksChanged(true);
    });
    const QList<QAction*> smooth = family({{"AEditSmoothGauss", "Gauss Smooth", Ctrl(Qt::Key_F), 0},
                                           {"AEditSmoothMAv", "Moving Average", CtrlShift(Qt::Key_F), 1},
                                           {"AEditSmoothMAvH", "Horizontal Moving Average", {}, 2},
                                           {"AEditSmoothMAvV", "Vertical Moving Average", {}, 3}},
                                          editor([this, commit](QAction* a) {
                                              // Needs a Count of at least 3. Tags 0 to 3 tell
                                              // EditSmooth which of the four smoothings to run.
                                              if (TheSculpt.Count > 2) commit(EditPage->EditSmooth(TheSculpt, Tag(a)));
                                          }),
                                          enabled(countAbove(2)));
    QAction* magnet = one(
        "AEditMagnet", "Magnet", Ctrl(Qt::Key_B), editor([this, commit](QAction*) {
            if (TheSculpt.Count > 1) commit(EditPage->EditMagnet(TheSculpt));
        }),
        enabled(countAbove(1)));
    // These lists are shared with the pop-up menu. They hold the same QAction objects, so one
    // update rule governs both menus.
    const QList<QAction*> lockItems = lock + QList<QAction*>{unlockAll, lockReverse};
    const QList<QAction*> selectItems = select + QList<QAction*>{selectReverse};
    const QList<QAction*> groupItems = {group, ungroup, ungroupAll};

    MEdit->addActions({AEditUndo, AEditRedo});
    MEdit->addSeparator();
    AddSubmenu(MEdit, QStringLiteral("Align"), align);
    AddSubmenu(MEdit, QStringLiteral("Rotate"), rotate);
    MEdit->addActions({eqIntervals, eqDistance});
    // Hidden in this menu only, while the pop-up menu lists the action: an item of its own that follows it.
    QAction* eqCurvesItem = MEdit->addAction(eqCurves->text());
    eqCurvesItem->setObjectName(QStringLiteral("MEditEqCurves"));
    eqCurvesItem->setVisible(false);
    // Triggering the item triggers eqCurves, so both menus run the one handler and its checks.
    connect(eqCurvesItem, &QAction::triggered, eqCurves, &QAction::trigger);
    // On each update the item copies eqCurves's enabled state; its visibility stays false.
    ActionList1.push_back({eqCurvesItem, [eqCurves](QAction* a) { a->setEnabled(eqCurves->isEnabled()); }});
    MEdit->addAction(sameWidth);
    parentItem(MEdit, "AEditTwist", "Twist", twist, twistParent);
    // Only the submenu titles of Flip and Mirror are hidden. Their actions stay in their submenus.
    AddSubmenu(MEdit, QStringLiteral("Flip"), flip)->menuAction()->setVisible(false);
    MEdit->addActions({maximize, optimize});
    // optimize is added to no other menu, so hiding the action removes its only item.
    optimize->setVisible(false);
    AddSubmenu(MEdit, QStringLiteral("Mirror"), mirror)->menuAction()->setVisible(false);
    MEdit->addActions({offset, insideOut});
    AddSubmenu(MEdit, QStringLiteral("Lock / Unlock"), lockItems);
    AddSubmenu(MEdit, QStringLiteral("Select"), selectItems);
    AddSubmenu(MEdit, QStringLiteral("Grouping"), groupItems);
    // The Smooth title is enabled by the same bound as its items: a Count above 2.
    parentItem(MEdit, "AEditSmooth", "Smooth", smooth, enabled(countAbove(2)));
    MEdit->addAction(magnet);

    // ---- Shape ----
    const QList<QAction*> rings = family(
        {{"AShapeCylinder", "Cylinder", {}, 0},
         {"AShapePrism", "Prism", {}, 3},
         {"AShapePillar", "Pillar", {}, 4},
         {"AShapePentagon", "Pentagon", {}, 5},
         {"AShapeHexagon", "Hexagon", {}, 6},
         {"AShapeHeptagon", "Heptagon", {}, 7},
         {"AShapeOctagon", "Octagon", {}, 8}},
        editor([this](QAction* a) {
            // A torus goes to ShapeITorus; every other type goes to ShapeI with false. In both
            // cases the action's tag (0 or 3 to 8) is the number passed.
            if (TheSculpt.ScType == SCTYPE_TORUS)
                ScPage->ShapeITorus(TheSculpt, Tag(a));
            else
                ScPage->ShapeI(TheSculpt, Tag(a), false);
            UpdateAll();
        }));
    // This one handler serves the Ball, Cap and Cone profiles and the Bevel, Fill Pillar and
    // Cushion actions. Tags 0 to 5 reach ShapeJ.
    const TExecute profile = editor([this](QAction* a) {
        ScPage->ShapeJ(TheSculpt, Tag(a));
        UpdateAll();
    });
    const QList<QAction*> profiles = family({{"AShapeBall", "Ball", {}, 0}, {"AShapeCap", "Cap", {}, 1},
                                             {"AShapeCone", "Cone", {}, 2}},
                                            profile);
    // Bevel (tag 3) is enabled only for sphere and cylinder sculpts.
    QAction* bevel = family({{"AShapeBevel", "Bevel", {}, 3}}, profile, enabled([](QAction*) {
                                return TheSculpt.ScType == SCTYPE_SPHERE || TheSculpt.ScType == SCTYPE_CYLINDER;
                            })).front();
    // Fill Pillar (tag 4) is enabled for every type but the torus.
    QAction* fillPillar = family({{"AShapeFillPillar", "Fill Pillar", {}, 4}}, profile,
                                 enabled([](QAction*) { return TheSculpt.ScType != SCTYPE_TORUS; }))
                              .front();
    // Cushion (tag 5) is enabled only for spheres.
    QAction* cushion = family({{"AShapeCushion", "Cushion", {}, 5}}, profile,
                              enabled([](QAction*) { return TheSculpt.ScType == SCTYPE_SPHERE; }))
                           .front();
    QAction* crystallized = one("AShapeCrystallized", "Crystallized", {},
                                [](QAction*) { Crystallized = !Crystallized; },
                                checked([](QAction*) { return Crystallized; }));
    MShape->addActions(rings);
    MShape->addSeparator();
    MShape->addAction(crystallized);
    MShape->addSeparator();
    // These three come before Ball, Cap and Cone in the menu, though their tags are higher.
    MShape->addActions({fillPillar, cushion, bevel});
    MShape->addActions(profiles);

    // ---- View ----
    const QList<QAction*> zoom = family(
        {{"AViewZoom2", "x2", {}, 2},
         {"AViewZoom3", "x3", {}, 3},
         {"AViewZoom4", "x4", {}, 4},
         {"AViewZoom5", "x5", {}, 5},
         {"AViewZoom6", "x6", {}, 6},
         {"AViewZoom7", "x7", {}, 7},
         {"AViewZoom8", "x8", {}, 8}},
        [this](QAction* a) {
            // Without an edit page the zoom does nothing. Otherwise the tag (2 to 8) is the
            // absolute zoom, and isWhPaint is set to 2.
            if (EditPage == nullptr) return;
            EditPage->ZoomAbs(Tag(a));
            isWhPaint = 2;
        },
        checked([this](QAction* a) { return EditPage != nullptr && EditPage->ZoomGet() == Tag(a); }));
    const QList<QAction*> grid = family({{"AViewGridNone", "None", {}, 0},
                                         {"AViewGrid1", "1", {}, 1},
                                         {"AViewGrid4", "4", {}, 4},
                                         {"AViewGrid8", "8", {}, 8}},
                                        editor([this](QAction* a) {
                                            // Grid takes the tag (0, 1, 4 or 8), and the editor is
                                            // set up again before the redraw.
                                            Grid = Tag(a);
                                            ScPage->Setup(TheSculpt);
                                            Image1Update();
                                        }),
                                        checked([](QAction* a) { return Grid == Tag(a); }));
    QAction* dispMesh = one(
        "AViewDispMesh", "Disp Mesh", {},
        [this](QAction*) {
            // The overlay is rebuilt after the flag flips, as in MarksChanged.
            DisplayMeshFlag = !DisplayMeshFlag;
            TxCtrlPBmpUpdate(TheSculpt);
            isTxPaint = true;
        },
        checked([](QAction*) { return DisplayMeshFlag; }));
    QAction* editLine = one("AViewEditLine", "Edit Line ...", {}, [this](QAction*) { UpdateAll(); },
                            [this](QAction* a) { a->setVisible(CrPage == pGLORIN); });
    const QList<QAction*> symmetry = family({{"AViewSymmetryNone", "None", {}, 0},
                                             {"AViewSymmetryMirror", "Mirror", {}, 1},
                                             {"AViewSymmetryRotation", "Rotation", {}, 2},
                                             {"AViewSymmetry4Mirror", "4 Mirror", {}, 3},
                                             {"AViewSymmetry4Rotation", "4 Rotation", {}, 4}},
                                            [](QAction* a) { SymmetryMode = Tag(a); },
                                            checked([](QAction* a) { return SymmetryMode == Tag(a); }));
    // Far carries tag 4, not 3, and that value is stored. Each level sets ViewLevel and EditLevel
    // to the same value.
    const QList<QAction*> levels = family({{"AViewLOD1", "Near", {}, 1},
                                           {"AViewLOD2", "Middle", {}, 2},
                                           {"AViewLOD3", "Far", {}, 4}},
                                          [this](QAction* a) {
                                              ViewLevel = Tag(a);
                                              EditLevel = Tag(a);
                                              isMesh = true;
                                              EPageDisp1(false);
                                          },
                                          checked([](QAction* a) { return ViewLevel == Tag(a); }));
    QAction* backgroundDisp = one("AViewBackgroundDisp", "Disp Background", {}, editor([this](QAction*) {
                                      // Shown only when a picture has been loaded.
                                      ScPage->isBitmap = !ScPage->isBitmap && ScPage->bkLoaded;
                                      EPageDisp1(false);
                                  }),
                                  checked([this](QAction*) { return ScPage != nullptr && ScPage->isBitmap; }));
    QAction* backgroundLoad = one("AViewBackgroundLoad", "Load Background...", {},
                                  [this](QAction*) { AViewBackgroundLoadExecute(); }, {}, TOnFault::KeepSculpt);
    AddSubmenu(MView, QStringLiteral("Zoom"), zoom);
    AddSubmenu(MView, QStringLiteral("Grid"), grid);
    MView->addActions({dispMesh, editLine});
    editLine->setVisible(false);
    parentItem(MView, "AViewSymmetry", "Symmetry", symmetry, [this](QAction* a) {
        // The Symmetry title is shown only on the pFLURMANTE, pZOLTTorus and pHUNEV pages.
        a->setVisible(CrPage == pFLURMANTE || CrPage == pZOLTTorus || CrPage == pHUNEV);
    });
    MView->addSeparator();
    AddSubmenu(MView, QStringLiteral("Level of Detail"), levels);
    MView->addSeparator();
    MView->addActions({backgroundDisp, backgroundLoad});

    // ---- Help ----
    AHelpAbout = one("AHelpAbout", "About ...", {}, [this](QAction*) { AHelpAboutExecute(); });
    MHelp->addAction(AHelpAbout);

    // ---- Texture (a hidden menu over the preview) ----
    ATextureReset = one("ATextureReset", "Reset", {}, [this](QAction*) { TxInit(); });
    ATextureLoad = one("ATextureLoad", "Load ...", {}, [this](QAction*) { ATextureLoadExecute(); }, {},
                       TOnFault::KeepSculpt);
    ATextureLoadLast = one(
        "ATextureLoadLast", "LoadLast", {}, [this](QAction*) { TxLoad(TxtrFile, true); },
        [](QAction* a) {
            // Disabled while TxtrFile is empty. Otherwise the caption reads like `Load "name"`.
            a->setEnabled(!TxtrFile.isEmpty());
            a->setText(LastFileCaption(QStringLiteral("Load"), TxtrFile));
        },
        TOnFault::KeepSculpt);
    QAction* textureSave = one("ATextureSave", "Save ...", {}, [this](QAction*) { ATextureSaveExecute(); }, {},
                               TOnFault::KeepSculpt);
    QAction* textureDivSave = one(
        "ATextureDivSave", "Divided Save ...", {}, [this](QAction*) { ATextureDivSaveExecute(); },
        enabled([](QAction*) { return (TheSculpt.CPMaxI - 1) * (TheSculpt.CPMaxJ - 1) > 1024; }), TOnFault::KeepSculpt);
    QAction* textureDrawGrid = one(
        "ATextureDrawGrid", "Draw Selected Grid", {},
        [this](QAction*) {
            TxBaseBmpDraw(TheSculpt);
            TxCtrlPBmpUpdate(TheSculpt);
            isTxPaint = true;
        },
        [](QAction* a) { a->setEnabled(false); });
    MTexture->addActions({ATextureReset, ATextureLoad, ATextureLoadLast, textureSave, textureDivSave, textureDrawGrid});
    // Only Reset, Load and LoadLast stay listed in the texture menu.
    for (QAction* hidden : {textureSave, textureDivSave, textureDrawGrid}) hidden->setVisible(false);

    // ---- the pane's pop-up menu ----
    QAction* resetPosition = one("APopupResetPosition", "Reset Position", {}, [this](QAction*) {
        // Like the zoom actions, these two do nothing without an edit page.
        if (EditPage == nullptr) return;
        EditPage->DefaultPos();
        Image1Update();
    });
    QAction* resetZoom = one("APopupResetZoom", "Reset Zoom", {}, [this](QAction*) {
        if (EditPage == nullptr) return;
        EditPage->DefaultZoom();
        Image1Update();
    });
    // The pop-up menu reuses the Edit menu's actions, so their states and handlers are shared.
    AddSubmenu(PopupMenu1, QStringLiteral("Lock / Unlock"), lockItems);
    AddSubmenu(PopupMenu1, QStringLiteral("Select"), selectItems);
    AddSubmenu(PopupMenu1, QStringLiteral("Grouping"), groupItems);
    AddSubmenu(PopupMenu1, QStringLiteral("Rotate"), rotate);
    AddSubmenu(PopupMenu1, QStringLiteral("Align"), align);
    PopupMenu1->addActions({eqIntervals, eqDistance, eqCurves});
    // This second call makes another Twist title with the same objectName. It also adds another
    // entry to ActionList1 with the same rule.
    parentItem(PopupMenu1, "AEditTwist", "Twist", twist, twistParent);
    PopupMenu1->addAction(sameWidth);
    parentItem(PopupMenu1, "AEditSmooth", "Smooth", smooth, enabled(countAbove(2)));
    PopupMenu1->addAction(magnet);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({resetPosition, resetZoom});
}

}  // namespace vortel
