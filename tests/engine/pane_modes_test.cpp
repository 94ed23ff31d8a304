#include "pane_fixture.h"

using PaneModes = PaneTest;

namespace {

constexpr TModifiers kShift = kShiftModifier;
constexpr TModifiers kOption = kAltModifier;
constexpr TModifiers kCommand = kCommandModifier;
constexpr TModifiers kShiftCommand = kShiftModifier | kCommandModifier;

}  // namespace

TEST_F(PaneModes, EmptyClickClearsTheSelectionUnlessShiftIsHeld) {
    Select({0, 1, 2, 3});
    Press(50, 380, kShift);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);
    EXPECT_TRUE(ReleaseAndCommit(50, 380, kShift));
    EXPECT_EQ(cs->Count, 4);

    Press(50, 380);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);
    EXPECT_TRUE(ReleaseAndCommit(50, 380));
    EXPECT_EQ(cs->Count, 0);
}

TEST_F(PaneModes, ClickSelectsAPointAloneOrTogglesItWithShift) {
    Select({0, 1});
    Press(301, 199);  // row 4, away from the frame of rows 0 and 1
    EXPECT_EQ(pane->RangeMode, kModeMove);
    EXPECT_TRUE(ReleaseAndCommit(301, 199));
    EXPECT_TRUE(cs->SP[0][4]);
    EXPECT_FALSE(cs->SP[0][0] || cs->SP[0][1]);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[0][j], cs->DP[0][j]);  // the click moved nothing

    Select({0, 1});
    Press(300, 200, kShift);
    EXPECT_TRUE(ReleaseAndCommit(300, 200, kShift));
    EXPECT_TRUE(cs->SP[0][0] && cs->SP[0][1] && cs->SP[0][4]);
    EXPECT_EQ(cs->R1.r11, (TDbl2D{0.5, 0}));  // the frame takes in the new point
    // With Shift (which passes over the handles) a click on a selected corner point deselects it.
    Press(172, 72, kShift);
    ReleaseAndCommit(172, 72, kShift);
    EXPECT_FALSE(cs->SP[0][0]);
    EXPECT_EQ(cs->Count, 2);
}

TEST_F(PaneModes, WithOnePointSelectedAPressOnItMovesItAndElsewhereStartsABand) {
    Select({4});
    Press(300, 200);
    EXPECT_EQ(pane->RangeMode, kModeMove);
    Move(332, 168);
    ReleaseAndCommit(332, 168);
    EXPECT_EQ(D(4), (TDbl2D{0.125, -0.125}));
    Press(10, 10);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);
}

TEST_F(PaneModes, RubberBandSelectsTheRectangleLastDrawn) {
    int repaints = 0;
    image.Repaint = [&] { ++repaints; };
    Select({4});
    Press(150, 300);
    EXPECT_EQ(repaints, 1);  // the empty band is on screen at once
    EXPECT_EQ(Move(450, 350), mrNone);
    EXPECT_EQ(Move(450, 340), mrNone);
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(pane->mx1, 450);
    EXPECT_EQ(pane->my1, 340);
    EXPECT_TRUE(ReleaseAndCommit(10, 10));  // the release point does not count
    EXPECT_TRUE(cs->SP[0][2] && cs->SP[0][3]);
    EXPECT_FALSE(cs->SP[0][4]);
    EXPECT_EQ(cs->R1.r00, (TDbl2D{-0.5, 0.5}));
}

TEST_F(PaneModes, OptionMovesTheWholeSelectionFromAnywhere) {
    Select({0, 1, 2, 3});
    Press(560, 390, kOption);
    EXPECT_EQ(pane->RangeMode, kModeMove);
    EXPECT_EQ(Move(592, 358, kOption), mrRepaint);
    EXPECT_TRUE(ReleaseAndCommit(592, 358, kOption));
    EXPECT_EQ(D(0), (TDbl2D{-0.375, -0.625}));
    EXPECT_EQ(D(3), (TDbl2D{0.625, 0.375}));
    EXPECT_EQ(D(4), (TDbl2D{0, 0}));
    // The frame moved with it, the pivot too.
    EXPECT_EQ(cs->R1.r00, (TDbl2D{-0.375, -0.625}));
    EXPECT_EQ(cs->R1.rp, (TDbl2D{0.125, -0.125}));
}

