#include "pane_fixture.h"

#include <algorithm>
#include <vector>

#include "platform/recording_canvas.h"

using namespace vortel;

using Kind = RecordingCanvas::Kind;
using Call = RecordingCanvas::Call;

class PaneDrawing : public PaneTest {
protected:
    RecordingCanvas canvas{600, 400};

    void Paint(bool isObj = true) { pane->D2DPaint(*cs, canvas, isObj); }
    std::size_t GridLines() const { return Lines(0xFFC0C0C0u, 1).size(); }
    // Lines of one stroke colour and thickness, in the order drawn.
    std::vector<Call> Lines(TAlphaColor color, float thickness) const {
        std::vector<Call> lines;
        for (const Call& c : canvas.Calls())
            if (c.kind == Kind::Line && c.strokeColor == color && c.thickness == thickness) lines.push_back(c);
        return lines;
    }
};

TEST_F(PaneDrawing, GridLineCounts) {
    const struct { int grid; std::size_t lines; } cases[] = {{1, 257 * 2}, {2, 129 * 2}, {4, 65 * 2}, {8, 33 * 2}, {0, 0}};
    for (const auto& c : cases) {
        ScopedValue<int32_t> g(Grid, c.grid);
        pane->Setup(*cs);
        canvas = RecordingCanvas(600, 400);
        Paint();
        EXPECT_EQ(GridLines(), c.lines) << c.grid;
    }
    // Grid 8: the first vertical line runs along the left edge of the sculpt square, on pixel centres, half opaque.
    ScopedValue<int32_t> g(Grid, 8);
    pane->Setup(*cs);
    canvas = RecordingCanvas(600, 400);
    Paint();
    const Call first = Lines(0xFFC0C0C0u, 1).front();
    EXPECT_EQ(first.points[0].x, 44.5f);
    EXPECT_EQ(first.points[0].y, -55.5f);
    EXPECT_EQ(first.points[1].y, 456.5f);
    EXPECT_EQ(first.opacity, 128.0f / 255);
    EXPECT_EQ(first.thickness, 1);

    // The lines follow the grid step Setup saw, even when the setting has gone to 0 since.
    ScopedValue<int32_t> none(Grid, 0);
    canvas = RecordingCanvas(600, 400);
    Paint();
    EXPECT_EQ(GridLines(), 33u * 2);
}

TEST_F(PaneDrawing, LayersComeInTheirOrder) {
    ScopedValue<int32_t> g(Grid, 8);
    pane->Setup(*cs);
    pane->bgBitmap.SetSize(4, 2);
    pane->isBitmap = true;
    Select({0, 1, 2, 3});
    Paint();
    const auto& calls = canvas.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, Kind::Clear);
    EXPECT_EQ(calls[0].fillColor, 0xFFFFFFFFu);
    // The background picture, stretched smoothly over the sculpt square.
    EXPECT_EQ(calls[1].kind, Kind::Bitmap);
    EXPECT_FALSE(calls[1].highSpeed);
    EXPECT_EQ(calls[1].source.Right, 4);
    EXPECT_EQ(calls[1].rect.Left, 44.5f);
    EXPECT_EQ(calls[1].rect.Bottom, 457.5f);
    // Then the silhouette, the grid, the markers and the range box.
    EXPECT_EQ(calls[2].kind, Kind::FillPolygon);
    std::size_t k = 3;
    while (k < calls.size() && calls[k].strokeColor == 0xFFC0C0C0u) ++k;
    EXPECT_EQ(GridLines(), 66u);
    EXPECT_EQ(k, 3u + 66);
    std::size_t boxStart = k;
    while (boxStart < calls.size() && calls[boxStart].thickness != RangeLineWidth) ++boxStart;
    EXPECT_EQ(boxStart, k + 9);  // five markers: four selected (fill and outline), one hollow
    EXPECT_EQ(Lines(0xFF000000u, RangeLineWidth).size(), 4u);
    EXPECT_EQ(canvas.Count(Kind::Rect) + canvas.Count(Kind::FillRect), 5u + 17);  // markers, then the box

    // Without the background or the silhouette those layers are left out.
    pane->isBitmap = false;
    canvas = RecordingCanvas(600, 400);
    Paint(false);
    EXPECT_EQ(canvas.Count(Kind::Bitmap), 0u);
    EXPECT_EQ(canvas.Count(Kind::FillPolygon), 0u);
    // Shown but not loaded: no picture either.
    pane->isBitmap = true;
    pane->bgBitmap = Bitmap();
    canvas = RecordingCanvas(600, 400);
    Paint();
    EXPECT_EQ(canvas.Count(Kind::Bitmap), 0u);
}

