// Whole gestures on the default 33 x 33 sphere through the pane's mouse entry points, committed as the main window
// does after a release that asks for it.

#include "engine/settings_values.h"
#include "lathe_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

// Column 8 is shown. Row 16 (radius 0.75, z = 0) lies at the pane pixel (492, 200), the bottom pole at (300, 392),
// the bottom cap's rows j = 1 .. 7 at (300 + 24 j, 392).
class LatheGesture : public ::testing::Test {
protected:
    void SetUp() override {
        cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
        start = MakeGrid(SCTYPE_SPHERE, 33, 33);
        pane = MakeLathe(*cs);
        image.Width = kPaneWidth;
        image.Height = kPaneHeight;
        pane->MainDisp(*cs, image);
    }

    void Press(float x, float y) { pane->MouseLDown(*cs, image, TShiftState{kNoModifier, kLeftButton}, x, y); }
    void Drag(float x, float y) { pane->MouseMove(*cs, image, TShiftState{kNoModifier, kLeftButton}, x, y); }
    void Release(float x, float y) {
        if (pane->MouseLUp(*cs, image, TShiftState{kNoModifier, kNoButton}, x, y)) {
            // The main window's commit: backup, then a full repaint, which sets the pane up again.
            CSBackup(*cs);
            pane->Setup(*cs);
            pane->MainDisp(*cs, image);
        }
    }

    void ExpectUnchanged(double tolerance) {
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j) {
                SCOPED_TRACE(testing::Message() << "point " << i << ", " << j);
                ExpectNear3D(cs->CP[i][j], start->CP[i][j], tolerance);
            }
    }

    ScopedValue<int32_t> pointer{PointerSize, 3};
    ScopedValue<int32_t> level{EditLevel, 1};
    std::unique_ptr<TCS> cs, start;
    std::unique_ptr<TestLathe> pane;
    TPaneImage image;
};

TEST_F(LatheGesture, DragAProfilePointOutwardAndEveryLinkedMeridianFollows) {
    Press(492, 200);
    EXPECT_TRUE(cs->SP[8][16]);
    EXPECT_EQ(cs->Count, 1);
    Drag(502, 200);
    Drag(512, 200);
    Release(512, 200);
    const double r = 0.75 + 20.0 / 256;
    for (int i = 0; i < 33; ++i) {
        SCOPED_TRACE(testing::Message() << "column " << i);
        EXPECT_NEAR(AxisRadius(cs->CP[i][16]), r, 1e-12);
        EXPECT_NEAR(std::remainder(Azimuth(cs->CP[i][16]) - ColumnAzimuth(*cs, i), 2 * std::numbers::pi), 0, 1e-12);
        EXPECT_NEAR(cs->CP[i][16][2], 0, 1e-12);
        for (int j : {0, 15, 17, 32}) ExpectNear3D(cs->CP[i][j], start->CP[i][j], 0);
    }
}

TEST_F(LatheGesture, DragSnapsTheProfilePointToTheGrid) {
    ScopedValue grid(Grid, 4);
    pane->Setup(*cs);
    Press(492, 200);
    Drag(505, 200);  // radius 0.80078125: the nearest multiple of 1/32 is 0.8125
    Release(505, 200);
    for (double v : cs->CP[8][16]) EXPECT_EQ(v * 32, std::nearbyint(v * 32)) << v;
    EXPECT_DOUBLE_EQ(AxisRadius(cs->CP[8][16]), 0.8125);
    for (int i : {0, 3, 13, 24}) EXPECT_NEAR(AxisRadius(cs->CP[i][16]), 0.8125, 1e-12);
}

TEST_F(LatheGesture, PoleFixedToTheAxisStaysOnIt) {
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed to axis" : "free pole");
        ScopedValue axis(FixedToAxis, fixed);
        SetUp();
        Press(300, 392);
        EXPECT_TRUE(cs->SP[8][0]);
        Drag(330, 402);
        Release(330, 402);
        const double r = fixed ? 0 : 30.0 / 256;
        for (int i = 0; i < 33; ++i) {
            EXPECT_NEAR(AxisRadius(cs->CP[i][0]), r, 1e-12) << "column " << i;
            EXPECT_NEAR(cs->CP[i][0][2], -0.75 - 10.0 / 256, 1e-12);
        }
        ExpectNear3D(cs->CP[8][1], start->CP[8][1], 0);
    }
}

TEST_F(LatheGesture, DragOutAndBackLeavesTheSolidUnchanged) {
    Press(492, 200);
    Drag(532, 200);
    ASSERT_GT(AxisRadius(cs->CP[3][16]), 0.9);
    Drag(492, 200);
    Release(492, 200);
    ExpectUnchanged(1e-12);
}

TEST_F(LatheGesture, FrameDragOutAndBackLeavesTheSolidUnchanged) {
    // A rubber band over the bottom cap's rows 1 .. 7.
    Press(310, 380);
    Drag(480, 400);
    Release(480, 400);
    ASSERT_EQ(pane->EditCount(*cs), 7);
    ASSERT_EQ(cs->Count, 7);
    // The right edge handle of the frame sits on row 7; dragging it scales the rows about the left edge.
    Press(468, 392);
    Drag(498, 392);
    const double scale = (0.65625 + 30.0 / 256 - 0.09375) / 0.5625;
    EXPECT_NEAR(AxisRadius(cs->CP[8][4]), 0.09375 + 3 * 0.09375 * scale, 1e-12);
    EXPECT_NEAR(AxisRadius(cs->CP[20][4]), AxisRadius(cs->CP[8][4]), 1e-12);
    Drag(468, 392);
    Release(468, 392);
    ExpectUnchanged(1e-12);
}

}  // namespace
