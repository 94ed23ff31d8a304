// The actions of ActionList1 and their places in the menus.

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/main_window.h"
#include "engine/grid_setup.h"

void TMainFrm::CreateActions() {
    AFileExit = NewAction(QStringLiteral("AFileExit"), QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_X), 0,
                          [this](QAction*) { close(); });
    AFileExit->setMenuRole(QAction::QuitRole);
    MFile->addAction(AFileExit);

    AEditUndo = NewAction(
        QStringLiteral("AEditUndo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), 0,
        [this](QAction*) {
            if (!UBufUndoCan(UBuf)) return;
            UBufUndo(UBuf, CS);
            isMesh = true;
            EPageDisp1(true);
        },
        [this](QAction* a) { a->setEnabled(UBufUndoCan(UBuf)); });
    AEditRedo = NewAction(
        QStringLiteral("AEditRedo"), QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), 0,
        [this](QAction*) {
            if (!UBufRedoCan(UBuf)) return;
            UBufRedo(UBuf, CS);
            isMesh = true;
            EPageDisp1(true);
        },
        [this](QAction* a) { a->setEnabled(UBufRedoCan(UBuf)); });
    MEdit->addAction(AEditUndo);
    MEdit->addAction(AEditRedo);
    MEdit->addSeparator();
}
