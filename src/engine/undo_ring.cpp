#include "engine/undo_ring.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_set>

#include "engine/grid_setup.h"

namespace vortel {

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

// ---- differences between two snapshots of the same size ----
//
// A snapshot is read as one sequence of 64-bit words in segments, each padded to whole blocks of 64 words:
// the small fields, the points, the backup as its XOR with the points (0 where equal, so "no backup of its own" is
// all zero), the two flag bit sets, and the group numbers as their complement (0 = in no group), two to a word.
// A difference holds, for the words that differ, target minus base as integers modulo 2^64, folded so that small
// steps either way leave the high bytes zero. It is exact both ways, and its first byte tells whether it is added
// or subtracted, so that it turns round when it moves to the other neighbour. Then, only the blocks that changed:
//   varint  blocks skipped since the last written one
//   u8      kind: bit 0 "predicted" (points only: the words hold the change minus the change of the same word one
//           column back), bit 1 "words follow"; then, when words follow:
//   u64     which of the block's 64 words are not zero
//   u8      which of the 8 byte planes hold a non-zero byte in some of those words
//   u8      which of those hold the same byte in every such word: that byte is written once
//   then, plane by plane (low to high), that byte of every such word.
// A moved point changes a few bytes of three words; a nudge of a lathed shape moves every column alike, so its
// blocks are predicted without a change after the first column.

constexpr size_t kBlock = 64;
constexpr size_t kHeaderWords = 4 + 2 * 13 * 2;  // type, size, count, two frames of 13 points
enum TSegment : int { segHeader, segPoints, segBackup, segSelected, segLocked, segGroups, segCount };

size_t Blocks(size_t words) { return (words + kBlock - 1) / kBlock; }

struct TLayout {
    std::array<size_t, segCount + 1> first{};  // first block of each segment; the last entry is the total
    std::array<size_t, segCount> words{};
    explicit TLayout(const TUbufState& s) {
        const size_t n = size_t(s.CPMaxI) * size_t(s.CPMaxJ);
        words = {kHeaderWords, 3 * n, 3 * n, (n + 63) / 64, (n + 63) / 64, (n + 1) / 2};
        for (int k = 0; k < segCount; ++k) first[k + 1] = first[k] + Blocks(words[k]);
    }
};

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
double Value(uint64_t w) { return std::bit_cast<double>(w); }

void HeaderWords(const TUbufState& s, uint64_t* w) {
    size_t k = 0;
    w[k++] = uint64_t(s.ScType);
    w[k++] = uint64_t(uint32_t(s.CPMaxI));
    w[k++] = uint64_t(uint32_t(s.CPMaxJ));
    w[k++] = uint64_t(uint32_t(s.Count));
    for (const TRengeD* r : {&s.R0, &s.R1})
        for (const TDbl2D* p : {&r->r00, &r->r01, &r->r10, &r->r11, &r->rp, &r->b0, &r->b1, &r->b2, &r->b3, &r->b4,
                                &r->b5, &r->b6, &r->b7})
            w[k++] = Bits((*p)[0]), w[k++] = Bits((*p)[1]);
    while (k < kBlock) w[k++] = 0;
}

void HeaderSet(const uint64_t* w, TUbufState& s) {
    size_t k = 0;
    s.ScType = TScType(w[k++]);
    s.CPMaxI = int32_t(uint32_t(w[k++]));
    s.CPMaxJ = int32_t(uint32_t(w[k++]));
    s.Count = int32_t(uint32_t(w[k++]));
    for (TRengeD* r : {&s.R0, &s.R1})
        for (TDbl2D* p : {&r->r00, &r->r01, &r->r10, &r->r11, &r->rp, &r->b0, &r->b1, &r->b2, &r->b3, &r->b4, &r->b5,
                          &r->b6, &r->b7}) {
            (*p)[0] = Value(w[k++]);
            (*p)[1] = Value(w[k++]);
        }
}

// Word `index` of segment `seg` of a snapshot; 0 past the segment's end.
uint64_t Word(const TUbufState& s, int seg, size_t index, size_t words) {
    if (index >= words) return 0;
    switch (seg) {
        case segPoints: return Bits(s.CP[index]);
        case segBackup: return s.DP.empty() ? 0 : Bits(s.DP[index]) ^ Bits(s.CP[index]);
        case segSelected: return s.SP[index];
        case segLocked: return s.RP[index];
        case segGroups: {
            if (!s.GP) return 0;
            const std::vector<int32_t>& g = *s.GP;
            const uint64_t lo = uint32_t(~g[2 * index]);
            const uint64_t hi = 2 * index + 1 < g.size() ? uint32_t(~g[2 * index + 1]) : 0;
            return lo | hi << 32;
        }
        default: return 0;
    }
}

// One block of a segment of a snapshot into `w` (64 words).
void BlockWords(const TUbufState& s, int seg, size_t block, size_t words, uint64_t* w) {
    const size_t first = block * kBlock;
    const size_t count = first < words ? std::min(kBlock, words - first) : 0;
    if (seg == segPoints) {  // the bulk: a straight copy
        std::memcpy(w, s.CP.data() + first, count * sizeof(uint64_t));
        std::fill(w + count, w + kBlock, 0);
        return;
    }
    for (size_t k = 0; k < kBlock; ++k) w[k] = Word(s, seg, first + k, words);
}

// Whether a segment reads as zero in both snapshots (or is shared), so that it can be skipped whole.
bool SegmentSame(const TUbufState& a, const TUbufState& b, int seg) {
    if (seg == segBackup) return a.DP.empty() && b.DP.empty();
    if (seg == segGroups) return a.GP == b.GP;
    return false;
}

void PutVarint(std::vector<uint8_t>& out, size_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

size_t GetVarint(const uint8_t*& p) {
    size_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *p++;
        v |= size_t(byte & 0x7F) << shift;
        if (byte < 0x80) return v;
    }
}

bool SameSize(const TUbufState& a, const TUbufState& b) {
    return Complete(a) && Complete(b) && a.CPMaxI == b.CPMaxI && a.CPMaxJ == b.CPMaxJ;
}

// Block kinds.
constexpr uint8_t kPredicted = 1;  // the words hold the change minus the change one column back
constexpr uint8_t kHasWords = 2;   // some words are not zero: mask, planes and bytes follow

// 64 point words of a snapshot from word `first` on (0 past the end).
void SegmentWords(const TUbufState& s, size_t first, uint64_t* w) {
    const size_t count = first < s.CP.size() ? std::min(kBlock, s.CP.size() - first) : 0;
    std::memcpy(w, s.CP.data() + first, count * sizeof(uint64_t));
    std::fill(w + count, w + kBlock, 0);
}

// Differences of words as integers modulo 2^64, folded so that small steps either way have high zero bytes.
uint64_t Fold(uint64_t d) { return (d << 1) ^ (0 - (d >> 63)); }
uint64_t Unfold(uint64_t z) { return (z >> 1) ^ (0 - (z & 1)); }

// out := the difference that turns snapshot `base` into snapshot `target`, both complete and of the same size.
// May throw std::bad_alloc.
void EncodeDelta(const TUbufState& target, const TUbufState& base, std::vector<uint8_t>& out) {
    out.clear();
    out.push_back(0);  // the sign: 0 while the difference is applied by adding it
    const TLayout layout(base);
    uint64_t wt[kBlock], wb[kBlock], changed[kBlock];
    size_t last = 0;  // one past the last block written
    for (int seg = 0; seg < segCount; ++seg) {
        if (SegmentSame(target, base, seg)) continue;
        const size_t words = layout.words[seg];
        for (size_t block = 0; block < Blocks(words); ++block) {
            if (seg == segHeader) {
                HeaderWords(target, wt);
                HeaderWords(base, wb);
            } else {
                BlockWords(target, seg, block, words, wt);
                BlockWords(base, seg, block, words, wb);
            }
            uint64_t d[kBlock], mask = 0;
            for (size_t k = 0; k < kBlock; ++k) {
                d[k] = wt[k] - wb[k];
                mask |= uint64_t(d[k] != 0) << k;
            }
            // Points: the change of each word may instead be told from the change of the same word one column back
            // (a shape turned out of a profile moves alike in every column). Whichever changes fewer words is kept.
            uint8_t kind = 0;
            const size_t column = 3 * size_t(base.CPMaxJ);
            if (seg == segPoints && block * kBlock >= column && mask != 0) {
                uint64_t pt[kBlock], pb[kBlock], predicted = 0;
                const size_t back = block * kBlock - column;
                SegmentWords(target, back, pt);
                SegmentWords(base, back, pb);
                for (size_t k = 0; k < kBlock; ++k) {
                    pt[k] = d[k] - (pt[k] - pb[k]);
                    predicted |= uint64_t(pt[k] != 0) << k;
                }
                if (std::popcount(predicted) < std::popcount(mask)) {
                    kind = kPredicted;
                    mask = predicted;
                    std::copy_n(pt, kBlock, d);
                }
            }
            if (mask == 0 && kind == 0) continue;
            size_t m = 0;
            uint64_t any = 0;
            for (uint64_t bits = mask; bits != 0; bits &= bits - 1) {
                const int k = std::countr_zero(bits);
                changed[m] = Fold(d[k]);
                any |= changed[m++];
            }
            uint8_t planes = 0, same = 0;  // planes with a non-zero byte; of those, planes with one byte throughout
            for (int p = 0; p < 8; ++p) {
                if (((any >> (8 * p)) & 0xFF) == 0) continue;
                planes |= uint8_t(1u << p);
                const uint8_t first = uint8_t(changed[0] >> (8 * p));
                bool one = true;
                for (size_t t = 1; t < m && one; ++t) one = uint8_t(changed[t] >> (8 * p)) == first;
                if (one) same |= uint8_t(1u << p);
            }
            const size_t index = layout.first[seg] + block;
            PutVarint(out, index - last);
            last = index + 1;
            if (mask == 0) {  // predicted without a change
                out.push_back(kind);
                continue;
            }
            size_t size = 11;
            for (int p = 0; p < 8; ++p)
                if (planes & (1u << p)) size += (same & (1u << p)) ? 1 : m;
            const size_t at = out.size();
            out.resize(at + size);
            uint8_t* o = out.data() + at;
            *o++ = kind | kHasWords;
            for (int k = 0; k < 8; ++k) *o++ = uint8_t(mask >> (8 * k));
            *o++ = planes;
            *o++ = same;
            for (int p = 0; p < 8; ++p) {
                if (!(planes & (1u << p))) continue;
                if (same & (1u << p)) {
                    *o++ = uint8_t(changed[0] >> (8 * p));
                    continue;
                }
                for (size_t t = 0; t < m; ++t) *o++ = uint8_t(changed[t] >> (8 * p));
            }
        }
    }
}

// A difference stored beside the other neighbour turns the other way.
void Reverse(std::vector<uint8_t>& delta) { delta[0] ^= 1; }

// to := from with a difference applied (to must be another snapshot than from). May throw std::bad_alloc.
void ApplyDelta(const TUbufState& from, const std::vector<uint8_t>& delta, TUbufState& to) {
    const TLayout layout(from);
    const size_t n = size_t(from.CPMaxI) * size_t(from.CPMaxJ);
    uint64_t header[kBlock];
    HeaderWords(from, header);
    to.CP = from.CP;
    to.SP = from.SP;
    to.RP = from.RP;
    std::vector<uint64_t> backup, groups;  // made only when the difference touches them
    bool backupTouched = false, groupsTouched = false;
    auto backupWords = [&](const TUbufState& s) {
        backup.resize(3 * n);
        for (size_t k = 0; k < 3 * n; ++k) backup[k] = Word(s, segBackup, k, 3 * n);
    };

    // The changes of the points, in full: a predicted block adds those one column back.
    thread_local std::vector<uint64_t> points;
    bool pointsTouched = false;
    const size_t column = 3 * size_t(from.CPMaxJ);

    const bool subtract = delta[0] != 0;
    const uint8_t* p = delta.data() + 1;
    const uint8_t* end = delta.data() + delta.size();
    size_t block = 0;
    while (p < end) {
        block += GetVarint(p);
        const uint8_t kind = *p++;
        uint64_t mask = 0, x[kBlock] = {};
        if (kind & kHasWords) {
            for (int k = 0; k < 8; ++k) mask |= uint64_t(*p++) << (8 * k);
            const uint8_t planes = *p++, same = *p++;
            const int m = std::popcount(mask);
            uint64_t changed[kBlock] = {};
            for (int plane = 0; plane < 8; ++plane) {
                if (!(planes & (1u << plane))) continue;
                if (same & (1u << plane)) {
                    const uint64_t byte = uint64_t(*p++) << (8 * plane);
                    for (int t = 0; t < m; ++t) changed[t] |= byte;
                } else {
                    for (int t = 0; t < m; ++t) changed[t] |= uint64_t(*p++) << (8 * plane);
                }
            }
            int t = 0;
            for (uint64_t bits = mask; bits != 0; bits &= bits - 1) x[std::countr_zero(bits)] = Unfold(changed[t++]);
        }
        int seg = 0;
        while (block >= layout.first[seg + 1]) ++seg;
        const size_t first = (block - layout.first[seg]) * kBlock;
        ++block;
        if (seg == segPoints) {  // the changes of the points are kept whole for the blocks that predict from them
            if (!pointsTouched) points.assign(layout.words[segPoints] + kBlock, 0);
            pointsTouched = true;
            for (size_t k = 0; k < kBlock; ++k)
                points[first + k] = x[k] + ((kind & kPredicted) ? points[first + k - column] : 0);
            continue;
        }
        for (size_t k = 0; k < kBlock; ++k) x[k] = subtract ? 0 - x[k] : x[k];
        for (uint64_t m = mask; m != 0; m &= m - 1) {
            const size_t k = size_t(std::countr_zero(m));
            const size_t i = first + k;
            switch (seg) {
                case segHeader: header[k] += x[k]; break;
                case segBackup:
                    if (!backupTouched) backupWords(from);
                    backupTouched = true;
                    backup[i] += x[k];
                    break;
                case segSelected: to.SP[i] += x[k]; break;
                case segLocked: to.RP[i] += x[k]; break;
                case segGroups:
                    if (!groupsTouched) {
                        groups.resize((n + 1) / 2);
                        for (size_t w = 0; w < groups.size(); ++w) groups[w] = Word(from, segGroups, w, groups.size());
                    }
                    groupsTouched = true;
                    groups[i] += x[k];
                    break;
            }
        }
    }
    if (pointsTouched)
        for (size_t i = 0; i < to.CP.size(); ++i)
            to.CP[i] = Value(Bits(to.CP[i]) + (subtract ? 0 - points[i] : points[i]));
    HeaderSet(header, to);

    if (!backupTouched && !from.DP.empty()) backupWords(from);
    if (backup.empty() || std::all_of(backup.begin(), backup.end(), [](uint64_t w) { return w == 0; })) {
        Release(to.DP);
    } else {
        to.DP.resize(3 * n);
        for (size_t k = 0; k < 3 * n; ++k) to.DP[k] = Value(backup[k] ^ Bits(to.CP[k]));
    }

    if (!groupsTouched) {
        to.GP = from.GP;
    } else if (std::all_of(groups.begin(), groups.end(), [](uint64_t w) { return w == 0; })) {
        to.GP.reset();
    } else {
        auto g = std::make_shared<std::vector<int32_t>>(n);
        for (size_t k = 0; k < n; ++k) (*g)[k] = ~int32_t(uint32_t(groups[k / 2] >> (32 * (k % 2))));
        to.GP = std::move(g);
    }
}

void ClearSlot(TUBuf& UBuf, int32_t k) {
    UBuf.b[k] = 0;
    UBuf.d[k] = TUbufState();
    Release(UBuf.x[k]);
}

// Makes slot k, a neighbour of the current slot, the current one: its snapshot is rebuilt from the current one,
// and the difference between the two moves to the slot left behind. Nothing changes when the rebuild fails.
void StepTo(TUBuf& UBuf, int32_t k) {
    const int32_t p0 = UBuf.p0;
    if (!UBuf.x[k].empty()) {
        ApplyDelta(UBuf.d[p0], UBuf.x[k], UBuf.spare);
        std::swap(UBuf.d[k], UBuf.spare);
        std::swap(UBuf.d[p0], UBuf.spare);  // its storage serves the next rebuild
        UBuf.spare.GP.reset();
        UBuf.x[p0] = std::move(UBuf.x[k]);
        Reverse(UBuf.x[p0]);
        Release(UBuf.x[k]);
    }
    // Otherwise slot k holds its snapshot whole (its size differs), and so will the slot left behind.
    UBuf.p0 = k;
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
    for (int32_t k = 0; k < kUBufSlots; ++k) {
        UBuf.d[k] = TUbufState();
        Release(UBuf.x[k]);
    }
    if (!PushIntoSpare(UBuf, CS, nullptr)) return false;
    std::swap(UBuf.d[0], UBuf.spare);
    UBuf.b[0] = 1;
    return true;
}

bool UBufSet(TUBuf& UBuf, const TCS& CS) {
    const int32_t p0 = UBuf.p0;
    const bool hasCurrent = UBuf.b[p0] != 0;
    if (hasCurrent && !isNotSameCS(CS, UBuf.d[p0])) return true;
    if (!PushIntoSpare(UBuf, CS, hasCurrent ? &UBuf.d[p0] : nullptr)) return false;
    // The current snapshot becomes the difference to the new one, unless the size changed.
    const bool asDelta = hasCurrent && SameSize(UBuf.d[p0], UBuf.spare);
    TUbufDelta delta;
    if (asDelta) {
        try {
            EncodeDelta(UBuf.d[p0], UBuf.spare, UBuf.scratch);
            delta.assign(UBuf.scratch.begin(), UBuf.scratch.end());
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const int32_t next = Next(p0);
    // The undone states after the current one can never be reached again: left marked, undo would step into them
    // once the ring has wrapped.
    if (p0 != UBuf.p1)
        for (int32_t k = next; k != UBuf.p1;) {
            k = Next(k);
            ClearSlot(UBuf, k);
        }
    ClearSlot(UBuf, next);  // the oldest state when the ring is full
    std::swap(UBuf.d[next], UBuf.spare);
    if (asDelta) {
        UBuf.x[p0] = std::move(delta);
        std::swap(UBuf.d[p0], UBuf.spare);  // its storage serves the next recording
        UBuf.spare.GP.reset();
    }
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
    StepTo(UBuf, Previous(UBuf.p0));
    SPCtrlStatePop(UBuf.d[UBuf.p0], CS);
    ARSet(CS);  // the size may have changed
}

bool UBufRedoCan(const TUBuf& UBuf) { return UBuf.p0 != UBuf.p1; }

void UBufRedo(TUBuf& UBuf, TCS& CS) {
    // Only forward to the newest slot: past it lies the oldest snapshot of a wrapped ring.
    const int32_t k = Next(UBuf.p0);
    if (!UBufRedoCan(UBuf) || UBuf.b[k] == 0) return;
    StepTo(UBuf, k);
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
    for (const TUbufDelta& x : UBuf.x) bytes += x.capacity();
    bytes += UBuf.scratch.capacity();
    return bytes;
}

}  // namespace vortel
