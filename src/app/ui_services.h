#pragma once

// The shell's user-interface services: the platform's message boxes, questions and file panels (QMessageBox,
// QFileDialog), each over the window the user is working in, and the shell's own dialogs run modally.

#include "platform/ui_services.h"

class QDialog;

namespace vortel {

class ShellUiServices : public UiServices {
public:
    // Shows a dialog modally; returns its result code (QDialog::Accepted is 1).
    virtual int Modal(QDialog& dialog) = 0;
};

// Ui() as the shell's services; throws VortelError when the services in use cannot show dialogs.
ShellUiServices& ShellUi();

// Registers the platform's services as the default of Ui().
void InstallPlatformUi();

}  // namespace vortel
