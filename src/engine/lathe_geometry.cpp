/*
 * Geometry under the lathe pane: an angle defined on the vertical axis, the selected run of rows
 * in one column, the map between 3-D points and profile coordinates, and two twists. The twists
 * change CS.CP in place and skip locked points (RP). FlurmanteTwist turns rows about the z axis.
 * VortelTorusTwist maps each point to profile space with R_D3ToD2, turns it there, and places it
 * back with R_D2ToD3 in the half-plane of its backup point in DP.
 */
#include "engine/lathe_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vortel {

double ArcTan3(double Y, double X, double D) {
    // + 0.0 turns -0 into +0, so a leftward vector gives pi, never -pi
    if (X != 0) return std::atan2(Y + 0.0, X);
    if (Y > 0) return std::numbers::pi / 2;
    // A point straight down on the axis gives 3 pi/2, where atan2 would give -pi/2.
    if (Y < 0) return 3 * std::numbers::pi / 2;
    return D;
}

void VortelSphereSESet(const TCS& CS, int i, int& count, int& first, int& last) {
    count = 0;
    first = -1;
    last = -1;
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CS.SP[i][j]) continue;
        ++count;
        if (first < 0) first = j;
        last = j;
    }
}

bool VortelTorusSESet(const TCS& CS, int i, int& first, int& last) {
    first = 0;
    last = 0;
    const int n = CS.CPMaxJ - 1;
    if (n < 1) return false;
    int starts = 0, ends = 0;
    for (int j = 0; j < n; ++j) {
        // The modulo wraps the last distinct row round to row 0, and the repeated row CPMaxJ - 1
        // is never read. With n = 6 and rows 4, 5 and 0 selected: first = 4, last = 0.
        const int k = (j + 1) % n;
        if (!CS.SP[i][j] && CS.SP[i][k]) {
            ++starts;
            first = k;
        } else if (CS.SP[i][j] && !CS.SP[i][k]) {
            ++ends;
            last = j;
        }
    }
    return starts == 1 && ends == 1;
}

void R_D3ToD2(const TDbl3D& P, TDbl2D& Q) {
    Q = TDbl2D{std::sqrt(P[0] * P[0] + P[1] * P[1]), -P[2]};
}

void R_D2ToD3(const TDbl2D& Q, const TDbl3D& P, TDbl3D& R) {
    const double h = std::sqrt(P[0] * P[0] + P[1] * P[1]);
    const double r = std::fabs(Q[0]);
    if (h > 0)
        R = TDbl3D{r * P[0] / h, r * P[1] / h, -Q[1]};
    else
        R = TDbl3D{r, 0, -Q[1]};
}

void FlurmanteTwist(TCS& CS, int j0, int j1, double Angle) {
    if (j1 < j0) std::swap(j0, j1);
    // Both ends into the grid, so that a range lying wholly outside it still counts at least one row.
    const int top = CS.CPMaxJ - 1;
    j0 = std::clamp(j0, 0, top);
    j1 = std::clamp(j1, 0, top);
    const int n = j1 - j0 + 1;
    const double step = -(Angle / 180 * std::numbers::pi) / n;
    const int seam = CS.CPMaxI - 1;
    int k = 1;
    // Example: j0 = 2, j1 = 5, Angle = 90 gives n = 4 and step = -pi/8. Row 4 turns -pi/8, row 3
    // -pi/4, and rows 2 down to 0 turn -3pi/8. Row j1 itself is not turned.
    for (int j = j1 - 1; j >= 0; --j) {
        const double a = k * step;
        const double c = std::cos(a), s = std::sin(a);
        for (int i = 0; i < seam; ++i) {
            if (CS.RP[i][j]) continue;
            TDbl3D& p = CS.CP[i][j];
            const double x = p[0], y = p[1];
            p[0] = x * c - y * s;
            p[1] = x * s + y * c;
        }
        CS.CP[seam][j] = CS.CP[0][j];
        if (j > j0) ++k;
    }
}

void VortelTorusTwist(TCS& CS, int N) {
    const int rows = CS.CPMaxJ - 1;  // distinct rows of the ring
    if (rows < 1 || CS.CPMaxI < 2) return;
    for (int i = 0; i < CS.CPMaxI; ++i) {
        const double t = i * 2 * std::numbers::pi / (CS.CPMaxI - 1) * N;
        const double ct = std::cos(t), st = std::sin(t);
        TDbl2D c{0, 0};
        for (int j = 0; j < rows; ++j) {
            TDbl2D q;
            R_D3ToD2(CS.CP[i][j], q);
            c[0] += q[0];
            c[1] += q[1];
        }
        // The centre is the mean profile point of the distinct rows, locked points included.
        c[0] /= rows;
        c[1] /= rows;
        for (int j = 0; j < rows; ++j) {
            if (CS.RP[i][j]) continue;
            TDbl2D q;
            R_D3ToD2(CS.CP[i][j], q);
            q[0] -= c[0];
            q[1] -= c[1];
            const TDbl2D turned{q[0] * ct - q[1] * st + c[0], q[0] * st + q[1] * ct + c[1]};
            // The backup point in DP sets the half-plane, so a turned point with negative profile
            // x lands on the same side as its mirror.
            R_D2ToD3(turned, CS.DP[i][j], CS.CP[i][j]);
        }
        CS.CP[i][rows] = CS.CP[i][0];
    }
}

}  // namespace vortel
