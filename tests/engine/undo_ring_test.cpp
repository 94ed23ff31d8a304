#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/texture_pictures.h"
#include "engine/undo_ring.h"

using namespace vortel;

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

namespace {

// A plain copy of everything the ring restores, kept by the test beside the ring.
struct PlainState {
    TScType type{};
    int32_t I = 0, J = 0, count = 0;
    TRengeD r0{}, r1{};
    std::vector<TDbl3D> cp, dp;
    std::vector<uint8_t> sp, rp;
    std::vector<int32_t> gp;
};

PlainState Capture(const TCS& s) {
    PlainState p{s.ScType, s.CPMaxI, s.CPMaxJ, s.Count, s.R0, s.R1, {}, {}, {}, {}, {}};
    for (int i = 0; i < s.CPMaxI; ++i)
        for (int j = 0; j < s.CPMaxJ; ++j) {
            p.cp.push_back(s.CP[i][j]);
            p.dp.push_back(s.DP[i][j]);
            p.sp.push_back(s.SP[i][j]);
            p.rp.push_back(s.RP[i][j]);
            p.gp.push_back(s.GP[i][j]);
        }
    return p;
}

// Bit for bit: a negative zero restored as a positive one is a fault here.
bool SameBits(const TCS& s, const PlainState& p) {
    if (s.ScType != p.type || s.CPMaxI != p.I || s.CPMaxJ != p.J || s.Count != p.count) return false;
    if (std::memcmp(&s.R0, &p.r0, sizeof(TRengeD)) != 0 || std::memcmp(&s.R1, &p.r1, sizeof(TRengeD)) != 0)
        return false;
    size_t k = 0;
    for (int i = 0; i < p.I; ++i)
        for (int j = 0; j < p.J; ++j, ++k)
            if (std::memcmp(&s.CP[i][j], &p.cp[k], sizeof(TDbl3D)) != 0 ||
                std::memcmp(&s.DP[i][j], &p.dp[k], sizeof(TDbl3D)) != 0 || s.SP[i][j] != bool(p.sp[k]) ||
                s.RP[i][j] != bool(p.rp[k]) || s.GP[i][j] != p.gp[k])
                return false;
    return true;
}

}  // namespace

// Mixed edits on a 65 x 65 grid (moved points, nudges and rotations of the whole grid, flags, groups, a backup of
// its own, the frame, now and then a new size), recorded, undone and redone at random: every state the ring gives
// back is the recorded one, bit for bit.
TEST_F(UndoRing, GivesBackEveryStateOfARandomHistoryBitForBit) {
    std::mt19937 random(1234);
    auto uniform = [&](int n) { return int(random() % unsigned(n)); };
    auto coordinate = [&] { return std::uniform_real_distribution<double>(-0.99, 1.0)(random); };
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 65, 65));
    CSBackup(*cs);
    ASSERT_TRUE(UBufInit(*ring, *cs));
    std::vector<PlainState> history{Capture(*cs)};
    size_t current = 0;

    auto edit = [&] {
        const int I = cs->CPMaxI, J = cs->CPMaxJ;
        bool backup = true;
        switch (uniform(10)) {
            case 0:  // every point nudged along the axis
                for (int i = 0; i < I; ++i)
                    for (int j = 0; j < J; ++j) cs->CP[i][j][2] += 1.0 / 128;
                break;
            case 1: {  // the whole grid turned about the axis
                const double a = coordinate(), c = std::cos(a), s = std::sin(a);
                for (int i = 0; i < I; ++i)
                    for (int j = 0; j < J; ++j) {
                        TDbl3D& p = cs->CP[i][j];
                        p = {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
                    }
                break;
            }
            case 2: cs->SP[uniform(I)][uniform(J)] ^= true, cs->Count = uniform(50); break;
            case 3: cs->RP[uniform(I)][uniform(J)] ^= true; break;
            case 4:
                if (uniform(4) == 0)
                    for (int i = 0; i < I; ++i) std::fill_n(cs->GP[i].begin(), J, -1);
                else
                    for (int k = 0; k < 5; ++k) cs->GP[uniform(I)][uniform(J)] = uniform(3);
                break;
            case 5: backup = false; break;  // the backup keeps the points before this edit
            case 6: cs->R1.rp = {coordinate(), coordinate()}, cs->R0.b5 = {coordinate(), -0.0}; break;
            case 7:
                if (uniform(8) == 0) {
                    const bool big = I == 65;
                    ASSERT_TRUE(CSInit(*cs, big ? SCTYPE_TORUS : SCTYPE_SPHERE, big ? 33 : 65, big ? 17 : 65));
                }
                break;
            default: break;
        }
        // One point always moves, so that every edit is recorded; sometimes to a negative zero.
        cs->CP[uniform(cs->CPMaxI)][uniform(cs->CPMaxJ)][uniform(3)] = uniform(10) == 0 ? -0.0 : coordinate();
        if (backup) CSBackup(*cs);
        const int32_t before = ring->p0;
        ASSERT_TRUE(UBufSet(*ring, *cs));
        if (ring->p0 == before) return;  // a negative zero in place of a zero: the same sculpt
        history.resize(current + 1);
        history.push_back(Capture(*cs));
        if (history.size() > 256) history.erase(history.begin());
        current = history.size() - 1;
    };

    for (int step = 0; step < 600; ++step) {
        const int what = uniform(10);
        if (what < 6) {
            ASSERT_NO_FATAL_FAILURE(edit());
        } else if (what < 8) {
            for (int n = 1 + uniform(6); n > 0; --n) {
                ASSERT_EQ(UBufUndoCan(*ring), current > 0);
                if (current == 0) break;
                UBufUndo(*ring, *cs);
                --current;
                ASSERT_TRUE(SameBits(*cs, history[current])) << "undo at step " << step;
            }
        } else {
            for (int n = 1 + uniform(6); n > 0; --n) {
                ASSERT_EQ(UBufRedoCan(*ring), current + 1 < history.size());
                if (current + 1 == history.size()) break;
                UBufRedo(*ring, *cs);
                ++current;
                ASSERT_TRUE(SameBits(*cs, history[current])) << "redo at step " << step;
            }
        }
    }
    // The whole history back and forth.
    while (UBufUndoCan(*ring)) {
        UBufUndo(*ring, *cs);
        ASSERT_TRUE(SameBits(*cs, history[--current]));
    }
    EXPECT_EQ(current, 0u);
    while (UBufRedoCan(*ring)) {
        UBufRedo(*ring, *cs);
        ASSERT_TRUE(SameBits(*cs, history[++current]));
    }
    EXPECT_EQ(current, history.size() - 1);
}
