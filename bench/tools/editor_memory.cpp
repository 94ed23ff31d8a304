// Memory of the running editor right after it opened a 257 x 257 sculpt: starts the main window as the program
// does, writes a 257 x 257 sphere as OBJ, opens it through the File > Open road, lets the window settle (idle
// passes and paint events, the preview's upload included when there is OpenGL) and prints VmRSS and VmHWM; then
// the same after Select All.
// Run under xvfb-run for the OpenGL preview:  xvfb-run -a build-rel/bench/vortel_editor_memory

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/program.h"
#include "engine/grid_setup.h"
#include "engine/texture_pictures.h"
#include "engine/undo_ring.h"
#include "fileio/obj_grid.h"
#include "fileio/settings.h"
#include "support/main_window_probe.h"
#include "../process_status.h"

using namespace vortel;

namespace {

void Settle(TMainFrm& w) {
    for (int k = 0; k < 20; ++k) {
        QApplication::processEvents();
        for (int n = 0; n < 10 && w.IdlePending(); ++n) w.OnIdleHandler();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetApplicationPathOverride(folder.path());
    ModulesInit();
    {
        auto w = std::make_unique<TMainFrm>();
        w->show();
        w->StInit(SCTYPE_SPHERE, 33, 33);
        w->EPageInit();
        UBufInit(Probe(*w).UBuf, TheSculpt);
        w->UpdateAll();
        Settle(*w);
        std::printf("started:  VmRSS %.0f MB  VmHWM %.0f MB\n", StatusMB("VmRSS:"), StatusMB("VmHWM:"));

        const QString path = folder.filePath(QStringLiteral("sphere257.obj"));
        {
            auto sculpt = std::make_unique<TCS>();
            CSInit(*sculpt, SCTYPE_SPHERE, 257, 257);
            QString name = path;
            CSSaveToOBJ(*sculpt, name, false);
        }
        w->StLoadEx(path);
        Settle(*w);
        std::printf("opened 257 x 257 (%d x %d):  VmRSS %.0f MB  VmHWM %.0f MB\n", TheSculpt.CPMaxI, TheSculpt.CPMaxJ,
                    StatusMB("VmRSS:"), StatusMB("VmHWM:"));
        const auto shared = [](const Bitmap& a, const Bitmap& b) {
            return a.IsEmpty() ? "let go (uploaded)" : a.Bits() == b.Bits() ? "shared" : "own";
        };
        std::printf("preview texture %s with TxCtrlPBmp; TxBmp %s with TxBaseBmp\n", shared(Probe(*w).Mesh1.Texture, TxCtrlPBmp),
                    shared(TxBmp, TxBaseBmp));
        // An edit of the overlay after the upload: the preview's copy must not come back.
        w->SelectAllNone(true);
        Settle(*w);
        std::printf("after Select All:  VmRSS %.0f MB  VmHWM %.0f MB\n", StatusMB("VmRSS:"), StatusMB("VmHWM:"));
        std::printf("preview texture %s with TxCtrlPBmp\n", shared(Probe(*w).Mesh1.Texture, TxCtrlPBmp));
        std::fflush(stdout);
    }
    ModulesDone();
    return 0;
}
