#pragma once

// The undo ring: up to 256 snapshots of the sculpt with a current and a newest slot, so that the user can step back
// at most 255 states and forward again.
//
// Only the current slot holds its snapshot whole. Every other slot holds the difference between its state and the
// state of its neighbour on the side of the current slot (exact, sparse, and trimmed to the bytes that changed), so
// that an edit of one point costs a few bytes instead of a copy of the grid. Stepping the current slot rebuilds
// the neighbour's snapshot and moves the difference, turned round, to the slot left behind. A slot whose size
// differs from its neighbour's keeps its snapshot whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sculpt_grid.h"

namespace vortel {

inline constexpr int32_t kUBufSlots = 256;

// One snapshot of the grid region, stored compactly (a 257 x 257 snapshot takes about 1.6 MB instead of 3.6 MB):
// - CP column by column, the point of column i and row j at (i * CPMaxJ + j) * 3;
// - DP only when it differs from CP bit for bit (after every CSBackup it does not): empty means "equal to CP";
// - SP and RP one bit a point, point i * CPMaxJ + j;
// - GP only when some point is in a group (null means "every point in none"), and shared with the snapshot it was
//   recorded after when the groups did not change, which they seldom do.
struct TUbufState {
    TScType ScType = SCTYPE_SPHERE;
    int32_t CPMaxI = 0;
    int32_t CPMaxJ = 0;
    int32_t Count = 0;
    TRengeD R0{};
    TRengeD R1{};
    std::vector<double> CP;
    std::vector<double> DP;
    std::vector<uint64_t> SP;
    std::vector<uint64_t> RP;
    std::shared_ptr<const std::vector<int32_t>> GP;  // never changed once made
};

// The difference between two snapshots of the same size (see the top of this file); empty when the slot holds its
// snapshot whole.
using TUbufDelta = std::vector<uint8_t>;

// The ring. One lives in the main window; never copied.
struct TUBuf {
    int32_t p0 = 0;                       // the current slot
    int32_t p1 = 0;                       // the newest slot
    std::array<int32_t, kUBufSlots> b{};  // per slot: 0 = empty, 1 = holds a snapshot
    std::array<TUbufState, kUBufSlots> d;  // whole snapshots: the current slot's, and those beside a change of size
    std::array<TUbufDelta, kUBufSlots> x;  // the differences of the other slots
    TUbufState spare;  // a snapshot is built here first and then swapped into its slot
    TUbufDelta scratch;  // a difference is built here first and then copied to its slot at its own size

    TUBuf() = default;
    TUBuf(const TUBuf&) = delete;
    TUBuf& operator=(const TUBuf&) = delete;
};

// Start the ring from the sculpt: its only state. Returns false when there was not enough memory for the
// snapshot; the ring is then empty and the next UBufSet records.
bool UBufInit(TUBuf& UBuf, const TCS& CS);
// Record the sculpt when it differs from the current snapshot; a recording after undo steps drops the undone states
// for good. Returns false, with the ring unchanged and usable, when there was not enough memory for the snapshot:
// the caller tells the user that this step cannot be undone.
[[nodiscard]] bool UBufSet(TUBuf& UBuf, const TCS& CS);
bool UBufUndoCan(const TUBuf& UBuf);
// Step back one state (when UBufUndoCan) and recompute the size-derived values (ARSet).
void UBufUndo(TUBuf& UBuf, TCS& CS);
bool UBufRedoCan(const TUBuf& UBuf);
// Step forward one state (when there is one) and recompute the size-derived values (ARSet).
void UBufRedo(TUBuf& UBuf, TCS& CS);

// True unless the sculpt equals the snapshot in ScType, CPMaxI, CPMaxJ, Count, the grid region's RP, SP, GP and CP
// (each exactly) and the pivot of R1. DP, R0 and the rest of R1 are not compared.
bool isNotSameCS(const TCS& CS, const TUbufState& state);
// Copy the sculpt into a snapshot (only the grid region). The group numbers are shared with `base` when they equal
// its own. May throw std::bad_alloc.
void SPCtrlStatePush(const TCS& CS, TUbufState& state, const TUbufState* base = nullptr);
// Copy a snapshot back; cells outside the restored region keep what they held. A snapshot without a valid size
// (never recorded) changes nothing.
void SPCtrlStatePop(const TUbufState& state, TCS& CS);

// Bytes held by the whole ring, snapshots included (shared group numbers counted once).
size_t UBufBytes(const TUBuf& UBuf);

// What the shell tells the user when UBufSet returns false.
inline constexpr const char* kUBufSetFailedMessage = "Not enough memory to keep this step for Undo.";

}  // namespace vortel
