#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/texture_overlay.h"
#include "engine/texture_pictures.h"
#include "fileio/texture_files.h"
#include "platform/numbers.h"
#include "platform/qt_canvas.h"

using namespace vortel;

namespace {

// A 257 x 257 sphere with its generated texture and overlay drawn once (4096 x 4096 pixels).
std::unique_ptr<TCS> LargeSculpt() {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    TxBaseBmpInit(257, 257);
    TxCtrlPBmpUpdate(*cs);
    return cs;
}

// Toggle the selection of a square of n x n points and update the overlay.
void SelectionChange(benchmark::State& state) {
    auto cs = LargeSculpt();
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 100; i < 100 + n; ++i)
            for (int j = 60; j < 60 + n; ++j) cs->SP[i][j] = !cs->SP[i][j];
        TxCtrlPBmpUpdate(*cs);
    }
    state.SetLabel(std::to_string(n * n) + " points");
}

// Every point locked and in one of 17 x 17 groups of 16 x 16 points, the way a worked-on sculpt may be.
void LockAndGroup(TCS& CS) {
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) {
            CS.RP[i][j] = true;
            CS.GP[i][j] = (i / 16) * 17 + j / 16;
        }
    TxCtrlPBmpUpdate(CS);
}

// Select every point (select) or clear a selection of every point: the whole overlay is redrawn. The opposite
// change that sets up each step is not timed.
void SelectAllSteps(benchmark::State& state, TCS& CS, bool select) {
    const auto set = [&](bool on) {
        for (int i = 0; i < 257; ++i)
            for (int j = 0; j < 257; ++j) CS.SP[i][j] = on;
        TxCtrlPBmpUpdate(CS);
    };
    for (auto _ : state) {
        state.PauseTiming();
        set(!select);
        state.ResumeTiming();
        set(select);
    }
}

// Select All (argument 1) or its undoing (0). Wall time (the overlay runs on a few threads). The second argument 1
// locks every point and puts it in a group first.
void SelectAll(benchmark::State& state) {
    auto cs = LargeSculpt();
    if (state.range(1) != 0) LockAndGroup(*cs);
    SelectAllSteps(state, *cs, state.range(0) != 0);
}

// Select All over every point locked and grouped, after a texture picture of the grid's own size was loaded from a
// PNG file of the given resolution in dots an inch (painting programs mostly save 72; the generated texture's is
// 96). Such a picture keeps its resolution, since it is not resampled.
void SelectAllOverTexture(benchmark::State& state) {
    auto cs = LargeSculpt();
    QTemporaryDir dir;
    const QString file = dir.filePath("texture.png");
    {
        Bitmap picture;
        picture.Assign(TxBmp);
        const int dotsPerMeter = Round(double(state.range(0)) / 0.0254);
        picture.SetDotsPerMeter(dotsPerMeter, dotsPerMeter);
        picture.SaveAsPng(file);
    }
    TxBaseBmpFromFile(file);
    TxCtrlPBmpUpdate(*cs);  // as the shell does after a texture change
    LockAndGroup(*cs);
    SelectAllSteps(state, *cs, true);
}

// A changed texture under a selection of every other point: the overlay is redrawn whole, with its layers.
void TextureChange(benchmark::State& state) {
    auto cs = LargeSculpt();
    for (int i = 0; i < 257; i += 2)
        for (int j = 0; j < 257; ++j) cs->SP[i][j] = true;
    TxCtrlPBmpUpdate(*cs);
    uint32_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TxBmp.SetPixel(0, 0, 0xFF000000u | ++k);
        state.ResumeTiming();
        TxCtrlPBmpUpdate(*cs);
    }
}

// The overlay drawn in one go, the way the drawing routine alone does it.
void PlainOverlay(benchmark::State& state) {
    auto cs = LargeSculpt();
    for (int i = 0; i < 257; i += 3)
        for (int j = 0; j < 257; j += 2) cs->SP[i][j] = true;
    Bitmap b;
    for (auto _ : state) {
        b.Assign(TxBmp);
        QtCanvas canvas(b);
        TxCtrlBmpDraw(canvas, *cs);
    }
}

// A selection change of 32 x 32 points handed to the preview model, by a view that drops the texture once it
// has uploaded it (argument 0) or keeps it (1).
void SelectionChangeToPreview(benchmark::State& state) {
    auto cs = LargeSculpt();
    const bool keep = state.range(0) != 0;
    TPreviewModel model;
    TextureUpdate(model);
    if (!keep) model.Texture = Bitmap();
    for (auto _ : state) {
        for (int i = 100; i < 132; ++i)
            for (int j = 60; j < 92; ++j) cs->SP[i][j] = !cs->SP[i][j];
        TxCtrlPBmpUpdate(*cs);
        TextureUpdate(model);
        model.TextureDirty.clear();  // uploaded
        if (!keep) model.Texture = Bitmap();
    }
}

// The generated base texture of a new or opened 257 x 257 grid (goal: 40 ms or less, wall time).
void BaseTexture(benchmark::State& state) {
    auto cs = LargeSculpt();
    for (auto _ : state) TxBaseBmpInit(257, 257);
}

}  // namespace

BENCHMARK(SelectionChange)->Arg(1)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAll)->ArgsProduct({{1, 0}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAllOverTexture)->Arg(72)->Arg(96)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TextureChange)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionChangeToPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BaseTexture)->UseRealTime()->Unit(benchmark::kMillisecond);
