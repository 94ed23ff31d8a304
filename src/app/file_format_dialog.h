#pragma once

// The save-format chooser shown before the save panel: one combo box with the descriptions of the panel's filter.

#include <QDialog>

#include "platform/ui_services.h"

class QComboBox;

namespace vortel {

class TFMXFileFormatDlg : public QDialog {
public:
    explicit TFMXFileFormatDlg(QWidget* parent = nullptr);

    // Shows the descriptions of Items (a '|'-separated filter) with entry def (1-based) selected; returns the chosen
    // entry (1-based), or -1 when cancelled or when Items holds no entry.
    int Execute(const QString& Items, int def);

    QComboBox* ComboBox1 = nullptr;

private:
    void BDefaultClick();
    void SelectEntry(int index);

    int DefIndex = 1;
};

// Created by ModulesInit, freed by ModulesDone.
extern TFMXFileFormatDlg* FMXFileFormatDlg;
void FMXFileFormatDlgCreate();
void FMXFileFormatDlgFree();

// The format chooser, then the save panel: true when both were confirmed; the panel's FilterIndex then holds the
// chosen format.
bool FMXSaveDlgExecute(TFilePanel& panel);

}  // namespace vortel
