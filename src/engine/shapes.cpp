#include "engine/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/flips.h"
#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

// clang-format off
const int32_t PolySideTable[9][9][8] = {
    {}, {},
    // L = 2: a ring of 4 intervals
    {{}, {}, {},
     {1, 2, 1}, {1, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 0, 1, 1, 0, 1}, {1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 1}},
    // L = 3
    {{}, {}, {},
     {2, 4, 2}, {2, 2, 2, 2}, {2, 1, 2, 1, 2}, {1, 2, 1, 1, 2, 1}, {1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
    // L = 4
    {{}, {}, {},
     {6, 4, 6}, {4, 4, 4, 4}, {4, 2, 4, 2, 4}, {2, 4, 2, 2, 4, 2}, {2, 2, 2, 4, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2}},
    // L = 5
    {{}, {}, {},
     {12, 8, 12}, {8, 8, 8, 8}, {8, 4, 8, 4, 8}, {4, 8, 4, 4, 8, 4}, {4, 4, 4, 8, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}},
    // L = 6
    {{}, {}, {},
     {20, 24, 20}, {16, 16, 16, 16}, {16, 8, 16, 8, 16}, {12, 8, 12, 12, 8, 12}, {8, 12, 8, 8, 8, 12, 8},
     {8, 8, 8, 8, 8, 8, 8, 8}},
    // L = 7
    {{}, {}, {},
     {44, 40, 44}, {32, 32, 32, 32}, {24, 28, 24, 28, 24}, {20, 24, 20, 20, 24, 20}, {16, 20, 20, 16, 20, 20, 16},
     {16, 16, 16, 16, 16, 16, 16, 16}},
    // L = 8
    {{}, {}, {},
     {84, 88, 84}, {64, 64, 64, 64}, {52, 52, 48, 52, 52}, {44, 40, 44, 44, 40, 44}, {36, 36, 36, 40, 36, 36, 36},
     {32, 32, 32, 32, 32, 32, 32, 32}},
};
// clang-format on

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSqrt2 = std::numbers::sqrt2;

double Radius(const TDbl3D& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1]); }

// The polygon's points move to a side's first corner instead of along the side.
bool CornersOnly() { return Crystallized || RearrangeType == 2; }

// Point t of the m points of a side from a to b (2-D).
TDbl2D OnSide(const TDbl2D& a, const TDbl2D& b, int t, int m) {
    if (CornersOnly()) return a;
    return TDbl2D{((m - t) * a[0] + t * b[0]) / m, ((m - t) * a[1] + t * b[1]) / m};
}

TDbl3D Mix(const TDbl3D& a, const TDbl3D& b, int t, int n) {
    return TDbl3D{((n - t) * a[0] + t * b[0]) / n, ((n - t) * a[1] + t * b[1]) / n, ((n - t) * a[2] + t * b[2]) / n};
}

bool ValidColumns(int32_t columns) { return columns == 0 || (columns >= 3 && columns <= 8); }

// Ball, Cap and Cone of a torus: each linked ring column's cross-section rebuilt in its own profile.
void TorusProfiles(TCS& CS, int32_t SType, ShapeHost& host, int side) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    if (SType < 0 || SType > 2 || MidRow < 1 || MidRow >= J - 1) return;
    const int h = MidRow / 2;               // rows rising from the outer base corner to the apex
    const int down = (J - 1) - MidRow - h;  // rows falling from the apex to the inner base corner
    for (int i = 0; i < I; ++i) {
        if (!host.ShapeLinked(i)) continue;
        const TDbl2D A = host.ShapeD3ToD2(CS.CP[i][0]);
        const TDbl2D B = host.ShapeD3ToD2(CS.CP[i][MidRow]);
        const double c = (A[0] + B[0]) / 2;
        double r = std::fabs(B[0] - A[0]) / 2;
        if (r == 0) r = 0.15;
        for (int j = 0; j < J; ++j) {
            if ((side >= 0 && CS.RP[side][j]) || CS.RP[i][j]) continue;
            const double t = 2 * kPi * j / (J - 1);
            TDbl2D d{c - r * std::cos(t), r * std::sin(t)};  // the circle of Ball and of Cap's upper half
            if (SType == 1 && j <= MidRow) {
                d = {((c - r) * (MidRow - j) + (c + r) * j) / MidRow, 0};
            } else if (SType == 2) {
                if (j <= MidRow) {
                    d = {((c - r) * (MidRow - j) + (c + r) * j) / MidRow, 1};
                } else if (j <= MidRow + h) {
                    const int u = j - MidRow;
                    d = {((h - u) * (c + r) + u * c) / h, double((h - u) - u) / h};
                } else {
                    // Spread over the rows that are really left, so the last one reaches the inner corner.
                    const int u = j - MidRow - h;
                    d = {((down - u) * c + u * (c - r)) / down, double(u - (down - u)) / down};
                }
            }
            CS.CP[i][j] = host.ShapeD2ToD3(d, CS.DP[i][j]);
        }
    }
}

