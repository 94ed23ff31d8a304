#include "engine/lathe_pane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/lathe_geometry.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/subdivision.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double AxisDistance(const TDbl3D& P) { return std::sqrt(P[0] * P[0] + P[1] * P[1]); }

// The nominal azimuth of column i: a whole turn over the distinct columns.
double NominalAzimuth(const TCS& CS, int i) { return kTwoPi * i / (CS.CPMaxI - 1); }

bool isEditable(const TCS& CS, int i, int j) { return CS.SP[i][j] && !CS.RP[i][j]; }

// Whether a meridian through P lies nearer the x axis than the y axis (abs cos of its azimuth above abs sin); a tie,
// the diagonals, is not. Decided from P's own x and y, or for a point on the axis from the azimuth of column i,
// 2 pi i / n, exactly: the cos and sin of a computed angle would break the ties of the diagonals either way.
bool isNearerX(const TDbl3D& P, int i, int n) {
    if (P[0] != 0 || P[1] != 0) return std::abs(P[0]) > std::abs(P[1]);
    // Taken modulo a half turn, the azimuth is 180 m / n degrees: nearer x below 45 degrees or above 135.
    const int64_t m = (2 * int64_t(i)) % n;
    return 4 * m < n || 4 * m > 3 * int64_t(n);
}

}  // namespace

TScVORTEL* VortelEditor = nullptr;

void CreateVortelEditor() {
    if (VortelEditor) return;
    VortelEditor = NewPane<TScVORTEL>().release();
}

void DestroyVortelEditor() {
    delete VortelEditor;
    VortelEditor = nullptr;
}

TScVORTEL::TScVORTEL() { CrIAll(VORTELCrs, crSelected); }

// ---- the profile map ----

TDbl2D TScVORTEL::D3ToD2(const TDbl3D& P) const {
    const TDbl2D d{AxisDistance(P) / VortelM, -P[2]};
    if (!std::isfinite(d[0]) || !std::isfinite(d[1])) return TDbl2D{0, 0};
    return d;
}

TDbl3D TScVORTEL::D2ToD3(const TDbl2D& d, const TDbl3D& P) const {
    const double a = std::abs(d[0]);
    const double r = AxisDistance(P);
    if (r > 0) return TDbl3D{P[0] / r * a * VortelM, P[1] / r * a * VortelM, -d[1]};
    return TDbl3D{std::cos(VortelRD) * a * VortelM, std::sin(VortelRD) * a * VortelM, -d[1]};
}

// ---- life cycle ----

int TScVORTEL::Side(const TCS& CS) {
    if (CS.CPMaxI != InitMaxI || CrSide < 0 || CrSide > CS.CPMaxI - 2) {
        CrSide = (CS.CPMaxI - 1) / 4;
        InitMaxI = CS.CPMaxI;
    }
    return CrSide;
}

void TScVORTEL::Init(TCS& CS) {
    TScBase::Init(CS);
    CrSide = (CS.CPMaxI - 1) / 4;
    InitMaxI = CS.CPMaxI;
    CrIAll(VORTELCrs, crSelected);
}

void TScVORTEL::Setup(TCS& CS) {
    TScBase::Setup(CS);
    const int side = Side(CS);
    // The point farthest from the axis decides the meridian's azimuth; the first of equal maxima wins.
    int best = 0;
    double rBest = 0;
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        const double r = AxisDistance(CS.CP[side][j]);
        if (r > rBest) {
            rBest = r;
            best = j;
        }
    }
    const TDbl3D& P = CS.CP[side][best];
    VortelRD = ArcTan3(P[1], P[0], NominalAzimuth(CS, side));
    const double c = std::abs(std::cos(VortelRD));
    const double s = std::abs(std::sin(VortelRD));
    double aspect;
    if (isNearerX(P, side, CS.CPMaxI - 1)) {
        VortelM = 1 / c;
        aspect = ObjectSizeAspect[0];
    } else {
        VortelM = 1 / s;
        aspect = ObjectSizeAspect[1];
    }
    bx = VortelM * aspect;
    by = ObjectSizeAspect[2];
}

void TScVORTEL::CrIJSet(int MaxI, int /*MaxJ*/) {
    CrIAll(CrJ, crSelected);
    CrISet(VORTELCrs, CrI);
    if (MaxI < 2 || MaxI > kGridCapacity) return;
    if (MaxI != InitMaxI || CrSide < 0 || CrSide > MaxI - 2) {
        CrSide = (MaxI - 1) / 4;
        InitMaxI = MaxI;
    }
    CrI[CrSide] = crCurrent;
    if (CrSide == 0) CrI[MaxI - 1] = crCurrent;  // the seam twin
}

