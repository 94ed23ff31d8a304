// The main window's commands that open the New, Setup and version dialogs.

#include "app/main_window.h"

void TMainFrm::AFileNewExecute() {}

void TMainFrm::AFileSetupExecute() {}

void TMainFrm::AHelpAboutExecute() {}
