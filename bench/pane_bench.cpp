#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/engine/plane_pane.h"
#include "engine/grid_setup.h"
#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "engine/settings_values.h"

using namespace vortel;

namespace {

// A 257 x 257 sphere, every point selected, on a pane of the given size that shows column 0 and carries each edit
// over to every other column (as the lathe carries it to the linked meridians).
struct PaneBench {
    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
    std::unique_ptr<TPlanePane> pane = NewPane<TPlanePane>();
    TPaneImage image;

    PaneBench(float width, float height) {
        ObjectAspectMax = 1;
        image.Width = width;
        image.Height = height;
        CSInit(*cs, SCTYPE_SPHERE, 257, 257);
        pane->propagate = true;
        pane->Init(*cs);
        pane->Setup(*cs);
        pane->MainDisp(*cs, image);
    }

    void SelectAll() {
        SRPInit(cs->SP, cs->CPMaxI, cs->CPMaxJ, true);
        CSGetCount(*cs);
        pane->RgSet(*cs, true);
        CSBackup(*cs);
    }
};

// One mouse move of a drag: the transform of the selection and the edit pipeline, without painting.
void DragStep(benchmark::State& state, TModifiers keys, float x0, float y0, int mode) {
    PaneBench b(659, 540);
    b.SelectAll();
    const TShiftState held{keys, kLeftButton};
    b.pane->MouseLDown(*b.cs, b.image, held, x0, y0);
    if (b.pane->RangeMode != mode) {
        state.SkipWithError("the press did not start the intended drag");
        return;
    }
    float dx = 0;
    for (auto _ : state) {
        dx = dx == 7 ? 13 : 7;
        benchmark::DoNotOptimize(b.pane->MouseMove(*b.cs, b.image, held, x0 + dx, y0 + dx));
    }
}

void BM_PaneDragStepMove257(benchmark::State& state) { DragStep(state, kAltModifier, 329, 270, kModeMove); }
BENCHMARK(BM_PaneDragStepMove257)->Unit(benchmark::kMillisecond);

void BM_PaneDragStepRotate257(benchmark::State& state) {
    PaneBench probe(659, 540);
    probe.SelectAll();
    // A press just outside the frame's right edge, away from its handles: the rotation band.
    const TPointF corner = probe.pane->D2ToI2(probe.cs->R1.r11);
    DragStep(state, {}, corner.x + 5, corner.y - 60, kModeRotate);
}
BENCHMARK(BM_PaneDragStepRotate257)->Unit(benchmark::kMillisecond);

// A full repaint of a 659 x 540 pane: grid lines (Grid 1: 257 each way, or Grid 8), 257 markers, the range box.
void BM_PaneRepaint659x540(benchmark::State& state) {
    const int32_t savedGrid = Grid;
    Grid = int32_t(state.range(0));
    PaneBench b(659, 540);
    for (int j = 0; j < 257; j += 2) b.cs->SP[0][j] = true;
    CSGetCount(*b.cs);
    b.pane->RgSet(*b.cs, true);
    b.pane->Setup(*b.cs);
    for (auto _ : state) {
        b.pane->MainDisp(*b.cs, b.image);
        benchmark::DoNotOptimize(b.image.Picture.Bits());
    }
    Grid = savedGrid;
}
BENCHMARK(BM_PaneRepaint659x540)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The lathe pane without the platform's key state and cursor.
class BenchLathe : public TScVORTEL {
protected:
    bool isSpaceDown() const override { return false; }
    void CursorSet(int) override {}
};

// One mouse move of a profile point's drag on the lathe pane of a 257 x 257 sphere: the profile, every linked
// meridian and the level rebuild of the whole grid at Catmull-Clark level 4 (goal: 2 ms or less).
void BM_LatheDragStepCatmullClarkL4_257(benchmark::State& state) {
    const int savedLevel = EditLevel, savedMethod = RearrangeType;
    EditLevel = 4;
    RearrangeType = 3;
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    CSBackup(*cs);
    auto pane = NewPane<BenchLathe>();
    pane->Init(*cs);
    TPaneImage image;
    image.Width = 600;
    image.Height = 400;
    pane->EditZXYSet(image);
    pane->Setup(*cs);
    pane->MainDisp(*cs, image);
    // The equator's profile point (radius 0.75) lies on the pane's middle row, 0.75 x 256 pixels right of the axis.
    const TShiftState held{kNoModifier, kLeftButton};
    const TPointF at{300 + 0.75f * 256, 200};
    pane->MouseLDown(*cs, image, held, at.x, at.y);
    if (cs->Count == 0) {
        state.SkipWithError("the press picked no profile point");
    } else {
        float dx = 0;
        for (auto _ : state) {
            dx = dx == 7 ? 13 : 7;
            benchmark::DoNotOptimize(pane->MouseMove(*cs, image, held, at.x + dx, at.y));
        }
        // The picked point's row (the rows lie less than a pixel apart here) moves on every other meridian too.
        int row = 0;
        while (row < 256 && !cs->SP[64][row]) ++row;
        if (isSame3D(cs->CP[100][row], cs->DP[100][row])) state.SkipWithError("the drag moved no other meridian");
    }
    EditLevel = savedLevel;
    RearrangeType = savedMethod;
}
BENCHMARK(BM_LatheDragStepCatmullClarkL4_257)->Unit(benchmark::kMillisecond);

}  // namespace
