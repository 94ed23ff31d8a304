#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/texture_pictures.h"
#include "engine/undo_ring.h"

// Allocation failure on demand, for the out-of-memory path of the ring: while the budget is 0 or more, each
// allocation spends one and an allocation with none left throws std::bad_alloc.
namespace {
std::atomic<long> gAllocationBudget{-1};
}  // namespace

void* operator new(std::size_t size) {
    long left = gAllocationBudget.load();
    while (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        if (gAllocationBudget.compare_exchange_weak(left, left - 1)) break;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class UndoRing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5)); }

    // Each state of these tests is told apart by one coordinate.
    void Mark(double v) { cs->CP[1][1][0] = v; }
    double Marked() const { return cs->CP[1][1][0]; }
    void Record(double v) {
        Mark(v);
        CSBackup(*cs);
        ASSERT_TRUE(UBufSet(*ring, *cs));
    }
    int UndoAll() {
        int steps = 0;
        while (UBufUndoCan(*ring)) {
            UBufUndo(*ring, *cs);
            ++steps;
        }
        return steps;
    }

    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
    std::unique_ptr<TUBuf> ring = std::make_unique<TUBuf>();
};

}  // namespace

TEST_F(UndoRing, StartsWithNothingToUndoOrRedo) {
    EXPECT_FALSE(UBufUndoCan(*ring));  // not even started
    ASSERT_TRUE(UBufInit(*ring, *cs));
    EXPECT_FALSE(UBufUndoCan(*ring));
    EXPECT_FALSE(UBufRedoCan(*ring));
}

TEST_F(UndoRing, RecordsOnlyWhatTheComparedFieldsShow) {
    const struct {
        const char* change;
        void (*apply)(TCS&);
        bool records;
    } cases[] = {
        {"nothing", [](TCS&) {}, false},
        {"select a point", [](TCS& s) { s.SP[2][3] = true; }, true},
        {"lock a point", [](TCS& s) { s.RP[4][4] = true; }, true},
        {"group a point", [](TCS& s) { s.GP[0][0] = 2; }, true},
        {"count", [](TCS& s) { s.Count = 3; }, true},
        {"move a point", [](TCS& s) { s.CP[3][2][1] = 0.5; }, true},
        {"type", [](TCS& s) { s.ScType = SCTYPE_CYLINDER; }, true},
        {"move the pivot", [](TCS& s) { s.R1.rp[1] = 0.25; }, true},
        {"move only the backup", [](TCS& s) { s.DP[3][2][1] = 0.5; }, false},
        {"move only the frame's corners", [](TCS& s) { s.R1.r11 = {0.5, 0.5}; s.R0.b3 = {1, 1}; }, false},
        {"negative zero", [](TCS& s) { s.CP[0][0][1] = -s.CP[0][0][1]; }, false},  // Y of the plane is 0
        {"outside the grid", [](TCS& s) { s.SP[5][0] = true; s.CP[0][5][0] = 0.5; s.GP[6][6] = 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5));
        CSBackup(*cs);
        ASSERT_TRUE(UBufInit(*ring, *cs));
        c.apply(*cs);
        ASSERT_TRUE(UBufSet(*ring, *cs));
        ASSERT_TRUE(UBufSet(*ring, *cs));  // a second call with the same sculpt records nothing
        EXPECT_EQ(UBufUndoCan(*ring), c.records);
        if (c.records) {
            UBufUndo(*ring, *cs);
            EXPECT_FALSE(UBufUndoCan(*ring));
            EXPECT_TRUE(UBufRedoCan(*ring));
        }
    }
}

TEST_F(UndoRing, UndoesAtMost255StepsAndRedoesThemAll) {
    ASSERT_TRUE(UBufInit(*ring, *cs));
    for (int n = 1; n <= 300; ++n) Record(n);
    EXPECT_EQ(UndoAll(), 255);
    EXPECT_EQ(Marked(), 45);
    int redone = 0;
    while (UBufRedoCan(*ring)) {
        UBufRedo(*ring, *cs);
        ++redone;
        EXPECT_EQ(Marked(), 45 + redone);
    }
    EXPECT_EQ(redone, 255);
    // Redo never steps past the newest state into the oldest one.
    UBufRedo(*ring, *cs);
    EXPECT_EQ(Marked(), 300);
}

TEST_F(UndoRing, RecordingAfterUndoEndsRedo) {
    ASSERT_TRUE(UBufInit(*ring, *cs));
    Record(1);
    Record(2);
    UBufUndo(*ring, *cs);
    EXPECT_EQ(Marked(), 1);
    EXPECT_TRUE(UBufRedoCan(*ring));
    Record(7);
    EXPECT_FALSE(UBufRedoCan(*ring));
    UBufUndo(*ring, *cs);
    EXPECT_EQ(Marked(), 1);
}

TEST_F(UndoRing, UndoNeverReachesAnAbandonedBranchOfAWrappedRing) {
    ASSERT_TRUE(UBufInit(*ring, *cs));
    for (int n = 1; n <= 300; ++n) Record(n);
    for (int k = 0; k < 10; ++k) UBufUndo(*ring, *cs);
    ASSERT_EQ(Marked(), 290);
    Record(1000);  // states 291 .. 300 are no longer history

    double last = 1000;
    int steps = 0;
    while (UBufUndoCan(*ring)) {
        UBufUndo(*ring, *cs);
        ++steps;
        ASSERT_LT(Marked(), last) << "undo showed a state that was never in the history";
        last = Marked();
    }
    EXPECT_EQ(last, 45);  // the oldest state still kept
    EXPECT_EQ(steps, 246);
}

