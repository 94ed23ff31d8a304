#include "pane_fixture.h"

using SculptPane = PaneTest;

TEST_F(SculptPane, OriginsAndTheSculptSquareOnA600By400Pane) {
    const TPointF i = pane->D2ToI2(TDbl2D{0, 0});
    EXPECT_EQ(i.x, 300);
    EXPECT_EQ(i.y, 200);
    const TPointF f = pane->D2ToF2(TDbl2D{0, 0});
    EXPECT_EQ(f.x, 300.5f);
    EXPECT_EQ(f.y, 200.5f);
    const TRectF r = pane->F2D2DRect();
    EXPECT_EQ(r.Left, 44.5f);
    EXPECT_EQ(r.Top, -55.5f);
    EXPECT_EQ(r.Right, 557.5f);
    EXPECT_EQ(r.Bottom, 457.5f);

    // Scroll and aspect: a larger offset moves the picture left; by stretches y.
    pane->Edit_X = 10;
    pane->by = 2;
    EXPECT_EQ(pane->D2ToI2(TDbl2D{0.5, 0.25}).x, 418);
    EXPECT_EQ(pane->D2ToI2(TDbl2D{0.5, 0.25}).y, 328);
    // A mirrored scale still gives left < right and top < bottom.
    pane->bx = -1;
    const TRectF m = pane->F2D2DRect();
    EXPECT_LT(m.Left, m.Right);
    EXPECT_EQ(m.Right - m.Left, 513);
}

TEST_F(SculptPane, PixelMapsRoundHalvesToEvenOnOddPanes) {
    // 601 wide: the origin lies at 300.5 and rounds to 300; 603 wide: 301.5 rounds to 302. Likewise in y.
    const struct { float w, h; float x, y; } cases[] = {{601, 401, 300, 200}, {603, 403, 302, 202}};
    for (const auto& c : cases) {
        image.Width = c.w;
        image.Height = c.h;
        pane->MainDisp(*cs, image);
        EXPECT_EQ(image.Picture.Width(), int(c.w));
        const TPointF o = pane->D2ToI2(TDbl2D{0, 0});
        EXPECT_EQ(o.x, c.x) << c.w;
        EXPECT_EQ(o.y, c.y) << c.w;
        EXPECT_EQ(pane->D2ToF2(TDbl2D{0, 0}).x, c.w / 2 + 0.5f);
        // The inverse does not round: the centre pixel of the picture is half a pixel off the origin.
        EXPECT_EQ(pane->XYToD2(c.x, c.y)[0], (c.x - c.w / 2) / 256.0);
    }
    // 2.5 / 256 from the origin of a 600 pane: 302.5 rounds to 302, 303.5 to 304.
    image.Width = 600;
    pane->MainDisp(*cs, image);
    EXPECT_EQ(pane->D2ToI2(TDbl2D{2.5 / 256, 0}).x, 302);
    EXPECT_EQ(pane->D2ToI2(TDbl2D{3.5 / 256, 0}).x, 304);
}

TEST_F(SculptPane, InverseMapsAndTheReadOut) {
    const TDbl2D d{0.3, -0.7};
    ExpectNear2D(pane->I2ToD2(pane->D2ToI2(d)), d, 0.5 / 256);
    const TDbl2D none = pane->FMoved(17, 23, 17, 23);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], 0);

    // The read-out at zoom 256: the centre is 127,127; 1.03 units left of the origin is -005, the sign before the
    // digits.
    EXPECT_EQ(pane->LBXYCaption(300, 200), "127,127");
    EXPECT_EQ(pane->LBXYCaption(300 - 1.03f * 256, 200 + 0.5f * 256), "-005,191");
    // Halves of the map scale go to the even value: 1/256 gives 127, 3/256 gives 129.
    EXPECT_EQ(pane->LBXYCaption(301, 203), "127,129");

    // Before the first Setup the scales are 0: every pane point reads as the origin.
    auto bare = NewPane<TPlanePane>();
    const TDbl2D z = bare->XYToD2(123, 45);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(z[1], 0);
}

TEST_F(SculptPane, ArrowNudges) {
    // Nudge of row 4 (at the origin) to the right, in map units.
    const struct {
        int grid;
        TModifiers keys;
        double want;
    } cases[] = {
        {0, {}, 1.0 / 128},
        {0, kShiftModifier, 4.0 / 128},
        {0, kCommandModifier, 1.0 / 256},  // Command: one pane pixel at zoom 256
        {4, {}, 4.0 / 128},
        {4, kShiftModifier, 8.0 / 128},
    };
    for (const auto& c : cases) {
        ScopedValue<int32_t> g(Grid, c.grid);
        pane->Setup(*cs);
        cs->CP[0][4] = TDbl3D{0, 0, 0};
        Select({4});
        TKey key = kKeyRight;
        EXPECT_EQ(pane->KeyLUp(*cs, key, TShiftState{c.keys, kNoButton}), 2);
        EXPECT_DOUBLE_EQ(D(4)[0], c.want) << c.grid << " " << int(c.keys);
        EXPECT_EQ(D(4)[1], 0);
    }
    // Up moves up the screen (smaller 2-D y); repeated presses add up once each is committed.
    Select({4});
    for (int k = 0; k < 3; ++k) {
        TKey up = kKeyUp;
        pane->KeyLUp(*cs, up, TShiftState{});
        CSBackup(*cs);
    }
    EXPECT_DOUBLE_EQ(D(4)[1], -3.0 / 128);
    TKey other = kKeyOther;
    EXPECT_EQ(pane->KeyLUp(*cs, other, TShiftState{}), 0);
}