TEST_F(PaneModes, ReturningToThePressPointRestoresThePoints) {
    // Inside the box (move), on the rotation band above the top edge, on the pivot.
    const struct { float x, y; int mode; } cases[] = {{250, 250, 0}, {300, 64, 9}, {300, 200, 10}};
    for (const auto& c : cases) {
        Select({0, 1, 2, 3});
        const TRengeD frame = cs->R1;
        Press(c.x, c.y);
        ASSERT_EQ(pane->RangeMode, c.mode);
        Move(c.x + 150, c.y + 37);
        Move(c.x - 80, c.y + 120);
        Move(c.x, c.y);
        for (int j = 0; j < 4; ++j) ExpectNear2D(D(j), pane->D3ToD2(cs->DP[0][j]), 1e-12, "point");
        ExpectNear2D(cs->R1.r00, frame.r00, 1e-12, "frame");
        ExpectNear2D(cs->R1.rp, frame.rp, 1e-12, "pivot");
        EXPECT_TRUE(ReleaseAndCommit(c.x, c.y));
    }
}

TEST_F(PaneModes, PivotMovesByTheMouseOffsetFromItsRestPosition) {
    Select({0, 1, 2, 3});
    Press(300, 200);
    for (float x : {303.f, 305.f, 308.f, 310.f}) Move(x, 200);
    EXPECT_EQ(cs->R1.rp, (TDbl2D{10.0 / 256, 0}));
    EXPECT_TRUE(ReleaseAndCommit(310, 200));
    for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[0][j], cs->DP[0][j]);
}

TEST_F(PaneModes, LockedPointsNeverMove) {
    // Row 3 (the corner r11) is locked; each gesture would move it.
    const struct { float x0, y0; TModifiers keys; float x1, y1; } drags[] = {
        {250, 250, {}, 290, 230},           // move
        {172, 72, {}, 140, 40},             // scale from r00 with r11 fixed ... and r11 itself
        {428, 328, {}, 460, 380},           // scale from r11
        {300, 64, {}, 420, 100},            // rotate
        {428, 328, kCommand, 460, 380},     // scale about the centre
        {428, 328, kShiftCommand, 460, 380}, // move the corner alone
    };
    for (const auto& d : drags) {
        Select({0, 1, 2, 3, 4});
        cs->RP[0][3] = true;
        const TDbl3D locked = cs->CP[0][3];
        Press(d.x0, d.y0, d.keys);
        Move(d.x1, d.y1, d.keys);
        EXPECT_EQ(cs->CP[0][3], locked) << d.x0 << "," << d.y0;
        bool othersMoved = false;
        for (int j : {0, 1, 2, 4}) othersMoved = othersMoved || CSisMove(*cs, 0, j);
        EXPECT_TRUE(othersMoved) << d.x0 << "," << d.y0;
        ReleaseAndCommit(d.x1, d.y1, d.keys);
        EXPECT_EQ(cs->CP[0][3], locked);
        SetUp();
    }
}

