/*
 * Runs the program. A QApplication subclass catches exceptions thrown during event delivery. The
 * modules start once that object exists. A splash is drawn and freed before the main window
 * appears. Then the event loop runs, and teardown happens in reverse order.
 */
#include "app/program.h"

#include <chrono>
#include <memory>
#include <thread>

#include "app/accessible.h"
#include "app/file_format_dialog.h"
#include "app/guard.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "app/ui_services.h"
#include "engine/lathe_pane.h"
#include "platform/cursors.h"

namespace vortel {

bool TVortelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        // The exception is reported and the event counts as unhandled; later events are still
        // delivered.
        return false;
    }
}

void ModulesInit() {
    InstallPlatformUi();
    AccessibleInterfacesInstall();
    CreateVortelEditor();
    FMXCursorCreate();
    FMXFileFormatDlgCreate();
}

void ModulesDone() {
    FMXFileFormatDlgFree();
    FMXCursorFree();
    DestroyVortelEditor();
    // Nothing may be asked through the shell's boxes once the modules are gone.
    SetPlatformUi(nullptr);
}

TMainFrm* ProgramStart(const QStringList& args, int splashPauseMs) {
    {
        auto splash = std::make_unique<TSplashFrm>();
        splash->ShowPainted();
        if (splashPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(splashPauseMs));
        // The splash closes here and is freed on leaving the block, before the main window is
        // created.
        splash->close();
    }
    auto* window = new TMainFrm(args);
    window->show();
    return window;
}

int RunProgram(int argc, char** argv) {
    TVortelApplication app(argc, argv);
    ModulesInit();
    QStringList args = QCoreApplication::arguments();
    // Drops the program's name, leaving only its arguments.
    if (!args.isEmpty()) args.removeFirst();
    std::unique_ptr<TMainFrm> window(ProgramStart(args, 500));
    const int code = app.exec();
    // The main window goes before ModulesDone, while the modules it may use still exist.
    window.reset();
    ModulesDone();
    return code;
}

}  // namespace vortel
