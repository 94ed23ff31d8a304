#include "engine/sculpt_grid.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/numbers.h"

namespace vortel {

TCS::TCS() {
    for (auto& column : GP) column.fill(-1);
}

void CSCopyGrid(const TCS& from, TCS& to) {
    to.ScType = from.ScType;
    to.CPMaxI = from.CPMaxI;
    to.CPMaxJ = from.CPMaxJ;
    to.CP = from.CP;
    to.SP = from.SP;
    to.RP = from.RP;
    to.GP = from.GP;
}

namespace {

constexpr TCrIs AllSelected() {
    TCrIs marks{};
    for (auto& m : marks) m = crSelected;
    return marks;
}

// The one sculpt lives on the heap, made during static initialisation so that it exists for the whole run.
std::unique_ptr<TCS> gSculpt = std::make_unique<TCS>();

}  // namespace

TCrIs CrI = AllSelected();
TCrIs CrJ = AllSelected();
TCS& TheSculpt = *gSculpt;
TACP256 CPWork{};

bool Dbl3DisSame(const TDbl3D& a, const TDbl3D& b) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(a[k] - b[k]) <= 1e-5)) return false;
    return true;
}

double Dbl3DAbsolute(const TDbl3D& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void Dbl3DAdd(const TDbl3D& a, const TDbl3D& b, TDbl3D& r) {
    r = TDbl3D{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

void Dbl3DAdd2(TDbl3D& a, const TDbl3D& b) {
    const TDbl3D add = b;
    for (int k = 0; k < 3; ++k) a[k] += add[k];
}

void Dbl3DNormalize(const TDbl3D& a, TDbl3D& r) {
    const double len = Dbl3DAbsolute(a);
    if (len > 0)
        r = TDbl3D{a[0] / len, a[1] / len, a[2] / len};
    else
        r = TDbl3D{0, 0, 0};
}

void Dbl3DCross(const TDbl3D& a, const TDbl3D& b, TDbl3D& r) {
    r = TDbl3D{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void Dbl3DNormal(const TDbl3D& p0, const TDbl3D& p1, const TDbl3D& p2, TDbl3D& r) {
    TDbl3D u{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    TDbl3D v{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    Dbl3DNormalize(u, u);
    Dbl3DNormalize(v, v);
    Dbl3DCross(u, v, r);
}

double Dbl3DTheta(const TDbl3D& a, const TDbl3D& b) {
    const double lengths = Dbl3DAbsolute(a) * Dbl3DAbsolute(b);
    if (lengths == 0) return 1.0;
    return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / lengths;
}

bool isSame3D(const TDbl3D& a, const TDbl3D& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

double DblZero(double v) {
    // The threshold is the single-precision value of 1E-40 (a denormal), just below the double 1E-40.
    static constexpr double kThreshold = static_cast<double>(1E-40f);
    return std::fabs(v) <= kThreshold ? 0.0 : v;
}

int32_t F256I(double v) {
    // Round clamps to the 32-bit range; adding 127 must not overflow at its top.
    const int64_t value = 127 + static_cast<int64_t>(Round(128 * v));
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

}  // namespace vortel
