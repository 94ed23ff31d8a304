/*
 * Provides free functions on a sculpt's selection and lock flags, group numbers and column or row
 * marks. SPMarge brings the repeated copies of each sculpt type into agreement, and CSGetCount
 * counts every distinct point once. CSBackup, CSCheckPos and the group routines work over the grid
 * region only, and Limit keeps loop bounds inside the 257 capacity. GPCol and HSLToRGB turn a
 * group number into a packed 0xAARRGGBB colour.
 */
#include "engine/selection.h"

#include <algorithm>

#include "engine/grid_setup.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// A negative count becomes 0 and one above 257 becomes 257.
int32_t Limit(int32_t count) { return std::clamp(count, 0, kGridCapacity); }

// The grid region, limited to the capacity so that a damaged size can never reach outside the arrays.
int32_t Columns(const TCS& CS) { return Limit(CS.CPMaxI); }
int32_t Rows(const TCS& CS) { return Limit(CS.CPMaxJ); }

template <typename Op>
void SPMarge(const TCS& CS, TASP256& flags, Op op) {
    // Leaves the flags unchanged when CSSizeValid rejects the size.
    if (!CSSizeValid(CS.CPMaxI, CS.CPMaxJ)) return;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    // A sphere pole is one point repeated across every column, so the whole first or last row is
    // combined into one value and written back. For example with OR, one selected pole copy
    // selects the whole pole row.
    if (CS.ScType == SCTYPE_SPHERE) {
        bool s0 = flags[0][0], s1 = flags[0][J - 1];
        for (int32_t i = 1; i < I; ++i) {
            s0 = op(s0, flags[i][0]);
            s1 = op(s1, flags[i][J - 1]);
        }
        for (int32_t i = 0; i < I; ++i) {
            flags[i][0] = s0;
            flags[i][J - 1] = s1;
        }
    } else if (CS.ScType == SCTYPE_TORUS) {
        for (int32_t i = 0; i < I; ++i) flags[i][0] = flags[i][J - 1] = op(flags[i][0], flags[i][J - 1]);
    }
    // A plane has no copies and is left as it is.
    if (CS.ScType == SCTYPE_SPHERE || CS.ScType == SCTYPE_TORUS || CS.ScType == SCTYPE_CYLINDER)
        for (int32_t j = 0; j < J; ++j) flags[0][j] = flags[I - 1][j] = op(flags[0][j], flags[I - 1][j]);
}

}  // namespace

// Only the given region is filled; the rest of the array keeps its values.
void SRPInit(TASP256& flags, int32_t columns, int32_t rows, bool value) {
    for (int32_t i = 0; i < Limit(columns); ++i) std::fill_n(flags[i].begin(), Limit(rows), value);
}

void SRPReverse(TASP256& flags, int32_t columns, int32_t rows) {
    for (int32_t i = 0; i < Limit(columns); ++i)
        for (int32_t j = 0; j < Limit(rows); ++j) flags[i][j] = !flags[i][j];
}

// Only selected points change their lock.
void RPSet(TCS& CS, int32_t columns, int32_t rows, bool value) {
    for (int32_t i = 0; i < Limit(columns); ++i)
        for (int32_t j = 0; j < Limit(rows); ++j)
            if (CS.SP[i][j]) CS.RP[i][j] = value;
}

// Exact comparison, so any difference from the backup counts as moved; indexes outside the
// capacity give false.
bool CSisMove(const TCS& CS, int32_t i, int32_t j) {
    if (i < 0 || j < 0 || i >= kGridCapacity || j >= kGridCapacity) return false;
    return !isSame3D(CS.CP[i][j], CS.DP[i][j]);
}

void SPMargeOR(const TCS& CS, TASP256& flags) {
    SPMarge(CS, flags, [](bool a, bool b) { return a || b; });
}

void SPMargeAND(const TCS& CS, TASP256& flags) {
    SPMarge(CS, flags, [](bool a, bool b) { return a && b; });
}

void CSGetCount(TCS& CS) {
    CSMarge(CS, 0);
    const int32_t I = Columns(CS), J = Rows(CS);
    auto selected = [&](int32_t i0, int32_t i1, int32_t j0, int32_t j1) {
        int32_t n = 0;
        for (int32_t i = i0; i <= i1; ++i)
            for (int32_t j = j0; j <= j1; ++j) n += CS.SP[i][j] ? 1 : 0;
        return n;
    };
    // A grid under 2 points a side is counted plainly, since the sphere formula would count its
    // single row twice.
    if (I < 2 || J < 2) {
        CS.Count = selected(0, I - 1, 0, J - 1);
        return;
    }
    switch (CS.ScType) {
    case SCTYPE_SPHERE:
        // One point per pole, then the inner rows without the repeated last column. A full 33 by
        // 33 sphere counts 1 + 32 * 31 + 1 = 994.
        CS.Count = selected(0, 0, 0, 0) + selected(0, I - 2, 1, J - 2) + selected(0, 0, J - 1, J - 1);
        break;
    case SCTYPE_TORUS:
        CS.Count = selected(0, I - 2, 0, J - 2);
        break;
    case SCTYPE_PLANE:
        CS.Count = selected(0, I - 1, 0, J - 1);
        break;
    case SCTYPE_CYLINDER:
        CS.Count = selected(0, I - 2, 0, J - 1);
        break;
    }
}