// Ball, Cap, Cone and Bevel of a sphere, plane or cylinder, per linked meridian from its rim radius.
void Profiles(TCS& CS, int32_t SType, ShapeHost& host, int side) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    const int above = J - CapRows - 1;  // intervals from the bottom rim to the top pole
    if (SType < 0 || SType > 3 || CapRows < 1 || above < 1) return;
    std::vector<std::pair<int, TDbl2D>> rows;
    for (int i = 0; i < I; ++i) {
        if (!host.ShapeLinked(i)) continue;
        rows.clear();
        const double R = host.ShapeD3ToD2(CS.CP[i][CapRows])[0];
        if (SType == 3) {
            if (TopCapRow < 1 || TopCapRow + 1 >= J) continue;
            // Each rim point goes to the 45-degree point of the quarter circle rounding its corner.
            const double k = kSqrt2 - 1;
            TDbl2D A = host.ShapeD3ToD2(CS.CP[i][TopCapRow - 1]);
            TDbl2D B = host.ShapeD3ToD2(CS.CP[i][TopCapRow + 1]);
            rows.push_back({TopCapRow, {(k * B[0] + A[0]) / kSqrt2, (k * A[1] + B[1]) / kSqrt2}});
            A = host.ShapeD3ToD2(CS.CP[i][CapRows - 1]);
            B = host.ShapeD3ToD2(CS.CP[i][CapRows + 1]);
            rows.push_back({CapRows, {(k * A[0] + B[0]) / kSqrt2, (k * B[1] + A[1]) / kSqrt2}});
        } else {
            for (int j = 0; j < J; ++j) {
                TDbl2D d;
                if (SType == 0) {
                    const double f = kPi * j / (J - 1);
                    d = {R * std::sin(f), R * std::cos(f)};
                } else if (j <= CapRows) {
                    d = {j * R / CapRows, SType == 1 ? 0.0 : 1.0};
                } else if (SType == 1) {
                    const double f = (double(j - CapRows) / above + 1) * kPi / 2;
                    d = {R * std::sin(f), R * std::cos(f)};
                } else {
                    const double t = double(J - 1 - j) / above;
                    d = {R * t, 2 * t - 1};
                }
                rows.push_back({j, d});
            }
        }
        for (const auto& [j, d] : rows)
            if (!(side >= 0 && CS.RP[side][j]) && !CS.RP[i][j]) CS.CP[i][j] = host.ShapeD2ToD3(d, CS.DP[i][j]);
    }
}

}  // namespace

std::array<int32_t, 8> PolySides(int32_t points, int32_t k) {
    std::array<int32_t, 8> sides{};
    if (k < 3 || k > 8 || points < 2) return sides;
    const int L = std::clamp(Round(std::log2(double(points))), 2, 8);
    const int n = points - 1, table = 1 << L;
    // Corner positions of the table scaled to the real intervals; unchanged when there are 2^L of them.
    int cumulative = 0, previous = 0;
    for (int s = 0; s < k; ++s) {
        cumulative += PolySideTable[L][k][s];
        const int corner = Round(double(n) * cumulative / table);
        sides[s] = corner - previous;
        previous = corner;
    }
    return sides;
}

void ShapeI(TCS& CS, int32_t columns, bool isAll, ShapeHost& host) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    if (!ValidColumns(columns) || I < 2) return;
    if (CS.Count == 0) isAll = true;
    const int side = host.ShapeSide();
    const bool sideInGrid = side >= 0 && side < I;
    const std::array<int32_t, 8> sides = PolySides(I, columns);
    for (int j = 0; j < J; ++j) {
        if (!isAll && !(sideInGrid && CS.SP[side][j])) continue;
        const double r = Radius(CS.CP[0][j]);
        const double z = CS.CP[0][j][2];
        if (columns == 0) {
            for (int i = 0; i < I - 1; ++i) {
                if (CS.RP[i][j]) continue;
                const double a = 2 * kPi * i / (I - 1);
                CS.CP[i][j] = {r * std::cos(a), r * std::sin(a), z};
            }
        } else {
            int i = 0;
            for (int s = 0; s < columns; ++s) {
                const double a0 = 2 * kPi * s / columns, a1 = 2 * kPi * (s + 1) / columns;
                const TDbl2D A{r * std::cos(a0), r * std::sin(a0)}, B{r * std::cos(a1), r * std::sin(a1)};
                for (int t = 0; t < sides[s]; ++t, ++i) {
                    if (CS.RP[i][j]) continue;
                    const TDbl2D p = OnSide(A, B, t, sides[s]);
                    CS.CP[i][j] = {p[0], p[1], z};
                }
            }
        }
        CS.CP[I - 1][j] = CS.CP[0][j];
    }
    host.ShapeEditAfter(CS);
}

