#pragma once

// The platform's message boxes, questions and file panels (QMessageBox, QFileDialog) behind the program's
// user-interface services.

#include "platform/ui_services.h"

// Registers the platform's services as the default of Ui().
void InstallPlatformUi();