TEST_F(PaneModes, ScalingHandles) {
    // Top edge: the bottom edge stays; with Shift and Command the same.
    for (TModifiers keys : {kNone, kShiftCommand}) {
        Select({0, 1, 2, 3});
        Press(300, 72, keys);
        EXPECT_EQ(pane->RangeMode, 5);
        Move(300, 8, keys);
        EXPECT_EQ(D(0), (TDbl2D{-0.5, -0.75}));
        EXPECT_EQ(D(2), (TDbl2D{-0.5, 0.5}));
        ReleaseAndCommit(300, 8, keys);
        SetUp();
    }
    // Command on a corner scales about the centre by the mean of the two ratios.
    Select({0, 1, 2, 3});
    Press(428, 328, kCommand);
    EXPECT_EQ(pane->RangeMode, 104);
    Move(492, 328, kCommand);  // x ratio 1.5, y ratio 1: both axes 1.25
    EXPECT_EQ(D(0), (TDbl2D{-0.625, -0.625}));
    ReleaseAndCommit(492, 328, kCommand);
    EXPECT_EQ(cs->R1.r11, (TDbl2D{0.625, 0.625}));
    // Shift and Command on a corner move that corner alone; the opposite corner stays.
    Press(428 + 32, 328 + 32, kShiftCommand);
    EXPECT_EQ(pane->RangeMode, 204);
    Move(428 + 64, 328 + 32, kShiftCommand);
    ExpectNear2D(D(3), TDbl2D{0.75, 0.625}, 1e-12);
    EXPECT_EQ(D(0), (TDbl2D{-0.625, -0.625}));
}

TEST_F(PaneModes, CommandInsideTheBoxDoesNothingButStillRebuildsTheFrame) {
    Select({0, 1, 2, 3});
    Press(250, 250, kCommand);
    EXPECT_EQ(pane->RangeMode, 100);
    EXPECT_EQ(Move(280, 290, kCommand), mrNone);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[0][j], cs->DP[0][j]);
    EXPECT_TRUE(ReleaseAndCommit(280, 290, kCommand));
    // The pivot is a plain press even with Command.
    Press(300, 200, kCommand);
    EXPECT_EQ(pane->RangeMode, kModePivot);
}

TEST_F(PaneModes, ScalingAFlatFrameLeavesTheGridFinite) {
    Select({0, 2});  // both at x = -0.5: a frame of zero width, its pivot on the left edge line
    // Drag the pivot off the edge line, which switches the corner handles on.
    Press(172, 200);
    ASSERT_EQ(pane->RangeMode, kModePivot);
    Move(200, 200);
    ASSERT_TRUE(ReleaseAndCommit(200, 200));
    for (TModifiers keys : {kNone, kCommand, kShiftCommand}) {
        const TPointF corner = pane->D2ToI2(cs->R1.r11);
        Press(corner.x, corner.y, keys);
        EXPECT_EQ(pane->RangeMode % 100, 4) << int(keys);
        Move(corner.x + 88, corner.y + 62, keys);
        EXPECT_TRUE(AllFinite()) << int(keys);
        ReleaseAndCommit(corner.x + 88, corner.y + 62, keys);
        EXPECT_TRUE(AllFinite()) << int(keys);
        EXPECT_TRUE(std::isfinite(cs->R1.r11[0]) && std::isfinite(cs->R1.rp[0]));
    }
}

TEST_F(PaneModes, WarpDragsChainFromThePatchThePreviousOneLeft) {
    pane->RgModeSet(1);
    Select({0, 1, 2, 3});
    Press(428, 328);
    EXPECT_EQ(pane->RangeMode, 303);
    EXPECT_EQ(Move(460, 360), mrRepaint);
    EXPECT_FALSE(Release(460, 360));  // not committed
    EXPECT_EQ(D(3), (TDbl2D{0.625, 0.625}));
    EXPECT_EQ(cs->DP[0][3], (TDbl3D{0.5, 0, -0.5}));

    Press(460, 360);
    EXPECT_EQ(pane->RangeMode, 303);
    Move(492, 392);
    EXPECT_FALSE(Release(492, 392));
    EXPECT_EQ(D(3), (TDbl2D{0.75, 0.75}));
    EXPECT_EQ(D(0), (TDbl2D{-0.5, -0.5}));

    // A handle: b0 a third along the top edge pulls the top of the patch up.
    const TPointF b0 = pane->D2ToI2(cs->R1.b0);
    Press(b0.x, b0.y);
    EXPECT_EQ(pane->RangeMode, 304);
    Move(b0.x, b0.y - 64);
    EXPECT_EQ(cs->R1.b0[1], -0.75);
    const TDbl3D top = cs->CP[0][0];
    EXPECT_EQ(pane->D3ToD2(top), (TDbl2D{-0.5, -0.5}));  // corners stay on the patch's corners
    Release(b0.x, b0.y - 64);

    // Shift, or a press off the patch, starts a rubber band, whose release rebuilds the patch and commits.
    Press(b0.x, b0.y - 64, kShift);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);
    Release(b0.x, b0.y - 64, kShift);
    Press(20, 380);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);
    Move(590, 390);
    EXPECT_TRUE(ReleaseAndCommit(590, 390));
    EXPECT_EQ(cs->Count, 0);
}

