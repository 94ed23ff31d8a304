#include "engine/undo_ring.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "engine/grid_setup.h"

namespace {

constexpr size_t kPointBytes = sizeof(TDbl3D);
static_assert(kPointBytes == 3 * sizeof(double), "a point is three doubles, columns are contiguous");

int32_t Limit(int32_t count) { return std::clamp(count, 0, kGridCapacity); }

int32_t Next(int32_t slot) { return (slot + 1) % kUBufSlots; }
int32_t Previous(int32_t slot) { return (slot + kUBufSlots - 1) % kUBufSlots; }

bool Bit(const std::vector<uint64_t>& bits, size_t index) { return (bits[index >> 6] >> (index & 63)) & 1u; }

void PackFlags(const TASP256& flags, int32_t I, int32_t J, std::vector<uint64_t>& bits) {
    bits.assign((size_t(I) * size_t(J) + 63) / 64, 0);
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j) {
            const size_t index = size_t(i) * size_t(J) + size_t(j);
            if (flags[i][j]) bits[index >> 6] |= uint64_t(1) << (index & 63);
        }
}

void UnpackFlags(const std::vector<uint64_t>& bits, int32_t I, int32_t J, TASP256& flags) {
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j) flags[i][j] = Bit(bits, size_t(i) * size_t(J) + size_t(j));
}

bool FlagsDiffer(const TASP256& flags, int32_t I, int32_t J, const std::vector<uint64_t>& bits) {
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j)
            if (flags[i][j] != Bit(bits, size_t(i) * size_t(J) + size_t(j))) return true;
    return false;
}

// A snapshot's arrays fit its size: anything else was never recorded (or the recording failed).
bool Complete(const TUbufState& s) {
    if (!CSSizeValid(s.CPMaxI, s.CPMaxJ)) return false;
    const size_t n = size_t(s.CPMaxI) * size_t(s.CPMaxJ);
    const size_t words = (n + 63) / 64;
    return s.CP.size() == 3 * n && (s.DP.empty() || s.DP.size() == 3 * n) && s.SP.size() == words &&
           s.RP.size() == words && (!s.GP || s.GP->size() == n);
}

template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Builds the recording in the spare snapshot and only then gives it its slot, so that a failed copy leaves every
// slot as it was.
bool PushIntoSpare(TUBuf& UBuf, const TCS& CS, const TUbufState* base) {
    try {
        SPCtrlStatePush(CS, UBuf.spare, base);
        return true;
    } catch (const std::bad_alloc&) {
        UBuf.spare = TUbufState();  // give back what the partial copy took
        return false;
    }
}

bool GroupsEqual(const TCS& CS, int32_t I, int32_t J, const std::vector<int32_t>& groups) {
    for (int32_t i = 0; i < I; ++i)
        if (!std::equal(CS.GP[i].begin(), CS.GP[i].begin() + J, groups.begin() + size_t(i) * J)) return false;
    return true;
}

bool Grouped(const TCS& CS, int32_t I, int32_t J) {
    for (int32_t i = 0; i < I; ++i)
        if (std::any_of(CS.GP[i].begin(), CS.GP[i].begin() + J, [](int32_t g) { return g != -1; })) return true;
    return false;
}

}  // namespace

void SPCtrlStatePush(const TCS& CS, TUbufState& state, const TUbufState* base) {
    const int32_t I = Limit(CS.CPMaxI), J = Limit(CS.CPMaxJ);
    const size_t n = size_t(I) * size_t(J);
    const size_t columnBytes = size_t(J) * kPointBytes;

    state.CP.resize(3 * n);
    for (int32_t i = 0; i < I; ++i) std::memcpy(&state.CP[size_t(i) * 3 * J], CS.CP[i][0].data(), columnBytes);

    bool backupIsPoints = true;
    for (int32_t i = 0; i < I && backupIsPoints; ++i)
        backupIsPoints = std::memcmp(CS.DP[i][0].data(), CS.CP[i][0].data(), columnBytes) == 0;
    if (backupIsPoints) {
        Release(state.DP);
    } else {
        state.DP.resize(3 * n);
        for (int32_t i = 0; i < I; ++i) std::memcpy(&state.DP[size_t(i) * 3 * J], CS.DP[i][0].data(), columnBytes);
    }

    PackFlags(CS.SP, I, J, state.SP);
    PackFlags(CS.RP, I, J, state.RP);

    if (!Grouped(CS, I, J)) {
        state.GP.reset();
    } else if (base != nullptr && base->GP && base->GP->size() == n && GroupsEqual(CS, I, J, *base->GP)) {
        state.GP = base->GP;
    } else {
        auto groups = std::make_shared<std::vector<int32_t>>(n);
        for (int32_t i = 0; i < I; ++i) std::copy_n(CS.GP[i].begin(), J, groups->begin() + size_t(i) * J);
        state.GP = std::move(groups);
    }

    state.ScType = CS.ScType;
    state.CPMaxI = CS.CPMaxI;
    state.CPMaxJ = CS.CPMaxJ;
    state.Count = CS.Count;
    state.R0 = CS.R0;
    state.R1 = CS.R1;
}