// ---- the edit pipeline ----

void TScVORTEL::CSGridMod(TCS& CS) {
    // The step is the one Setup saw, the same value that decided whether the pipeline snaps at all.
    if (_Grid <= 0) return;
    const double g = _Grid / 128.0;
    const int side = Side(CS);
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (isEditable(CS, side, j))
            for (double& v : CS.CP[side][j]) v = Round(v / g) * g;
}

void TScVORTEL::CSModScType(TCS& CS) {
    if (CS.ScType != SCTYPE_SPHERE) return;
    const int side = Side(CS);
    const int last = CS.CPMaxJ - 1;
    for (int j : {0, last}) {
        CS.SP[0][j] = CS.SP[side][j];
        CS.RP[0][j] = CS.RP[side][j];
    }
    if (!FixedToAxis) return;
    for (int j : {0, last})
        if (isEditable(CS, 0, j)) CS.CP[0][j] = TDbl3D{0, 0, CS.CP[side][j][2]};
}

void TScVORTEL::CSMod(TCS& CS) {
    const int side = Side(CS);
    const int L = EditLevel;

    // 1. The in-between rows of the profile.
    if (L > 1) {
        if (RearrangeType == 1 || RearrangeType == 2) {
            auto& col = CS.CP[side];
            for (int k = 0; k < (CS.CPMaxJ - 1) / L; ++k) {
                const int j0 = k * L, j1 = j0 + L;
                if (!CS.SP[side][j0] && !CS.SP[side][j1]) continue;
                for (int m = 1; m < L; ++m) {
                    if (CS.RP[side][j0 + m]) continue;
                    if (RearrangeType == 1)
                        for (int c = 0; c < 3; ++c) col[j0 + m][c] = ((L - m) * col[j0][c] + m * col[j1][c]) / L;
                    else
                        col[j0 + m] = col[j0];
                }
            }
        } else if (RearrangeType == 3) {
            CSModSubDiv(CS, L);
        }
    }

    // 2. The linked meridians follow, each keeping its own azimuth and scaling its own radius.
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CSisMove(CS, side, j) || CS.RP[side][j]) continue;
        const double rOld = AxisDistance(CS.DP[side][j]);
        const double rNew = AxisDistance(CS.CP[side][j]);
        const double z = CS.CP[side][j][2];
        for (int i = 0; i < CS.CPMaxI; ++i) {
            if (i == side || VORTELCrs[i] != crSelected || CS.RP[i][j]) continue;
            TDbl3D& P = CS.CP[i][j];
            if (rOld > 0) {
                P[0] = CS.DP[i][j][0] / rOld * rNew;
                P[1] = CS.DP[i][j][1] / rOld * rNew;
            } else {
                // The current point started on the axis and has no azimuth to scale from.
                const double t = NominalAzimuth(CS, i);
                P[0] = std::cos(t) * rNew;
                P[1] = std::sin(t) * rNew;
            }
            P[2] = z;
        }
    }

    // 3. The levels of the whole grid.
    GlorinModH(CS);
}

void TScVORTEL::CSModSubDiv(TCS& CS, int level) {
    const int L = level;
    if (L != 2 && L != 4) return;  // the subdivision has windows for these two levels only
    const int side = Side(CS);
    CCSDBackup(CS);
    const int c = side / L;
    const int d = side - c * L;
    for (int k = 0; k <= (CS.CPMaxJ - 1) / L; ++k) {
        if (!CS.SP[side][k * L]) continue;
        TCCSD3 N;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) CCSDDPGet(CS, (c + a) * L, (k + b) * L, N[a + 1][b + 1]);
        TCCSD7 M{};
        if (L == 2)
            CatmullClarkSubDiv2(N, M);
        else
            CatmullClarkSubDiv4(N, M);
        for (int m = -(L - 1); m <= L - 1; ++m) {
            int ti = side, tj = k * L + m;
            CCSDSet(CS, ti, tj);
            if (ti == -1 || tj == -1 || CS.RP[ti][tj]) continue;
            CS.CP[ti][tj] = M[3 + d][3 + m];
        }
    }
}

}  // namespace vortel