TEST_F(PaneDrawing, MarkerFillsByLockAndSelection) {
    const TAlphaColor pen = 0xFF123456u;
    const TPointF at{100.5f, 50.5f};
    const struct {
        bool locked, selected;
        int group;
        bool square;
        std::vector<Kind> kinds;
        TAlphaColor fill;
    } cases[] = {
        {true, true, 3, true, {Kind::Rect, Kind::FillRect, Kind::Rect}, 0xFFFFFF00u},
        {true, false, -1, false, {Kind::FillEllipse, Kind::Ellipse}, 0xFF00FFFFu},
        {false, true, -1, true, {Kind::FillRect, Kind::Rect}, pen},
        {false, false, 12, false, {Kind::Ellipse, Kind::Ellipse}, 0},
    };
    for (const auto& c : cases) {
        canvas = RecordingCanvas(600, 400);
        pane->D2DCPDraw(canvas, pen, c.locked, c.selected, c.group, at, c.square);
        const auto& calls = canvas.Calls();
        ASSERT_EQ(calls.size(), c.kinds.size());
        for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].kind, c.kinds[k]) << k;
        if (c.group != -1) {
            // The ring in the group's colour, one pixel outside the marker.
            EXPECT_EQ(calls[0].strokeColor, GPCol(c.group));
            EXPECT_EQ(calls[0].rect.Left, at.x - 4);
            EXPECT_EQ(calls[0].rect.Bottom, at.y + 4);
        }
        const Call& last = calls.back();
        EXPECT_EQ(last.strokeColor, pen);
        EXPECT_EQ(last.rect.Left, at.x - 3);
        EXPECT_EQ(last.rect.Right, at.x + 3);
        if (c.fill != 0) {
            EXPECT_EQ(calls[calls.size() - 2].fillColor, c.fill);
        }
    }
}

