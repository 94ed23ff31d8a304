#include "pane_fixture.h"

using EditBase = PaneTest;

TEST_F(EditBase, ZoomStepsStopAtTheLimitsAndKeepWholePixelOffsets) {
    pane->ZoomKey(1);
    EXPECT_DOUBLE_EQ(pane->Edit_Zoom, 256 * 1.15);
    EXPECT_EQ(pane->ZoomGet(), 2);  // Round(294.4 / 128)
    pane->DefaultZoom();
    pane->ZoomKey(-1);
    EXPECT_DOUBLE_EQ(pane->Edit_Zoom, 256 / 1.15);

    // Offsets stay whole pixels: (7 - 0) x 1.15 = 8.05 gives 8; about a point 10 pixels off centre,
    // (7 - 10) x 1.15 + 10 = 6.55 gives 7.
    pane->DefaultZoom();
    pane->Edit_X = 7;
    pane->Edit_Y = 7;
    pane->Zoom(1, 10, 0);
    EXPECT_EQ(pane->Edit_X, 7);
    EXPECT_EQ(pane->Edit_Y, 8);

    pane->Edit_Zoom = 1536;
    pane->Edit_X = 40;
    pane->ZoomKey(1);
    EXPECT_EQ(pane->Edit_Zoom, 1536);
    EXPECT_EQ(pane->Edit_X, 40);
    pane->Edit_Zoom = 192;
    pane->ZoomKey(-1);
    EXPECT_EQ(pane->Edit_Zoom, 192);
    EXPECT_EQ(pane->Edit_X, 40);
}

TEST_F(EditBase, EveryThirdWheelEventZoomsAndFlatWheelEventsAreIgnored) {
    const double z = pane->Edit_Zoom;
    pane->ZoomWheel(120, 0, 0);
    pane->ZoomWheel(120, 0, 0);
    EXPECT_EQ(pane->Edit_Zoom, z);
    pane->ZoomWheel(120, 0, 0);
    EXPECT_DOUBLE_EQ(pane->Edit_Zoom, z * 1.15);
    pane->ZoomWheel(120, 0, 0);
    pane->ZoomWheel(120, 0, 0);
    EXPECT_DOUBLE_EQ(pane->Edit_Zoom, z * 1.15);

    // Horizontal scrolling carries no vertical movement: it neither zooms out nor counts.
    pane->DefaultZoom();
    for (int k = 0; k < 6; ++k) pane->ZoomWheel(0, 0, 0);
    EXPECT_EQ(pane->Edit_Zoom, 256);
    EXPECT_EQ(pane->ZOOM_Count, 0);

    // A keyboard step resets the count.
    pane->ZoomWheel(120, 0, 0);
    pane->ZoomWheel(120, 0, 0);
    pane->ZoomKey(1);
    EXPECT_EQ(pane->ZOOM_Count, 0);
}

TEST_F(EditBase, FixedZoomLevelsKeepTheSameCentre) {
    pane->Edit_Zoom = 512;
    pane->Edit_X = 10;
    pane->Edit_Y = -6;
    pane->ZoomAbs(8);
    EXPECT_EQ(pane->Edit_Zoom, 1024);
    EXPECT_EQ(pane->Edit_X, 20);
    EXPECT_EQ(pane->Edit_Y, -12);
    pane->ZoomAbs(2);
    EXPECT_EQ(pane->Edit_Zoom, 256);
    EXPECT_EQ(pane->Edit_X, 5);
    EXPECT_EQ(pane->Edit_Y, -3);
    EXPECT_EQ(pane->ZoomGet(), 2);
    pane->ZoomAbs(1);  // 2.5 and -1.5 go to the even neighbours
    EXPECT_EQ(pane->Edit_X, 2);
    EXPECT_EQ(pane->Edit_Y, -2);
    pane->ZoomAbs(2);
    pane->ZoomAbs(0);  // no level: nothing changes
    EXPECT_EQ(pane->Edit_Zoom, 256);
}