TEST_F(UndoRing, UndoAcrossANewSizeRestoresSizeAndSizeDerivedValues) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    cs->SP[3][3] = true;
    CSBackup(*cs);
    ASSERT_TRUE(UBufInit(*ring, *cs));
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 65, 17));
    CSBackup(*cs);
    ASSERT_TRUE(UBufSet(*ring, *cs));
    ASSERT_EQ(TxW, 1024);

    UBufUndo(*ring, *cs);
    EXPECT_EQ(cs->ScType, SCTYPE_SPHERE);
    EXPECT_EQ(cs->CPMaxI, 33);
    EXPECT_EQ(cs->CPMaxJ, 33);
    EXPECT_TRUE(cs->SP[3][3]);
    EXPECT_EQ(MidRow, 16);
    EXPECT_EQ(CapRows, 8);
    EXPECT_EQ(TopCapRow, 24);
    EXPECT_EQ(TxW, 512);
    EXPECT_EQ(TxH, 512);
    for (const Bitmap* b : {&TxBaseBmp, &TxBmp, &TxCtrlPBmp}) {
        EXPECT_EQ(b->Width(), 512);
        EXPECT_EQ(b->Height(), 512);
    }

    UBufRedo(*ring, *cs);
    EXPECT_EQ(cs->CPMaxI, 65);
    EXPECT_EQ(cs->CPMaxJ, 17);
    EXPECT_EQ(TxW, 1024);
    EXPECT_EQ(TxH, 256);
    EXPECT_EQ(TxCtrlPBmp.Height(), 256);
}

TEST_F(UndoRing, SnapshotGivesBackEveryFieldBitForBit) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 9, 7));
    cs->CP[2][3] = {-0.0, 0.125, 1.0};
    cs->SP[8][6] = true;
    cs->RP[0][0] = true;
    cs->Count = 4;
    cs->R1.r01 = {0.5, 0.75};
    cs->R1.rp = {0.1, 0.2};
    CSBackup(*cs);

    TUbufState state;
    SPCtrlStatePush(*cs, state);
    EXPECT_TRUE(state.DP.empty()) << "a backup equal to the points is not stored twice";
    EXPECT_FALSE(state.GP) << "no groups, nothing stored";

    cs->DP[4][4][2] = 0.5;  // a backup of its own and a group
    cs->GP[1][6] = 3;
    TUbufState state2;
    SPCtrlStatePush(*cs, state2);
    EXPECT_FALSE(state2.DP.empty());
    EXPECT_TRUE(state2.GP);

    // Group numbers are shared with the snapshot before only while they are the same.
    TUbufState same, changed;
    SPCtrlStatePush(*cs, same, &state2);
    EXPECT_EQ(same.GP, state2.GP);
    cs->GP[1][5] = 3;
    SPCtrlStatePush(*cs, changed, &state2);
    EXPECT_NE(changed.GP, state2.GP);
    EXPECT_FALSE(isNotSameCS(*cs, changed));
    EXPECT_TRUE(isNotSameCS(*cs, same));
    cs->GP[1][5] = -1;

    for (const TUbufState* s : {&state, &state2}) {
        auto copy = std::make_unique<TCS>();
        std::memset(copy->DP.data(), 0x7F, sizeof(copy->DP));  // garbage that the restore must replace
        copy->GP[5][5] = 9;
        copy->SP[0][0] = true;
        copy->CP[9][0] = {3, 3, 3};  // outside the restored region: kept
        SPCtrlStatePop(*s, *copy);
        EXPECT_FALSE(isNotSameCS(*copy, *s));
        EXPECT_EQ(copy->CPMaxI, 9);
        EXPECT_EQ(copy->ScType, SCTYPE_CYLINDER);
        EXPECT_EQ(copy->R1.r01, cs->R1.r01);
        EXPECT_EQ(copy->R0.rp, cs->R0.rp);
        EXPECT_EQ(copy->CP[9][0], (TDbl3D{3, 3, 3}));
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(std::memcmp(copy->CP[i].data(), cs->CP[i].data(), 7 * sizeof(TDbl3D)), 0) << i;
            const TACP256& backup = s == &state ? cs->CP : cs->DP;
            EXPECT_EQ(std::memcmp(copy->DP[i].data(), backup[i].data(), 7 * sizeof(TDbl3D)), 0) << i;
            for (int j = 0; j < 7; ++j) {
                EXPECT_EQ(copy->SP[i][j], cs->SP[i][j]);
                EXPECT_EQ(copy->RP[i][j], cs->RP[i][j]);
                EXPECT_EQ(copy->GP[i][j], s == &state ? -1 : cs->GP[i][j]);
            }
        }
    }
}

TEST_F(UndoRing, AFailedRecordingLeavesTheRingUsable) {
    ASSERT_TRUE(UBufInit(*ring, *cs));
    for (int n = 1; n <= 300; ++n) Record(n);  // wrapped: the slot after the newest holds the oldest state, 45

    // A bigger grid needs new storage; the copy fails half-way (after the points, at the backup).
    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
    gAllocationBudget = 1;
    const bool recorded = UBufSet(*ring, *cs);
    gAllocationBudget = -1;
    EXPECT_FALSE(recorded);
    EXPECT_FALSE(UBufRedoCan(*ring));

    EXPECT_EQ(UndoAll(), 255);
    EXPECT_EQ(cs->CPMaxI, 5);
    EXPECT_EQ(Marked(), 45);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 9, 9));
    EXPECT_TRUE(UBufSet(*ring, *cs));
    EXPECT_TRUE(UBufUndoCan(*ring));
    UBufUndo(*ring, *cs);
    EXPECT_EQ(Marked(), 45);
}