void ShapeITorus(TCS& CS, int32_t columns, ShapeHost& host) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    if (!ValidColumns(columns) || I < 2 || J < 2 || MidRow < 0 || MidRow >= J) return;
    const TDbl3D& M = CS.CP[0][MidRow];  // the outer equator
    const TDbl3D& Z = CS.CP[0][0];       // the inner equator
    const TDbl3D diff{M[0] - Z[0], M[1] - Z[1], M[2] - Z[2]};
    const TDbl3D mid{(M[0] + Z[0]) / 2, (M[1] + Z[1]) / 2, (M[2] + Z[2]) / 2};
    const double r = Dbl3DAbsolute(diff) / 2, R = Dbl3DAbsolute(mid);
    const std::array<int32_t, 8> sides = PolySides(J, columns);
    for (int i = 0; i < I; ++i) {
        const double phi = 2 * kPi * i / (I - 1);
        const double cp = std::cos(phi), sp = std::sin(phi);
        if (columns == 0) {
            for (int j = 0; j < J; ++j) {
                if (CS.RP[i][j]) continue;
                const double t = 2 * kPi * j / (J - 1);
                const double rho = R - r * std::cos(t);
                CS.CP[i][j] = {rho * cp, rho * sp, -r * std::sin(t)};
            }
        } else {
            int j = 0;
            for (int s = 0; s < columns; ++s) {
                const double t0 = 2 * kPi * s / columns, t1 = 2 * kPi * (s + 1) / columns;
                const TDbl2D A{R - r * std::cos(t0), -r * std::sin(t0)}, B{R - r * std::cos(t1), -r * std::sin(t1)};
                for (int t = 0; t < sides[s]; ++t, ++j) {
                    if (CS.RP[i][j]) continue;
                    const TDbl2D p = OnSide(A, B, t, sides[s]);
                    CS.CP[i][j] = {p[0] * cp, p[0] * sp, p[1]};
                }
            }
        }
    }
    if (columns != 0)
        for (int i = 0; i < I; ++i) CS.CP[i][J - 1] = CS.CP[i][0];
    host.ShapeEditAfter(CS);
}

void ShapeJ(TCS& CS, int32_t SType, ShapeHost& host) {
    int side = host.ShapeSide();
    if (side < 0 || side >= CS.CPMaxI) side = -1;  // no current meridian in the grid: none protects a row
    if (CS.ScType == SCTYPE_TORUS) {
        TorusProfiles(CS, SType, host, side);
    } else if (SType == 4) {
        CSFillPillar(CS);
    } else if (SType == 5) {
        // Bring the cushion's reference column onto the current meridian, unless nothing was shaped.
        if (ShpereCushion(CS, side)) CSOffset(CS, side, 0);
    } else {
        Profiles(CS, SType, host, side);
    }
    host.ShapeEditAfter(CS);
}

