#include "engine/smoothing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/grid_fold.h"
#include "engine/settings_values.h"

namespace vortel {

const std::array<TFIRKernel, 3> FIRKernels = {{
    {{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}},
    {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
    {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}},
}};

namespace {

TFIRKernel GaussKernel() {
    // Radii below 1 use the radius-1 kernel and blend instead (see CSFIR); a NaN radius counts as 1 too.
    const double s = GaussRadius >= 1.0 ? GaussRadius : 1.0;
    TFIRKernel K;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            K[a][b] = std::exp(-((a - 1) * (a - 1) + (b - 1) * (b - 1)) / (2 * s * s)) /
                      (std::sqrt(2 * std::numbers::pi) * s);
    return K;
}

// Every point of a pole row := the row's mean. A row whose points already agree is left as it is, so that
// averaging equal values cannot move a pole by rounding.
void AverageRow(TCS& CS, int j) {
    const int n = CS.CPMaxI - 1;
    const TDbl3D first = CS.CP[0][j];
    TDbl3D sum{0, 0, 0};
    bool same = true;
    for (int i = 0; i < n; ++i) {
        const TDbl3D& p = CS.CP[i][j];
        same = same && isSame3D(p, first);
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
    if (same) return;
    for (int c = 0; c < 3; ++c) sum[c] /= n;
    for (int i = 0; i < n; ++i) CS.CP[i][j] = sum;
}

}  // namespace

bool DblGet(const TCS& CS, int i, int j, TDbl3D& P) {
    const int nI = CS.CPMaxI - 1, nJ = CS.CPMaxJ - 1;
    switch (CS.ScType) {
    case SCTYPE_SPHERE:
        i = WrapIndex(i, nI);
        // A step past a pole lands on that pole.
        if (j < 0) {
            i = 0;
            j = 0;
        } else if (j > nJ) {
            i = nI;
            j = nJ;
        }
        break;
    case SCTYPE_TORUS:
        i = WrapIndex(i, nI);
        j = WrapIndex(j, nJ);
        break;
    case SCTYPE_PLANE:
        i = std::clamp(i, 0, nI);
        j = std::clamp(j, 0, nJ);
        break;
    case SCTYPE_CYLINDER:
    default:
        i = WrapIndex(i, nI);
        j = std::clamp(j, 0, nJ);
        break;
    }
    P = CPWork[i][j];
    return CS.SP[i][j] && !CS.RP[i][j];
}

void CSFIR(TCS& CS, int kernelType) {
    if (kernelType < 0 || kernelType > 3) return;
    if (CS.Count > 1) {
        const TFIRKernel K = kernelType == 0 ? GaussKernel() : FIRKernels[kernelType - 1];
        // Below radius 1 the Gauss smoothing moves each point only part of the way, by the radius itself.
        const bool blend = kernelType == 0 && GaussRadius < 1.0;
        const double r = std::max(GaussRadius, 0.0);
        for (int i = 0; i < CS.CPMaxI; ++i) std::copy_n(CS.CP[i].begin(), CS.CPMaxJ, CPWork[i].begin());
        for (int i = 0; i < CS.CPMaxI; ++i) {
            for (int j = 0; j < CS.CPMaxJ; ++j) {
                if (!CS.SP[i][j] || CS.RP[i][j]) continue;
                TDbl3D nb[3][3];
                bool ok[3][3];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) ok[a][b] = DblGet(CS, i + a - 1, j + b - 1, nb[a][b]);
                const bool rowDir = ok[0][1] && ok[2][1];
                const bool colDir = ok[1][0] && ok[1][2];
                double W = 0;
                TDbl3D S{0, 0, 0};
                auto add = [&](int a, int b) {
                    W += K[a][b];
                    for (int c = 0; c < 3; ++c) S[c] += K[a][b] * nb[a][b][c];
                };
                if (rowDir && colDir) {
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) add(a, b);
                } else if (colDir) {
                    for (int b = 0; b < 3; ++b) add(1, b);
                } else if (rowDir) {
                    for (int a = 0; a < 3; ++a) add(a, 1);
                } else {
                    continue;
                }
                if (W == 0) continue;
                TDbl3D& p = CS.CP[i][j];
                for (int c = 0; c < 3; ++c) p[c] = blend ? r * (S[c] / W) + (1 - r) * p[c] : S[c] / W;
            }
        }
    }
    CSAverage(CS);
}

void CSAverage(TCS& CS) {
    if (CS.ScType != SCTYPE_SPHERE) return;
    AverageRow(CS, 0);
    AverageRow(CS, CS.CPMaxJ - 1);
}

void EqDistance(TPolyLine& L) {
    const int n = L.Count;
    if (n <= 2 || n > kGridCapacity) return;
    const std::array<TDbl3D, kGridCapacity> Q = L.P;
    std::array<double, kGridCapacity> D;
    D[0] = 0;
    for (int k = 1; k < n; ++k) {
        const double dx = Q[k][0] - Q[k - 1][0], dy = Q[k][1] - Q[k - 1][1], dz = Q[k][2] - Q[k - 1][2];
        D[k] = D[k - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const double T = D[n - 1];
    // A polyline without length has no spacing to even out.
    if (!(T > 0) || !std::isfinite(T)) return;
    int m = 1;
    for (int k = 1; k <= n - 2; ++k) {
        const double s = (T / (n - 1)) * k;
        // s grows with k, so the search for the first D[m] >= s can go on from the previous answer.
        while (m < n - 1 && s > D[m]) ++m;
        const double seg = D[m] - D[m - 1];
        const double f = seg > 0 ? (s - D[m - 1]) / seg : 0;
        for (int c = 0; c < 3; ++c) L.P[k][c] = (1 - f) * Q[m - 1][c] + f * Q[m][c];
    }
}

}  // namespace vortel
