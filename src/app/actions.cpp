// The actions of ActionList1 and their places in the menus.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "engine/grid_setup.h"
#include "engine/settings_values.h"

void TMainFrm::CreateActions() {
    AFileLoad = NewAction(QStringLiteral("AFileLoad"), QStringLiteral("Open ..."), QKeySequence(), 0,
                          [this](QAction*) { AFileLoadExecute(); });
    AFileSaveLast = NewAction(
        QStringLiteral("AFileSaveLast"), QStringLiteral("Save Last"), QKeySequence(Qt::CTRL | Qt::Key_S), 0,
        [this](QAction*) { AFileSaveLastExecute(); },
        [this](QAction* a) {
            a->setVisible(StType >= 0);
            a->setText(QStringLiteral("Save \"") + QFileInfo(SclpFile).fileName() + u'"');
        });
    AFileSave = NewAction(QStringLiteral("AFileSave"), QStringLiteral("Save ..."),
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), 0, [this](QAction*) { AFileSaveExecute(); });
    MFile->addAction(AFileLoad);
    MFile->addAction(AFileSaveLast);
    MFile->addAction(AFileSave);
    MFile->addSeparator();

    ATextureReset = NewAction(QStringLiteral("ATextureReset"), QStringLiteral("Reset"), QKeySequence(), 0,
                              [this](QAction*) { TxInit(); });
    ATextureLoad = NewAction(QStringLiteral("ATextureLoad"), QStringLiteral("Load ..."), QKeySequence(), 0,
                             [this](QAction*) { ATextureLoadExecute(); });
    ATextureLoadLast = NewAction(
        QStringLiteral("ATextureLoadLast"), QStringLiteral("LoadLast"), QKeySequence(), 0,
        [this](QAction*) { TxLoad(TxtrFile, true); },
        [this](QAction* a) {
            a->setEnabled(!TxtrFile.isEmpty());
            a->setText(QStringLiteral("Load \"") + QFileInfo(TxtrFile).fileName() + u'"');
        });
    MTexture->addAction(ATextureReset);
    MTexture->addAction(ATextureLoad);
    MTexture->addAction(ATextureLoadLast);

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