TEST_F(SculptPane, GridSnapAfterANudge) {
    ScopedValue<int32_t> g(Grid, 4);
    pane->Setup(*cs);
    cs->CP[0][4] = pane->D2ToD3(TDbl2D{1.0 / 128, 0}, cs->CP[0][4]);
    Select({4});
    TKey key = kKeyRight;
    pane->KeyLUp(*cs, key, TShiftState{});
    // 1/128 + 4/128 = 5/128 snaps to 4/128 (Round(1.25) = 1 step of 4/128).
    EXPECT_DOUBLE_EQ(D(4)[0], 4.0 / 128);
}

TEST_F(SculptPane, RotateAndAlignWorkFromTheBackupAndLeaveLockedPoints) {
    Select({0, 1, 2, 3});
    cs->RP[0][1] = true;
    CSBackup(*cs);
    const TDbl2D locked = D(1);
    EXPECT_TRUE(pane->EditRotate(*cs, 90));
    // Clockwise on the screen about the pivot (0, 0): the top-left corner goes to the top right.
    ExpectNear2D(D(0), TDbl2D{0.5, -0.5}, 1e-12);
    ExpectNear2D(D(3), TDbl2D{-0.5, 0.5}, 1e-12);
    EXPECT_EQ(D(1), locked);
    CSBackup(*cs);  // the main window commits

    EXPECT_TRUE(pane->EditRotate(*cs, 360));
    for (int j : {0, 2, 3}) ExpectNear2D(D(j), pane->D3ToD2(cs->DP[0][j]), 1e-12);
    EXPECT_EQ(D(1), locked);
    CSBackup(*cs);

    cs->R0.rp = TDbl2D{0.125, 0.25};
    EXPECT_TRUE(pane->EditAlign(*cs, 0));
    ExpectNear2D(D(0), TDbl2D{0.125, -0.5}, 1e-12);
    ExpectNear2D(D(3), TDbl2D{0.125, 0.5}, 1e-12);
    CSBackup(*cs);
    cs->R0.rp = TDbl2D{0.125, 0.25};
    pane->EditAlign(*cs, 1);
    ExpectNear2D(D(0), TDbl2D{0.125, 0.25}, 1e-12);
    ExpectNear2D(D(2), TDbl2D{0.125, 0.25}, 1e-12);
    EXPECT_EQ(D(1), locked);
    EXPECT_EQ(D(4), (TDbl2D{0, 0}));  // not selected
}

TEST_F(SculptPane, ClickSelectionOnlyActsOnAHit) {
    // Group 7 has a selected member (row 1) and an unselected one (row 2).
    Select({0, 1});
    cs->GP[0][1] = 7;
    cs->GP[0][2] = 7;
    // A miss changes nothing, with or without Shift: no group is spread or emptied.
    EXPECT_FALSE(pane->CheckOne(*cs, 250, 250, false));
    EXPECT_FALSE(pane->CheckOne(*cs, 250, 250, true));
    EXPECT_TRUE(cs->SP[0][0] && cs->SP[0][1]);
    EXPECT_FALSE(cs->SP[0][2]);
    EXPECT_EQ(cs->Count, 2);
    // A hit within the pointer size selects alone; its group follows.
    EXPECT_TRUE(pane->CheckOne(*cs, 175, 325, false));
    EXPECT_FALSE(cs->SP[0][0]);
    EXPECT_TRUE(cs->SP[0][1] && cs->SP[0][2]);
    EXPECT_EQ(cs->Count, 2);
    EXPECT_FALSE(pane->CheckOne(*cs, 176, 325, false));  // 4 pixels off
    // Shift toggles; deselecting a grouped point deselects its group.
    EXPECT_TRUE(pane->CheckOne(*cs, 172, 72, true));
    EXPECT_TRUE(cs->SP[0][0]);
    EXPECT_TRUE(pane->CheckOne(*cs, 172, 328, true));
    EXPECT_FALSE(cs->SP[0][1] || cs->SP[0][2]);
    EXPECT_EQ(cs->Count, 1);
}

TEST_F(SculptPane, RubberBandSelection) {
    Select({4});
    // Corners in reverse order select the same points; without Shift the old selection goes first.
    pane->CheckM(*cs, 430, 330, 170, 300, false);
    EXPECT_TRUE(cs->SP[0][2] && cs->SP[0][3]);
    EXPECT_FALSE(cs->SP[0][4]);
    EXPECT_EQ(cs->Count, 2);
    // With Shift it adds ...
    pane->CheckM(*cs, 290, 190, 310, 210, true);
    EXPECT_EQ(cs->Count, 3);
    // ... or, when every point inside is selected already, removes them.
    pane->CheckM(*cs, 170, 300, 430, 330, true);
    EXPECT_FALSE(cs->SP[0][2] || cs->SP[0][3]);
    EXPECT_TRUE(cs->SP[0][4]);
    // A band over no point clears the selection without Shift.
    pane->CheckM(*cs, 0, 0, 10, 10, false);
    EXPECT_EQ(cs->Count, 0);
}
