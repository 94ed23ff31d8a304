#include "pane_fixture.h"

namespace {

constexpr double kZoom = 256;

TDbl2D Px(double x, double y) { return TDbl2D{x / kZoom, y / kZoom}; }

// A Normal frame from (0, 0) to (w, h) pane pixels at zoom 256, completed with the pivot as RgSet leaves it.
TRengeD Box(double w, double h) {
    auto cs = std::make_unique<TCS>();
    cs->R1.r00 = Px(0, 0);
    cs->R1.r11 = Px(w, h);
    RengeSet0(*cs, true);
    return cs->R1;
}

TRengeD Patch(double w, double h) {
    auto cs = std::make_unique<TCS>();
    cs->R1.r00 = Px(0, 0);
    cs->R1.r11 = Px(w, h);
    RengeSet1(*cs);
    return cs->R1;
}

}  // namespace

TEST(RangeBox, NormalHitTestOnA100PixelBox) {
    ScopedValue<int32_t> ps(PointerSize, 3);
    const TRengeD R = Box(100, 100);
    const struct { double x, y; int want; } cases[] = {
        {-2, -2, 1},  {-3, -3, 1},  {1, 102, 2},  {102, -1, 3},  {98, 102, 4},  // corners, 3 pixels included
        {50, -2, 5},  {48, 103, 6}, {-3, 50, 7},  {101, 52, 8},                 // edge handles
        {51, 49, 10},                                                           // pivot
        {20, 70, 0},  {25, -3, 0},                                              // inside, edge line included
        {25, -4, 9},  {25, -5, 9},  {-9, 70, 9},  {109, 109, 9},                // the rotation band
        {25, -10, -1}, {-10, 50, -1}, {200, 50, -1},                            // far away
    };
    for (const auto& c : cases) EXPECT_EQ(RengeCheck0(R, Px(c.x, c.y), kZoom), c.want) << c.x << "," << c.y;

    // A pivot dragged away from the box still answers there.
    TRengeD moved = R;
    moved.rp = Px(150, 50);
    EXPECT_EQ(RengeCheck0(moved, Px(151, 48), kZoom), 10);
    EXPECT_EQ(RengeCheck0(moved, Px(50, 50), kZoom), 0);
}

TEST(RangeBox, NarrowAndDegenerateBoxes) {
    ScopedValue<int32_t> ps(PointerSize, 3);
    // 15 pixels tall (not above 6 x 3): no top or bottom handle; the left and right ones remain, and the pivot.
    const TRengeD flat = Box(100, 15);
    EXPECT_EQ(RengeCheck0(flat, Px(50, 0), kZoom), 0);
    EXPECT_EQ(RengeCheck0(flat, Px(0, 7.5), kZoom), 7);
    EXPECT_EQ(RengeCheck0(flat, Px(50, 7.5), kZoom), 10);
    // Also less than 18 wide: no pivot either, a press in the box moves.
    const TRengeD small = Box(15, 15);
    EXPECT_EQ(RengeCheck0(small, Px(7.5, 7.5), kZoom), 0);
    EXPECT_EQ(RengeCheck0(small, Px(15, 16), kZoom), 4);

    // Overlapping corners: r11 wins over the others.
    EXPECT_EQ(RengeCheck0(Box(4, 4), Px(2, 2), kZoom), 4);
    EXPECT_EQ(RengeCheck0(Box(4, 4), Px(0, -1), kZoom), 1);
    // In Warp mode r00 wins over r11.
    EXPECT_EQ(RengeCheck1(Patch(2, 2), Px(1, 1), kZoom), 300);

    // All points on one vertical line no wider than 1/128: the pivot sits on the left edge line and no corner answers.
    const TRengeD line = Box(2, 100);
    EXPECT_EQ(line.rp[0], line.r00[0]);
    for (const TDbl2D& corner : {line.r00, line.r01, line.r10, line.r11}) {
        const int h = RengeCheck0(line, corner, kZoom);
        EXPECT_TRUE(h < 1 || h > 4) << h;
    }
    // A frame that is one point: close to it is inside, never the band.
    EXPECT_EQ(RengeCheck0(Box(0, 0), Px(5, 0), kZoom), 0);
    EXPECT_EQ(RengeCheck0(Box(0, 0), Px(10, 0), kZoom), -1);
}