void CSBackup(TCS& CS) {
    const int32_t J = Rows(CS);
    // Only the grid region is copied; R0 also takes the current frame.
    for (int32_t i = 0; i < Columns(CS); ++i) std::copy_n(CS.CP[i].begin(), J, CS.DP[i].begin());
    CS.R0 = CS.R1;
}

void CSCheckPos(TCS& CS) {
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j)
            for (double& v : CS.CP[i][j]) {
                if (v < kCoordMin) v = kCoordMin;
                if (v > kCoordMax) v = kCoordMax;
            }
}

// True when no point of the region carries id.
bool GPCanUse(const TCS& CS, int32_t id) {
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j)
            if (CS.GP[i][j] == id) return false;
    return true;
}

int32_t GPNew(const TCS& CS) {
    // At most columns x rows numbers are in use, so one of 0 .. columns x rows is free; larger numbers cannot
    // matter.
    std::vector<bool> used(size_t(Columns(CS)) * size_t(Rows(CS)) + 1, false);
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j) {
            const int32_t id = CS.GP[i][j];
            if (id >= 0 && size_t(id) < used.size()) used[size_t(id)] = true;
        }
    // Returns the smallest free number; with 0, 1 and 3 in use it gives 2.
    return int32_t(std::find(used.begin(), used.end(), false) - used.begin());
}

// Only selected points are regrouped, so GPReset removes just the selected ones from their groups.
void GPSet(TCS& CS, int32_t id) {
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j)
            if (CS.SP[i][j]) CS.GP[i][j] = id;
}

void GPReset(TCS& CS) { GPSet(CS, -1); }

void GPResetAll(TCS& CS) {
    for (int32_t i = 0; i < Columns(CS); ++i) std::fill_n(CS.GP[i].begin(), Rows(CS), -1);
}

// True when key is not among the first n entries; n is limited to the list's size.
bool isLST(const std::vector<int32_t>& list, int32_t n, int32_t key) {
    const auto end = list.begin() + std::clamp<ptrdiff_t>(n, 0, ptrdiff_t(list.size()));
    return std::find(list.begin(), end, key) == end;
}

// Every group with at least one point in state value gives that state to all its members. The list
// is sorted and made unique for the binary search.
void GPSelectM(TCS& CS, bool value) {
    std::vector<int32_t> groups;
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j)
            if (CS.SP[i][j] == value && CS.GP[i][j] != -1) groups.push_back(CS.GP[i][j]);
    if (groups.empty()) return;
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (int32_t i = 0; i < Columns(CS); ++i)
        for (int32_t j = 0; j < Rows(CS); ++j)
            if (CS.GP[i][j] != -1 && std::binary_search(groups.begin(), groups.end(), CS.GP[i][j]))
                CS.SP[i][j] = value;
}

TAlphaColor GPCol(int32_t id) {
    // A number below 0 takes the colour of its residue, so that the hue stays on the circle.
    const int32_t k = ((id % 11) + 11) % 11;
    // Steps of 1440/11 degrees spread near numbers apart on the hue circle: 0, 1, 2 and 3 give 0,
    // 131, 262 and 33. Numbers that differ by 11 share a colour.
    const int32_t h = Round(k * 1440.0 / 11.0) % 360;
    return HSLToRGB(h, 100, 75);
}

TAlphaColor HSLToRGB(int32_t H, int32_t S, int32_t L) {
    H = ((H % 360) + 360) % 360;
    const double s = S / 100.0, l = L / 100.0;
    // Truncates, so 0.5 gives 127. With S 100 and L 75 every channel lies between 127 and 255, and
    // hue 0 gives 0xFFFF7F7F.
    auto byte = [](double v) { return TAlphaColor(std::clamp(Trunc(v * 255.0), 0, 255)); };
    if (S == 0) {
        const TAlphaColor c = byte(l);
        return 0xFF000000u | (c << 16) | (c << 8) | c;
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    auto channel = [&](int32_t h) {
        if (h < 60) return m1 + (m2 - m1) * h / 60;
        if (h < 180) return m2;
        if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
        return m1;
    };
    // Red reads the hue 120 degrees ahead and blue 120 degrees behind, both kept within 0..359.
    int32_t hr = H + 120, hb = H - 120;
    if (hr >= 360) hr -= 360;
    if (hb < 0) hb += 360;
    return 0xFF000000u | (byte(channel(hr)) << 16) | (byte(channel(H)) << 8) | byte(channel(hb));
}

void CrIAll(TCrIs& marks, TCrI mark) { marks.fill(mark); }

void CrISet(const TCrIs& source, TCrIs& destination) { destination = source; }

// The index is tested before stepping, so it reaches limit once: with step 1, limit 32 and reset
// 0, 31 becomes 32 and then 0.
void CrIJChange(int32_t& index, int32_t step, int32_t limit, int32_t reset) {
    if (index == limit)
        index = reset;
    else
        index += step;
}

// Any mark other than crSelected, including crCurrent and the side marks, becomes crSelected.
void CrIJFlip(TCrI& mark) { mark = mark == crSelected ? crNone : crSelected; }

}  // namespace vortel