TEST_F(PaneModes, ANudgeRotateOrAlignAfterAWarpKeepsTheWarp) {
    pane->RgModeSet(1);
    Select({0, 1, 2, 3});
    Press(428, 328);
    Move(460, 360);
    Release(460, 360);
    ASSERT_EQ(D(3), (TDbl2D{0.625, 0.625}));
    TKey key = kKeyRight;
    EXPECT_EQ(pane->KeyLUp(*cs, key, TShiftState{}), 2);
    EXPECT_EQ(D(3), (TDbl2D{0.625 + 1.0 / 128, 0.625}));
    EXPECT_EQ(D(0), (TDbl2D{-0.5 + 1.0 / 128, -0.5}));
    // The rest frame stays for the pivot of a rotation.
    EXPECT_EQ(cs->R0.rp, (TDbl2D{0, 0}));
}

TEST_F(PaneModes, DuringADragTheBackupStaysTheDragsStart) {
    Select({0, 1, 2, 3});
    Press(300, 150, kOption);
    Move(332, 150, kOption);
    TKey key = kKeyRight;
    pane->KeyLUp(*cs, key, TShiftState{});
    Move(364, 150, kOption);
    // The drag is measured from its start, not from where the key left the points.
    EXPECT_EQ(D(0), (TDbl2D{-0.25, -0.5}));
    ReleaseAndCommit(364, 150, kOption);
}

TEST_F(PaneModes, HoverShowsTheCursorOfWhatAPressWouldStart) {
    Select({0, 1, 2, 3});
    const struct { float x, y; TModifiers keys; int cursor; } cases[] = {
        {172, 72, {}, 14},    {172, 328, {}, 15},   {300, 72, {}, 16},    {172, 200, {}, 17},
        {300, 64, {}, 2},     {250, 250, {}, 13},   {300, 200, {}, 0},    {10, 10, {}, 0},
        {172, 72, kCommand, 9}, {428, 72, kCommand, 10}, {300, 328, kCommand, 11}, {428, 200, kCommand, 12},
        {250, 250, kCommand, 0}, {300, 64, kCommand, 0}, {172, 72, kShiftCommand, 3}, {172, 328, kShiftCommand, 4},
        {300, 72, kShiftCommand, 16}, {10, 10, kOption, 13}, {172, 72, kShift, 1},
    };
    for (const auto& c : cases) {
        pane->MouseMove(*cs, image, TShiftState{c.keys, kNoButton}, c.x, c.y);
        EXPECT_EQ(pane->cursors.back(), c.cursor) << c.x << "," << c.y << " " << int(c.keys);
    }
    pane->RgModeSet(1);
    Select({0, 1, 2, 3});
    pane->MouseMove(*cs, image, TShiftState{kNone, kNoButton}, 172, 72);
    EXPECT_EQ(pane->cursors.back(), 0);
    EXPECT_EQ(pane->MouseMode(*cs, TShiftState{}, 172, 72), 300);
    EXPECT_EQ(pane->MouseMode(*cs, TShiftState{}, 10, 10), kModeRubberBand);
}
