/*
 * Tests the selection, lock, group and side-mark routines on sculpts built by CSInit. Flag grids
 * are checked only inside the columns × rows region. For the closed sculpt types, the merge
 * routines make every copy of a seam or pole point carry one flag before CSGetCount counts
 * distinct points. Group numbers are free integers: GPNew finds the smallest unused one, and the
 * group routines spread selection over a whole group.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/grid_setup.h"
#include "engine/selection.h"

using namespace vortel;

namespace {

std::unique_ptr<TCS> NewSculpt(TScType type, int32_t columns, int32_t rows) {
    auto cs = std::make_unique<TCS>();
    // A failed CSInit fails the current test without stopping it, and the sculpt is still
    // returned.
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    return cs;
}

// Counts only inside the columns × rows corner, so flags outside the region never count.
int CountFlags(const TASP256& flags, int32_t columns, int32_t rows) {
    int n = 0;
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) n += flags[i][j] ? 1 : 0;
    return n;
}

}  // namespace

TEST(Selection, CountsDistinctPointsAfterMergingEachType) {
    const struct {
        TScType type;
        int32_t all;
    } cases[] = {{SCTYPE_SPHERE, 31 * 32 + 2}, {SCTYPE_TORUS, 1024}, {SCTYPE_PLANE, 1089}, {SCTYPE_CYLINDER, 1056}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        auto cs = NewSculpt(c.type, 33, 33);
        SRPInit(cs->SP, 33, 33, true);
        CSGetCount(*cs);
        EXPECT_EQ(cs->Count, c.all);

        // Only the seam copy (last column) selected: the merge gives it column 0's flag first, so it counts for
        // nothing on the closed types.
        SRPInit(cs->SP, 33, 33, false);
        // Rows 1 to 31 only, so no pole row is touched.
        for (int j = 1; j < 32; ++j) cs->SP[32][j] = true;
        CSGetCount(*cs);
        EXPECT_EQ(cs->Count, c.type == SCTYPE_PLANE ? 31 : 0);
        EXPECT_EQ(cs->SP[32][5], c.type == SCTYPE_PLANE);
    }
}

TEST(Selection, MergingFlagsMakesPolesAndSeamsAgree) {
    auto sphere = NewSculpt(SCTYPE_SPHERE, 9, 9);
    sphere->SP[3][0] = true;
    // On the sphere, row 0 is one pole: selecting it in column 3 selects it in all 9 columns.
    // Under AND, clearing one copy clears them all.
    SPMargeOR(*sphere, sphere->SP);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(sphere->SP[i][0]) << i;
    EXPECT_EQ(CountFlags(sphere->SP, 9, 9), 9);
    sphere->SP[5][0] = false;
    SPMargeAND(*sphere, sphere->SP);
    EXPECT_EQ(CountFlags(sphere->SP, 9, 9), 0);

    auto torus = NewSculpt(SCTYPE_TORUS, 9, 9);
    torus->SP[0][8] = true;  // last row of the seam column: copy of row 0 and of column 8
    SPMargeOR(*torus, torus->SP);
    EXPECT_TRUE(torus->SP[0][0]);
    EXPECT_TRUE(torus->SP[8][0]);
    EXPECT_TRUE(torus->SP[8][8]);
    // On the torus, the four corners are copies of one point, so one flag becomes four.
    EXPECT_EQ(CountFlags(torus->SP, 9, 9), 4);

    auto plane = NewSculpt(SCTYPE_PLANE, 9, 9);
    plane->SP[0][0] = true;
    SPMargeOR(*plane, plane->SP);
    // The plane has no seams, so nothing spreads.
    EXPECT_EQ(CountFlags(plane->SP, 9, 9), 1);
}

TEST(Selection, LockInvertAndBackup) {
    auto cs = NewSculpt(SCTYPE_PLANE, 5, 5);
    SRPInit(cs->RP, 5, 5, true);
    cs->SP[1][2] = true;
    RPSet(*cs, 5, 5, false);  // unlock only the selected point
    EXPECT_FALSE(cs->RP[1][2]);
    EXPECT_EQ(CountFlags(cs->RP, 5, 5), 24);
    // Inverts only inside 5 × 5: 24 locked become 1. RP[5][0] was never set by SRPInit, so it
    // stays false.
    SRPReverse(cs->RP, 5, 5);
    EXPECT_EQ(CountFlags(cs->RP, 5, 5), 1);
    EXPECT_FALSE(cs->RP[5][0]) << "outside the counts nothing changes";

    cs->R1.rp = {0.25, -0.5};
    // CSBackup copies the current frame's pivot into the backup frame.
    CSBackup(*cs);
    EXPECT_EQ(cs->R0.rp, cs->R1.rp);
    // CSisMove sees even a 1e-12 change against the backup. An index outside the region reports no
    // move.
    EXPECT_FALSE(CSisMove(*cs, 4, 4));
    cs->CP[4][4][2] += 1e-12;
    EXPECT_TRUE(CSisMove(*cs, 4, 4));
    EXPECT_FALSE(CSisMove(*cs, 300, 0));
}

TEST(Selection, CheckPosClampsIntoTheCoordinateRange) {
    auto cs = NewSculpt(SCTYPE_PLANE, 5, 5);
    cs->CP[0][0] = {-0.9921875, 1.0, 0.0};
    cs->CP[1][0] = {-1.0, 1.5, -7.0};
    cs->CP[5][0] = {9.0, 9.0, 9.0};  // outside the grid region
    CSCheckPos(*cs);
    EXPECT_EQ(cs->CP[0][0], (TDbl3D{-0.9921875, 1.0, 0.0}));
    // Each coordinate is clamped into -0.9921875 .. 1.0: 1.5 becomes 1.0, and -1.0 and -7.0 become
    // -0.9921875. Points outside the region are left alone.
    EXPECT_EQ(cs->CP[1][0], (TDbl3D{-0.9921875, 1.0, -0.9921875}));
    EXPECT_EQ(cs->CP[5][0], (TDbl3D{9.0, 9.0, 9.0}));
}

TEST(Selection, NewGroupTakesTheSmallestFreeNumber) {
    auto cs = NewSculpt(SCTYPE_PLANE, 5, 5);
    EXPECT_EQ(GPNew(*cs), 0);
    cs->GP[0][0] = 0;
    cs->GP[1][0] = 1;
    cs->GP[2][0] = 3;
    cs->GP[3][0] = INT32_MAX;  // a hostile number read from a file changes nothing
    // With 0, 1 and 3 in use, 2 is the smallest free number. The INT32_MAX entry does not change
    // the result.
    EXPECT_EQ(GPNew(*cs), 2);
    EXPECT_FALSE(GPCanUse(*cs, 3));
    EXPECT_TRUE(GPCanUse(*cs, 2));

    // Every point in its own group: the next number is the first after them.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) cs->GP[i][j] = i * 5 + j;
    // Numbers 0 to 24 are all taken, so 25.
    EXPECT_EQ(GPNew(*cs), 25);

    GPResetAll(*cs);
    EXPECT_EQ(GPNew(*cs), 0);
    cs->SP[2][2] = cs->SP[2][3] = true;
    // GPSet gives the number to every selected point. GPReset then puts -1 back only on points
    // that are still selected.
    GPSet(*cs, GPNew(*cs));
    EXPECT_EQ(cs->GP[2][2], 0);
    EXPECT_EQ(cs->GP[2][3], 0);
    EXPECT_EQ(GPNew(*cs), 1);
    cs->SP[2][3] = false;
    GPReset(*cs);
    EXPECT_EQ(cs->GP[2][2], -1);
    EXPECT_EQ(cs->GP[2][3], 0);
}

TEST(Selection, SelectingOrDeselectingAGroupedPointTakesItsWholeGroup) {
    auto cs = NewSculpt(SCTYPE_PLANE, 5, 5);
    for (int j = 0; j < 5; ++j) cs->GP[1][j] = 4;
    cs->GP[3][3] = 7;

    GPSelectM(*cs, true);  // nothing grouped is selected
    EXPECT_EQ(CountFlags(cs->SP, 5, 5), 0);

    cs->SP[1][2] = true;
    cs->SP[0][0] = true;  // ungrouped
    // Group 4 spreads to all five of its points; group 7 has no selected member. Adding the
    // ungrouped point gives 6.
    GPSelectM(*cs, true);
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(cs->SP[1][j]) << j;
    EXPECT_FALSE(cs->SP[3][3]);
    EXPECT_EQ(CountFlags(cs->SP, 5, 5), 6);

    SRPInit(cs->SP, 5, 5, true);
    cs->SP[1][4] = false;
    GPSelectM(*cs, false);
    for (int j = 0; j < 5; ++j) EXPECT_FALSE(cs->SP[1][j]) << j;
    // Clearing one member of group 4 clears all five: 25 − 5 = 20.
    EXPECT_EQ(CountFlags(cs->SP, 5, 5), 20);
}

TEST(Selection, GroupColoursAreElevenHuesFourEleventhsApart) {
    const TAlphaColor want[11] = {0xFFFF7F7F, 0xFF7FFF96, 0xFFAE7FFF, 0xFFFFC57F, 0xFF7FFFDD, 0xFFF47FFF,
                                  0xFFF4FF7F, 0xFF7FDDFF, 0xFFFF7FC5, 0xFFAEFF7F, 0xFF7F96FF};
    for (int id = 0; id < 11; ++id) {
        // GPCol repeats every 11 ids. HSLToRGB takes hue in degrees and saturation and lightness
        // in percent, and returns an opaque ARGB value.
        EXPECT_EQ(GPCol(id), want[id]) << id;
        EXPECT_EQ(GPCol(id + 11), want[id]) << id + 11;
    }
    EXPECT_EQ(HSLToRGB(200, 0, 50), 0xFF7F7F7Fu);  // no saturation: grey
    EXPECT_EQ(HSLToRGB(0, 100, 50), 0xFFFF0000u);
    EXPECT_EQ(HSLToRGB(240, 100, 50), 0xFF0000FFu);
    EXPECT_EQ(HSLToRGB(0, 100, 100), 0xFFFFFFFFu);
}

TEST(Selection, IsLSTLooksOnlyAtTheFirstEntries) {
    const std::vector<int32_t> list = {4, 7, 9};
    // isLST is true when the value is absent from the first n entries. With n = 2 only 4 and 7 are
    // looked at, so 9 gives true; with n = 3 it is found, so false. An empty list or n = 0 gives
    // true.
    EXPECT_FALSE(isLST(list, 3, 9));
    EXPECT_TRUE(isLST(list, 2, 9));
    EXPECT_TRUE(isLST(list, 0, 4));
    EXPECT_FALSE(isLST(list, 100, 7));  // a count past the end stops at the end
    EXPECT_TRUE(isLST({}, 5, 1));
}

TEST(Selection, SideMarks) {
    int32_t index = 31;
    // When the index equals the third argument it becomes the fourth; otherwise the step is added.
    // So 31 wraps to 0, 5 goes to 6, and 0 stepping down wraps to 31.
    CrIJChange(index, 1, 31, 0);
    EXPECT_EQ(index, 0);
    index = 5;
    CrIJChange(index, 1, 31, 0);
    EXPECT_EQ(index, 6);
    index = 0;
    CrIJChange(index, -1, 0, 31);
    EXPECT_EQ(index, 31);

    const struct {
        TCrI from, to;
    } flips[] = {{crSelected, crNone}, {crNone, crSelected}, {crCurrent, crSelected}, {crSide0, crSelected},
                 {crSide1, crSelected}};
    for (const auto& f : flips) {
        TCrI mark = f.from;
        CrIJFlip(mark);
        EXPECT_EQ(mark, f.to) << int(f.from);
    }

    TCrIs a{}, b{};
    // CrIAll fills every entry, and CrISet copies all of a into b, index 256 included.
    CrIAll(a, crSide1);
    a[256] = crCurrent;
    CrISet(a, b);
    EXPECT_EQ(b[0], crSide1);
    EXPECT_EQ(b[256], crCurrent);
}