TEST_F(EditBase, ScrollBarsCoverOneAndAHalfZoomsEachWay) {
    pane->Scroll1W(50);
    EXPECT_EQ(pane->Edit_X, 0);
    pane->Scroll1W(0);
    EXPECT_EQ(pane->Edit_X, -384);
    pane->Scroll1H(100);
    EXPECT_EQ(pane->Edit_Y, 384);
    int x = -1, y = -1;
    pane->Scroll1Update(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    // Halves go to the even neighbour: an offset of 4.5 gives 4, a bar value of 62.5 gives 62 and 87.5 gives 88.
    pane->Scroll1W(50.5859375f);
    EXPECT_EQ(pane->Edit_X, 4);
    pane->Edit_X = 96;
    pane->Edit_Y = 288;
    pane->Scroll1Update(x, y);
    EXPECT_EQ(x, 62);
    EXPECT_EQ(y, 88);

    // The full repaint clamps the offsets into the bars' range.
    pane->Edit_X = 1000;
    pane->Edit_Y = -1000;
    pane->MainDisp(*cs, image);
    EXPECT_EQ(pane->Edit_X, 384);
    EXPECT_EQ(pane->Edit_Y, -384);
}

TEST_F(EditBase, ScrollBarsRestInTheMiddleBeforeTheObjectSizeIsSet) {
    ScopedValue<double> unset(ObjectAspectMax, 0.0);
    pane->Edit_X = 30;
    int x = -1, y = -1;
    pane->Scroll1Update(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
}

TEST_F(EditBase, SpaceAtThePressScrollsByHandAndCommitsOnRelease) {
    Select({0, 1, 2, 3});
    pane->spaceDown = true;
    Press(200, 150);
    EXPECT_EQ(pane->RangeMode, kModeHandScroll);
    EXPECT_EQ(pane->cursors.back(), 6);  // the closed hand
    EXPECT_EQ(Move(190, 160), mrRepaint);
    EXPECT_EQ(Move(180, 170), mrRepaint);
    // The picture follows the mouse: a move 20 left and 20 down scrolls 20 right and 20 up.
    EXPECT_EQ(pane->Edit_X, 20);
    EXPECT_EQ(pane->Edit_Y, -20);
    EXPECT_TRUE(Release(175, 175));
    EXPECT_EQ(pane->Edit_X, 25);
    EXPECT_EQ(pane->Edit_Y, -25);
    EXPECT_EQ(pane->RangeMode, kModeIdle);
    // Nothing of the sculpt moved.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(cs->CP[0][j], cs->DP[0][j]);

    // Hovering with Space held shows the open hand.
    pane->MouseMove(*cs, image, TShiftState{kNone, kNoButton}, 10, 10);
    EXPECT_EQ(pane->cursors.back(), 5);
}

TEST_F(EditBase, AReleaseWithoutAPressChangesNothing) {
    EXPECT_FALSE(Release(100, 100));
    EXPECT_FALSE(Release(100, 100));
    EXPECT_EQ(pane->RangeMode, kModeIdle);
}

TEST_F(EditBase, AMoveWithoutTheButtonEndsADragWhoseReleaseWasLost) {
    Select({0, 1, 2, 3});
    Press(300, 150, kAltModifier);  // Option: move the selection
    EXPECT_EQ(Move(332, 150, kAltModifier), mrRepaint);
    // The button came up over a pop-up; the next move arrives without it.
    EXPECT_EQ(pane->MouseMove(*cs, image, TShiftState{kNone, kNoButton}, 400, 300), mrCommit);
    EXPECT_EQ(pane->RangeMode, kModeIdle);
    ExpectNear2D(D(0), TDbl2D{-0.375, -0.5}, 1e-12, "moved to the last point of the drag, not the lost one");
    // The gesture is over: later moves are hovers and a late release does nothing.
    EXPECT_EQ(pane->MouseMove(*cs, image, TShiftState{kNone, kNoButton}, 420, 300), mrNone);
    EXPECT_FALSE(Release(420, 300));
    ExpectNear2D(D(0), TDbl2D{-0.375, -0.5}, 1e-12);
}

TEST_F(EditBase, ALostReleaseEndsTheOpenGestureWhereItWasLastSeen) {
    Select({0, 1, 2, 3});
    EXPECT_FALSE(pane->MouseLLost(*cs, image));  // nothing open
    Press(300, 150, kAltModifier);
    Move(332, 150, kAltModifier);
    // The open move ends where it was last seen and asks for its commit; the next press starts afresh.
    EXPECT_TRUE(pane->MouseLLost(*cs, image));
    EXPECT_EQ(pane->RangeMode, kModeIdle);
    ExpectNear2D(D(0), TDbl2D{-0.375, -0.5}, 1e-12);
    EXPECT_FALSE(pane->MouseLLost(*cs, image));
    Press(10, 10);
    EXPECT_EQ(pane->RangeMode, kModeRubberBand);

    // A rubber band drawn with Shift held adds to the selection, as its release with Shift would, whatever the keys
    // are when the pane learns it lost the mouse.
    Select({4});
    Press(150, 50, kShiftModifier);
    Move(250, 100, kShiftModifier);  // round row 0, now at (204, 72)
    EXPECT_TRUE(pane->MouseLLost(*cs, image));
    EXPECT_TRUE(cs->SP[0][0] && cs->SP[0][4]);
    EXPECT_FALSE(cs->SP[0][1]);
}

TEST_F(EditBase, CommandPlusAndMinusZoomWithoutReachingTheEditor) {
    Select({0, 1});
    const TShiftState command{kCommandModifier, kNoButton};
    for (TKey key : {kKeyPlus, kKeyEqual}) {
        pane->DefaultZoom();
        EXPECT_EQ(pane->KeyLUp(*cs, key, command), 1);
        EXPECT_DOUBLE_EQ(pane->Edit_Zoom, 256 * 1.15);
    }
    TKey minus = kKeyMinus;
    pane->DefaultZoom();
    EXPECT_EQ(pane->KeyLUp(*cs, minus, command), 1);
    EXPECT_DOUBLE_EQ(pane->Edit_Zoom, 256 / 1.15);
    EXPECT_EQ(pane->keyUpCalls, 0);

    // '+' without Command is an ordinary key for the editor; an arrow with nothing selected reaches nobody.
    TKey plus = kKeyPlus;
    EXPECT_EQ(pane->KeyLUp(*cs, plus, TShiftState{}), 0);
    EXPECT_EQ(pane->keyUpCalls, 1);
    Select({});
    TKey left = kKeyLeft;
    EXPECT_EQ(pane->KeyLUp(*cs, left, TShiftState{}), 0);
    EXPECT_EQ(pane->keyUpCalls, 1);
}

TEST_F(EditBase, PageTables) {
    EXPECT_EQ(PageNames[pZOLT], PageNames[pZOLTTorus]);
    EXPECT_EQ(PageNames[pDraw], "Texture");
    EXPECT_EQ(DefaultPages[0], pVORTEL);
    EXPECT_EQ(DefaultPages[6], pNone);
}