void SPCtrlStatePop(const TUbufState& state, TCS& CS) {
    if (!Complete(state)) return;
    const int32_t I = state.CPMaxI, J = state.CPMaxJ;
    const size_t columnBytes = size_t(J) * kPointBytes;
    CS.ScType = state.ScType;
    CS.CPMaxI = I;
    CS.CPMaxJ = J;
    CS.Count = state.Count;
    CS.R0 = state.R0;
    CS.R1 = state.R1;
    const std::vector<double>& backup = state.DP.empty() ? state.CP : state.DP;
    for (int32_t i = 0; i < I; ++i) {
        std::memcpy(CS.CP[i][0].data(), &state.CP[size_t(i) * 3 * J], columnBytes);
        std::memcpy(CS.DP[i][0].data(), &backup[size_t(i) * 3 * J], columnBytes);
        if (state.GP)
            std::copy_n(state.GP->begin() + size_t(i) * J, J, CS.GP[i].begin());
        else
            std::fill_n(CS.GP[i].begin(), J, -1);
    }
    UnpackFlags(state.SP, I, J, CS.SP);
    UnpackFlags(state.RP, I, J, CS.RP);
}

bool isNotSameCS(const TCS& CS, const TUbufState& state) {
    if (CS.ScType != state.ScType || CS.CPMaxI != state.CPMaxI || CS.CPMaxJ != state.CPMaxJ ||
        CS.Count != state.Count)
        return true;
    if (!Complete(state)) return true;
    const int32_t I = state.CPMaxI, J = state.CPMaxJ;
    if (FlagsDiffer(CS.RP, I, J, state.RP) || FlagsDiffer(CS.SP, I, J, state.SP)) return true;
    if (state.GP ? !GroupsEqual(CS, I, J, *state.GP) : Grouped(CS, I, J)) return true;
    for (int32_t i = 0; i < I; ++i) {
        // Exact comparison of values (not of bits): 0.0 and -0.0 are the same coordinate.
        const double* points = CS.CP[i][0].data();
        const double* stored = &state.CP[size_t(i) * 3 * J];
        if (!std::equal(points, points + 3 * J, stored)) return true;
    }
    return CS.R1.rp[0] != state.R1.rp[0] || CS.R1.rp[1] != state.R1.rp[1];
}

bool UBufInit(TUBuf& UBuf, const TCS& CS) {
    UBuf.b.fill(0);
    UBuf.p0 = 0;
    UBuf.p1 = 0;
    if (!PushIntoSpare(UBuf, CS, nullptr)) return false;
    std::swap(UBuf.d[0], UBuf.spare);
    UBuf.b[0] = 1;
    return true;
}

bool UBufSet(TUBuf& UBuf, const TCS& CS) {
    if (UBuf.b[UBuf.p0] != 0 && !isNotSameCS(CS, UBuf.d[UBuf.p0])) return true;
    if (!PushIntoSpare(UBuf, CS, UBuf.b[UBuf.p0] != 0 ? &UBuf.d[UBuf.p0] : nullptr)) return false;
    const int32_t next = Next(UBuf.p0);
    // The undone states after the current one can never be reached again: left marked, undo would step into them
    // once the ring has wrapped.
    if (UBuf.p0 != UBuf.p1)
        for (int32_t k = next; k != UBuf.p1;) {
            k = Next(k);
            UBuf.b[k] = 0;
            UBuf.d[k] = TUbufState();
        }
    std::swap(UBuf.d[next], UBuf.spare);
    UBuf.p0 = next;
    UBuf.p1 = next;
    UBuf.b[next] = 1;
    return true;
}

bool UBufUndoCan(const TUBuf& UBuf) {
    const int32_t k = Previous(UBuf.p0);
    return k != UBuf.p1 && UBuf.b[k] != 0;
}

void UBufUndo(TUBuf& UBuf, TCS& CS) {
    if (!UBufUndoCan(UBuf)) return;
    UBuf.p0 = Previous(UBuf.p0);
    SPCtrlStatePop(UBuf.d[UBuf.p0], CS);
    ARSet(CS);  // the size may have changed
}

bool UBufRedoCan(const TUBuf& UBuf) { return UBuf.p0 != UBuf.p1; }

void UBufRedo(TUBuf& UBuf, TCS& CS) {
    // Only forward to the newest slot: past it lies the oldest snapshot of a wrapped ring.
    const int32_t k = Next(UBuf.p0);
    if (!UBufRedoCan(UBuf) || UBuf.b[k] == 0) return;
    UBuf.p0 = k;
    SPCtrlStatePop(UBuf.d[k], CS);
    ARSet(CS);
}

size_t UBufBytes(const TUBuf& UBuf) {
    size_t bytes = sizeof(TUBuf);
    std::unordered_set<const void*> groups;
    auto add = [&](const TUbufState& s) {
        bytes += (s.CP.capacity() + s.DP.capacity()) * sizeof(double) +
                 (s.SP.capacity() + s.RP.capacity()) * sizeof(uint64_t);
        if (s.GP && groups.insert(s.GP.get()).second) bytes += s.GP->capacity() * sizeof(int32_t);
    };
    for (const TUbufState& s : UBuf.d) add(s);
    add(UBuf.spare);
    return bytes;
}
