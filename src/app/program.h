#pragma once

// The program block: start-up in the required order (splash shown and drawn, a pause, splash gone, then the main
// window), the event loop, and the finalisation.

#include <QApplication>
#include <QStringList>

namespace vortel {

class TMainFrm;

// The application object of the program: an exception that escapes a handler anyway ends at this boundary,
// is shown, and the program goes on.
class TVortelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The modules' own start-up work that needs the application object (the editor object, the drawn cursors).
void ModulesInit();
// Their finalisation, before the application object goes; the shell's services are no longer registered.
void ModulesDone();

// Shows the splash window and lets it draw, waits splashPauseMs (the program's 500 ms; tests pass 0), frees it,
// then creates and shows the main window. args are the program's arguments without its name.
TMainFrm* ProgramStart(const QStringList& args, int splashPauseMs);

// The whole program: returns its exit code.
int RunProgram(int argc, char** argv);

}  // namespace vortel
