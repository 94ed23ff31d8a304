// The main window's idle pass after a committed edit on the largest grid: preview mesh rebuild, texture push and the
// pane's repaint; the actions' update rules; the check for unsaved changes. Runs offscreen (no OpenGL upload: that
// happens when the preview draws, not in the pass).

#include <memory>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "app/program.h"
#include "engine/selection.h"
#include "engine/texture_overlay.h"
#include "fileio/settings.h"
#include "support/main_window_probe.h"

using namespace vortel;

namespace {

struct Window {
    QTemporaryDir settings;
    std::unique_ptr<TMainFrm> w;

    explicit Window(int side) {
        SetApplicationPathOverride(settings.path());
        ModulesInit();
        w = std::make_unique<TMainFrm>();
        w->show();
        w->StInit(SCTYPE_SPHERE, side, side);
        w->EPageInit();
        UBufInit(Probe(*w).UBuf, TheSculpt);
        w->UpdateAll();
        Settle();
    }
    ~Window() {
        w.reset();
        ModulesDone();
        SetApplicationPathOverride(QString());
    }
    void Settle() {
        for (int k = 0; k < 10 && w->IdlePending(); ++k) w->OnIdleHandler();
    }
};

// One edit committed as a pane release commits it, then the idle pass that follows.
void BM_IdlePassAfterCommit(benchmark::State& state) {
    Window win(int(state.range(0)));
    const int side = Probe(*win.w).ScPage->CrSide;
    double dz = 1.0 / 128;
    for (auto _ : state) {
        state.PauseTiming();
        for (int j = 1; j < TheSculpt.CPMaxJ - 1; ++j) TheSculpt.CP[side][j][2] += dz;
        dz = -dz;
        CSBackup(TheSculpt);
        (void)UBufSet(Probe(*win.w).UBuf, TheSculpt);
        state.ResumeTiming();
        // What the release asks for, then the pass: mesh, texture, pane.
        TxCtrlPBmpUpdate(TheSculpt);
        Probe(*win.w).isMesh = true;
        Probe(*win.w).isTxPaint = true;
        Probe(*win.w).isWhPaint = 2;
        win.w->OnIdleHandler();
    }
}
BENCHMARK(BM_IdlePassAfterCommit)->Arg(33)->Arg(257)->Unit(benchmark::kMillisecond);

// The update rules of every action, as they run before each shortcut and each menu, with a third of the current
// meridian selected.
void BM_ActionsUpdate(benchmark::State& state) {
    Window win(int(state.range(0)));
    for (int j = 0; j < TheSculpt.CPMaxJ; j += 3) TheSculpt.SP[Probe(*win.w).ScPage->CrSide][j] = true;
    CSGetCount(TheSculpt);
    for (auto _ : state) win.w->ActionsUpdate();
}
BENCHMARK(BM_ActionsUpdate)->Arg(33)->Arg(257)->Unit(benchmark::kMicrosecond);

// Whether the sculpt differs from what was last opened or saved, as closing the window asks it.
void BM_SculptChanged(benchmark::State& state) {
    Window win(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(win.w->SculptChanged());
}
BENCHMARK(BM_SculptChanged)->Arg(33)->Arg(257)->Unit(benchmark::kMillisecond);

}  // namespace