void CSFillPillar(TCS& CS) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    if (I < 2 || J < 2 || CapRows < 1 || TopCapRow >= J || TopCapRow < CapRows) return;
    // Poles at the ends of the range; the corners are written whether locked or not.
    for (int i = 0; i < I; ++i) {
        if (!CS.RP[i][0]) CS.CP[i][0] = {0, 0, kCoordMin};
        if (!CS.RP[i][J - 1]) CS.CP[i][J - 1] = {0, 0, kCoordMax};
    }
    // The square's four corners at the limits of the range, its sides spread over the real column intervals.
    const int n = I - 1;
    std::array<int, 5> corner{};
    for (int e = 0; e <= 4; ++e) corner[e] = e * n / 4;
    const double cx[5] = {kCoordMax, kCoordMin, kCoordMin, kCoordMax, kCoordMax};
    const double cy[5] = {kCoordMax, kCoordMax, kCoordMin, kCoordMin, kCoordMax};
    for (const auto& [row, z] : {std::pair{TopCapRow, CS.CP[0][J - 1][2]}, std::pair{CapRows, CS.CP[0][0][2]}}) {
        for (int e = 0; e <= 4; ++e) CS.CP[corner[e]][row] = {cx[e], cy[e], z};
        for (int e = 0; e < 4; ++e) {
            const int len = corner[e + 1] - corner[e];
            for (int m = 1; m < len; ++m) {
                const int i = corner[e] + m;
                if (!CS.RP[i][row]) CS.CP[i][row] = Mix(CS.CP[corner[e]][row], CS.CP[corner[e + 1]][row], m, len);
            }
        }
    }
    // Flat caps between the poles and the rims (locked points kept); straight walls between the rims (locked
    // points moved all the same).
    for (int i = 0; i < I; ++i) {
        for (int m = 1; m < CapRows; ++m) {
            if (!CS.RP[i][m]) CS.CP[i][m] = Mix(CS.CP[i][0], CS.CP[i][CapRows], m, CapRows);
            if (!CS.RP[i][J - 1 - m]) CS.CP[i][J - 1 - m] = Mix(CS.CP[i][J - 1], CS.CP[i][TopCapRow], m, CapRows);
        }
        const int h = TopCapRow - CapRows;
        for (int j = CapRows + 1; j < TopCapRow; ++j)
            CS.CP[i][j] = Mix(CS.CP[i][CapRows], CS.CP[i][TopCapRow], j - CapRows, h);
    }
}

void FFX2(double& A, double& B, double x1, double z1, double x2, double z2) {
    const double D = x2 * x2 - x1 * x1;
    if (std::fabs(D) <= 1E-12) {
        A = 0;
        B = z1;
    } else {
        A = (z2 - z1) / D;
        B = (x2 * x2 * z1 - x1 * x1 * z2) / D;
    }
}

bool ShpereCushion(TCS& CS, int32_t i0) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    if (J - 1 < 8 || I < 2 || i0 < 0 || i0 >= I || MidRow < 4 || MidRow >= J - 1) return false;
    // The reference profile, read before any column (its own included) is rebuilt.
    std::vector<double> rho(J), z(J);
    for (int j = 0; j < J; ++j) {
        rho[j] = Radius(CS.CP[i0][j]);
        z[j] = CS.CP[i0][j][2];
    }
    const int q4 = MidRow / 4, q2 = MidRow / 2;
    const auto phiOf = [&](int i) { return 2 * kPi * i / (I - 1); };

    // A flat fin in the x-z plane from the pole (row `pole`) over q2 rows, row pole + step * m at radius m r0 / q2.
    const auto seam = [&](int pole, int step, int jq2, int jq4) {
        double A, B;
        FFX2(A, B, rho[jq2], z[jq2], rho[jq4], z[jq4]);
        const double r0 = rho[jq2];
        for (int i = 0; i < I; ++i) {
            CS.CP[i][pole] = {0, 0, B};
            const double c = std::cos(phiOf(i));
            for (int m = 1; m <= q2; ++m) {
                const double x = m * r0 / q2 * c;
                CS.CP[i][pole + step * m] = {x, 0, A * x * x + B};
            }
        }
        return B;
    };
    // The body row j, k rows from its pole: the profile's radius and height at phi = 0 and pi, the height w across
    // the pillow at phi = 90 degrees, a width in y of sin u.
    const auto body = [&](int j, int k, double B) {
        const double u = kPi * (k - q2) / (2 * (MidRow - q2));
        const double w = B * std::cos(u);
        const double c1 = (z[j] + w) / 2, c2 = z[j] - c1;
        for (int i = 0; i < I; ++i) {
            const double phi = phiOf(i);
            CS.CP[i][j] = {rho[j] * std::cos(phi), std::sin(u) * std::sin(phi), c1 + c2 * std::cos(2 * phi)};
        }
    };

    const double lowerB = seam(0, 1, q2, q4);
    for (int j = q2 + 1; j <= MidRow; ++j) body(j, j, lowerB);
    const double upperB = seam(J - 1, -1, J - 1 - q2, J - 1 - q4);
    // Down to the row above MidRow, so that an odd row count leaves no row of the old shape in the middle.
    for (int k = q2 + 1; k <= J - 2 - MidRow; ++k) body(J - 1 - k, k, upperB);
    return true;
}

}  // namespace vortel