TEST(RangeBox, WarpHitTestNamesEveryPatchPoint) {
    ScopedValue<int32_t> ps(PointerSize, 3);
    TRengeD R = Patch(300, 300);
    TDbl2D TRengeD::* const points[] = {&TRengeD::r00, &TRengeD::r01, &TRengeD::r10, &TRengeD::r11,
                                        &TRengeD::b0,  &TRengeD::b1,  &TRengeD::b2,  &TRengeD::b3,
                                        &TRengeD::b4,  &TRengeD::b5,  &TRengeD::b6,  &TRengeD::b7};
    for (int k = 0; k < 12; ++k) {
        const TDbl2D at = R.*points[k];
        // Within 2 x the pointer size, bounds included.
        EXPECT_EQ(RengeCheck1(R, TDbl2D{at[0] + 6 / kZoom, at[1] - 6 / kZoom}, kZoom), 300 + k);
        EXPECT_EQ(&WarpPoint(R, 300 + k), &(R.*points[k]));
    }
    EXPECT_EQ(RengeCheck1(R, Px(150, 150), kZoom), -1);
    EXPECT_EQ(RengeCheck1(R, Px(-7, 0), kZoom), -1);
}

using RangeFrame = PaneTest;

TEST_F(RangeFrame, FrameIsBuiltRoundTheSelection) {
    Select({0, 4});
    EXPECT_EQ(cs->R1.r00, (TDbl2D{-0.5, -0.5}));
    EXPECT_EQ(cs->R1.r11, (TDbl2D{0, 0}));
    EXPECT_EQ(cs->R1.r10, (TDbl2D{0, -0.5}));
    EXPECT_EQ(cs->R1.rp, (TDbl2D{-0.25, -0.25}));
    EXPECT_EQ(pane->RgChk0(*cs, 172, 72), 1);
    EXPECT_EQ(pane->RgChk1(*cs, 172, 72), 300);

    // One selected point: no frame, hit tests answer -1, RgSet leaves both frames alone.
    const TRengeD before = cs->R1;
    cs->SP[0][4] = false;
    CSGetCount(*cs);
    cs->CP[0][0] = pane->D2ToD3(TDbl2D{0.75, 0.75}, cs->CP[0][0]);
    pane->RgSet(*cs, true);
    EXPECT_EQ(cs->R1.r11, before.r11);
    EXPECT_EQ(cs->R0.r11, before.r11);
    EXPECT_EQ(pane->RgChk0(*cs, 172, 72), -1);

    // Warp mode puts the handles at the thirds and keeps the pivot.
    pane->RgModeSet(1);
    Select({0, 1, 2, 3});
    cs->R1.rp = TDbl2D{0.1, 0.2};
    pane->RgSet(*cs, false);
    EXPECT_EQ(cs->R1.r00, (TDbl2D{-0.5, -0.5}));
    EXPECT_EQ(cs->R1.r11, (TDbl2D{0.75, 0.75}));  // row 0 was moved to (0.75, 0.75) above
    EXPECT_DOUBLE_EQ(cs->R1.b0[0], (2 * -0.5 + 0.75) / 3);
    EXPECT_EQ(cs->R1.rp, (TDbl2D{0.1, 0.2}));
}

TEST_F(RangeFrame, WarpOfARestFrameThatIsOnePointDoesNothing) {
    pane->RgModeSet(1);
    cs->CP[0][1] = cs->CP[0][0];
    Select({0, 1});
    ASSERT_EQ(cs->R0.r00, cs->R0.r11);
    cs->R1.r00 = TDbl2D{0.25, 0.25};
    const TDbl3D p0 = cs->CP[0][0];
    pane->RgModify1(*cs);
    EXPECT_EQ(cs->CP[0][0], p0);
    EXPECT_EQ(cs->R1.r00, (TDbl2D{0.25, 0.25}));  // not even the patch is straightened
}

TEST_F(RangeFrame, WarpOfALineKeepsThePatchALine) {
    pane->RgModeSet(1);
    Select({0, 2});  // x = -0.5 for both: zero width
    TRengeD& R1 = cs->R1;
    R1.r00 = TDbl2D{-0.25, -0.5};
    pane->RgModify1(*cs);
    EXPECT_EQ(R1.r10, R1.r00);
    EXPECT_EQ(R1.b0, R1.r00);
    EXPECT_EQ(R1.r01, R1.r11);
    EXPECT_EQ(R1.b7, R1.r11);
    ExpectNear2D(D(0), TDbl2D{-0.25, -0.5}, 1e-12);
    ExpectNear2D(D(2), TDbl2D{-0.5, 0.5}, 1e-12);
}