TEST_F(PaneDrawing, NormalBoxAndWarpPatch) {
    // No range display for fewer than two selected points.
    Select({4});
    pane->D2DRgDisp0(*cs, canvas);
    pane->D2DRgDisp1(*cs, canvas);
    EXPECT_TRUE(canvas.Calls().empty());

    Select({0, 1, 2, 3});
    pane->D2DRgDisp0(*cs, canvas);
    const std::vector<Call> sides = Lines(0xFF000000u, RangeLineWidth);
    ASSERT_EQ(sides.size(), 4u);
    for (const Call& side : sides) EXPECT_EQ(side.opacity, 128.0f / 255);
    EXPECT_EQ(sides[0].points[0].y, 72.5f);  // r00 - r01, down the left side
    EXPECT_EQ(sides[0].points[1].y, 328.5f);
    EXPECT_EQ(canvas.Count(Kind::Rect), 9u);  // the pivot and the eight handles
    EXPECT_EQ(canvas.Count(Kind::FillRect), 8u);
    const std::size_t firstHandle = canvas.Calls().size() - 17;
    const Call& pivot = canvas.Calls()[firstHandle];
    EXPECT_EQ(pivot.kind, Kind::Rect);
    EXPECT_EQ(pivot.rect.Left, 297.5f);
    EXPECT_EQ(pivot.thickness, 1);
    const Call& cornerFill = canvas.Calls()[firstHandle + 1];
    EXPECT_EQ(cornerFill.kind, Kind::FillRect);
    EXPECT_EQ(cornerFill.fillColor, 0xFFFFFFFFu);
    EXPECT_EQ(cornerFill.rect.Left, 169.5f);  // r00 at (172.5, 72.5)

    // Warp: the faint rest frame, then per corner two handle lines, a square and two circles.
    pane->RgModeSet(1);
    Select({0, 1, 2, 3});
    cs->R1.b0 = TDbl2D{0, -0.75};
    canvas = RecordingCanvas(600, 400);
    Paint();
    const std::vector<Call> rest = Lines(0xFF808080u, 3);
    EXPECT_EQ(rest.size(), 4u);
    for (const Call& side : rest) EXPECT_EQ(side.opacity, 32.0f / 255);
    const auto patch = [](Kind kind) {
        return [kind](const Call& c) {
            return c.kind == kind && c.opacity == 128.0f / 255 && c.strokeColor == 0xFF202020u &&
                   c.fillColor == 0xFF404040u;
        };
    };
    EXPECT_EQ(canvas.Count(patch(Kind::Line)), 8u);
    EXPECT_EQ(canvas.Count(patch(Kind::FillRect)), 4u);
    EXPECT_EQ(canvas.Count(patch(Kind::FillEllipse)), 8u);
    EXPECT_EQ(canvas.Count([](const Call& c) { return c.kind == Kind::Line && c.thickness == 2; }), 8u);
    // The first handle line runs from r00 to the moved b0; corner squares and circles have half-size 2 x 3.
    const Call& toB0 = *std::find_if(canvas.Calls().begin(), canvas.Calls().end(), patch(Kind::Line));
    EXPECT_EQ(toB0.points[0].x, 172.5f);
    EXPECT_EQ(toB0.points[1].x, 300.5f);
    EXPECT_EQ(toB0.points[1].y, 8.5f);
    const Call& square = *std::find_if(canvas.Calls().begin(), canvas.Calls().end(), patch(Kind::FillRect));
    EXPECT_EQ(square.rect.Width(), 12);
    EXPECT_EQ(canvas.Count(Kind::Rect), 3u);  // only the markers' outlines: no box handles in Warp mode
}

TEST_F(PaneDrawing, SimplifiedDisplayLeavesTheSilhouetteOutWhileDragging) {
    const auto silhouette = [&] { return image.Picture.Pixel(40, 370); };
    pane->MainDisp(*cs, image);
    EXPECT_NE(silhouette(), 0xFFFFFFFFu);
    pane->MainDispMove(*cs, image);
    EXPECT_NE(silhouette(), 0xFFFFFFFFu);

    ScopedValue<bool> on(SimplifiedDisplay, true);
    pane->DispSet();
    pane->MainDispMove(*cs, image);
    EXPECT_EQ(silhouette(), 0xFFFFFFFFu);
    pane->MainDisp(*cs, image);
    EXPECT_NE(silhouette(), 0xFFFFFFFFu);
}

TEST_F(PaneDrawing, RubberBandIsDrawnOverTheSavedPicture) {
    pane->MainDisp(*cs, image);
    const Bitmap before = [&] {
        Bitmap b;
        b.Assign(image.Picture);
        return b;
    }();
    const auto rowDiffers = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (image.Picture.Pixel(x, y) != before.Pixel(x, y)) return true;
        return false;
    };
    Press(20, 20);
    Move(250, 60);
    EXPECT_TRUE(rowDiffers(20, 30, 240) || rowDiffers(19, 30, 240));
    // Moving on restores what the last band covered.
    Move(100, 40);
    EXPECT_FALSE(rowDiffers(60, 110, 250) || rowDiffers(59, 110, 250));
    EXPECT_FALSE(rowDiffers(20, 110, 250) || rowDiffers(19, 110, 250));
    EXPECT_TRUE(rowDiffers(20, 30, 90) || rowDiffers(19, 30, 90));
}
