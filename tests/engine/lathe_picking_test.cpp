#include <limits>

#include "engine/range_transforms.h"
#include "engine/settings_values.h"
#include "lathe_fixture.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

// A 33 x 33 start sphere on the pane; column 8 is shown. Wall rows lie 24 pixels apart at x = 492.
class LathePicking : public ::testing::Test {
protected:
    void SetUp() override {
        cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
        pane = MakeLathe(*cs);
    }
    TPointF Pixel(int j) const { return pane->D3ToI2(cs->CP[8][j]); }

    ScopedValue<int32_t> pointer{PointerSize, 3};
    std::unique_ptr<TCS> cs;
    std::unique_ptr<TestLathe> pane;
};

TEST_F(LathePicking, PickSquareBoundsAreIncluded) {
    const TPointF p = Pixel(16);
    ASSERT_EQ(p.x, 492);
    ASSERT_EQ(p.y, 200);
    EXPECT_TRUE(pane->CheckMode(*cs, p.x + 3, p.y - 3));
    EXPECT_TRUE(pane->CheckMode(*cs, p.x - 3, p.y + 3));
    EXPECT_FALSE(pane->CheckMode(*cs, p.x + 4, p.y));
    EXPECT_FALSE(pane->CheckMode(*cs, p.x, p.y - 4));
    EXPECT_EQ(cs->Count, 0);  // the hover changes nothing
}

TEST_F(LathePicking, LowerRowWins) {
    cs->CP[8][6] = cs->CP[8][5];
    bool sv = false;
    const TPointF p = Pixel(5);
    EXPECT_TRUE(pane->_CheckOne(*cs, false, p.x, p.y, sv));
    EXPECT_TRUE(sv);
    EXPECT_TRUE(cs->SP[8][5]);
    EXPECT_FALSE(cs->SP[8][6]);
}

TEST_F(LathePicking, ClickSelectsAloneOrTogglesWithShift) {
    cs->SP[3][10] = cs->SP[8][20] = true;
    const TPointF p = Pixel(16);
    bool sv = false;
    EXPECT_TRUE(pane->_CheckOne(*cs, false, p.x, p.y, sv));
    EXPECT_TRUE(sv);
    EXPECT_FALSE(cs->SP[3][10]);  // other meridians included
    EXPECT_FALSE(cs->SP[8][20]);
    EXPECT_TRUE(cs->SP[8][16]);

    cs->SP[3][10] = true;
    EXPECT_TRUE(pane->_CheckOne(*cs, true, p.x, p.y, sv));
    EXPECT_FALSE(sv);
    EXPECT_FALSE(cs->SP[8][16]);
    EXPECT_TRUE(cs->SP[3][10]);

    // A click on nothing changes no flag and leaves sv alone.
    sv = true;
    EXPECT_FALSE(pane->_CheckOne(*cs, false, 10, 10, sv));
    EXPECT_TRUE(sv);
    EXPECT_TRUE(cs->SP[3][10]);
}

TEST_F(LathePicking, RubberBandSelectsUnlessAllInsideAreSelected) {
    // Rows 14, 13, 12 of the wall lie at y = 248, 272, 296 (+z is up on the pane).
    const float x0 = 480, x1 = 500, y0 = 240, y1 = 300;
    EXPECT_TRUE(pane->_CheckM0(*cs, x0, y0, x1, y1));
    pane->CheckM(*cs, x1, y1, x0, y0, false);  // corners in reverse order
    EXPECT_EQ(pane->EditCount(*cs), 3);
    EXPECT_TRUE(cs->SP[8][12] && cs->SP[8][13] && cs->SP[8][14]);
    EXPECT_EQ(cs->Count, 3);

    EXPECT_FALSE(pane->_CheckM0(*cs, x0, y0, x1, y1));
    pane->CheckM(*cs, x0, y0, x1, y1, true);
    EXPECT_EQ(pane->EditCount(*cs), 0);

    cs->SP[8][13] = true;  // a mix selects them all
    EXPECT_TRUE(pane->_CheckM0(*cs, x0, y0, x1, y1));
    pane->_CheckM1(*cs, true, x0, y0, x1, y1);
    EXPECT_EQ(pane->EditCount(*cs), 3);

    // No point inside: the band would deselect, and without Shift only clears the selection.
    EXPECT_FALSE(pane->_CheckM0(*cs, 0, 0, 20, 20));
    pane->CheckM(*cs, 0, 0, 20, 20, false);
    EXPECT_EQ(cs->Count, 0);
}

TEST_F(LathePicking, EditCountCountsTheMeridiansRows) {
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j) cs->SP[i][j] = true;
    EXPECT_EQ(pane->EditCount(*cs), 33);  // not the grid's distinct count
    cs->SP[8][4] = false;
    cs->SP[9][5] = false;
    EXPECT_EQ(pane->EditCount(*cs), 32);
}

// A transform that scales profile x by 2 about the axis.
TATrans DoubleRadius(const TCS&, const TDbl2D&, const TDbl2D&, bool) { return TATrans{2, 0, 0, 1, 0, 0}; }

TATrans NotANumber(const TCS&, const TDbl2D&, const TDbl2D&, bool) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return TATrans{nan, 0, 0, 1, 0, 0};
}

TEST_F(LathePicking, FrameDragMovesOnlyUnlockedPointsOfTheMeridianFromTheBackup) {
    for (int j : {12, 13, 14}) cs->SP[8][j] = true;
    cs->RP[8][13] = true;
    cs->SP[3][12] = true;
    cs->CP[8][12] = TDbl3D{0.1, 0.1, 0.1};  // a previous step's result: the drag starts from the backup
    cs->CP[5][20] = TDbl3D{0.1, 0.1, 0.1};
    pane->RgTrans0(*cs, TDbl2D{}, TDbl2D{}, DoubleRadius, RTransA, false);
    ExpectNear3D(cs->CP[8][12], TDbl3D{0, 1.5, cs->DP[8][12][2]});  // radius 0.75 doubled, azimuth kept
    ExpectNear3D(cs->CP[8][13], cs->DP[8][13], 0);
    ExpectNear3D(cs->CP[3][12], cs->DP[3][12], 0);
    ExpectNear3D(cs->CP[5][20], cs->DP[5][20], 0);
}

TEST_F(LathePicking, FrameDragNeverWritesNonFiniteValues) {
    for (int j : {12, 13, 14}) cs->SP[8][j] = true;
    pane->RgTrans0(*cs, TDbl2D{}, TDbl2D{}, NotANumber, RTransA, false);
    for (int j : {12, 13, 14}) ExpectNear3D(cs->CP[8][j], cs->DP[8][j], 0);

    cs->R1.r11[0] = std::numeric_limits<double>::infinity();
    pane->RgTrans1(*cs, [](const TRengeD&, const TRengeD& R1, const TDbl2D&) { return R1.r11; });
    for (int j : {12, 13, 14}) ExpectNear3D(cs->CP[8][j], cs->DP[8][j], 0);
}

TEST_F(LathePicking, WarpMapsTheMeridiansPointsThroughTheFrames) {
    for (int j : {12, 13, 14}) cs->SP[8][j] = true;
    cs->R1.rp = TDbl2D{0.25, -0.1};
    pane->RgTrans1(*cs, [](const TRengeD&, const TRengeD& R1, const TDbl2D&) { return R1.rp; });
    for (int j : {12, 13, 14}) ExpectNear3D(cs->CP[8][j], TDbl3D{0, 0.25, 0.1});
    ExpectNear3D(cs->CP[8][15], cs->DP[8][15], 0);
}

}  // namespace
