#include "engine/grid_setup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/settings_values.h"
#include "engine/texture_pictures.h"

namespace vortel {

int32_t MidRow = 0;
int32_t CapRows = 0;
int32_t TopCapRow = 0;
int32_t DivStep = 0;
int32_t TxW = 0;
int32_t TxH = 0;

namespace {

constexpr double kSphereRadius = 0.75;
constexpr double kTorusRing = 0.6;
constexpr double kTorusTube = 0.3;

// Rows of each end cap of the start sphere for a grid of J rows.
int32_t CapRowsFor(int32_t J) { return std::max(std::min((J - 1) / 2 - 2, 8), 1); }

bool GridValid(const TCS& CS) { return CSSizeValid(CS.CPMaxI, CS.CPMaxJ); }

bool TypeValid(TScType type) { return type <= SCTYPE_CYLINDER; }

// Span of the plane and of a maximised axis: with the symmetry setting the top stays at 127/128, so that 0 is the
// centre of the range.
double FullSpan() { return MaximizeWithSymmetry ? 1.984375 : 1.9921875; }

void CopyPoint(TCS& CS, int32_t toI, int32_t toJ, int32_t fromI, int32_t fromJ) {
    CS.SP[toI][toJ] = CS.SP[fromI][fromJ];
    CS.RP[toI][toJ] = CS.RP[fromI][fromJ];
    CS.CP[toI][toJ] = CS.CP[fromI][fromJ];
    CS.GP[toI][toJ] = CS.GP[fromI][fromJ];
}

void SphereStart(TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const double r = kSphereRadius;
    // The grid's own cap rows, not those of the size ARSet saw last: a stale value could make the wall's
    // divisor 0 or negative.
    const int32_t caps = CapRowsFor(J);
    for (int32_t i = 0; i <= I - 2; ++i) {
        const double theta = 2 * std::numbers::pi * i / (I - 1);
        for (int32_t j = 0; j < J; ++j) {
            double rho, z;
            if (j < caps) {
                rho = j * r / caps;
                z = -r;
            } else if (j <= J - 1 - caps) {
                rho = r;
                z = static_cast<double>(j - caps) / (J - 1 - 2 * caps) * 2 * r - r;
            } else {
                rho = (J - 1 - j) * r / caps;
                z = r;
            }
            CS.CP[i][j] = TDbl3D{DblZero(std::cos(theta) * rho), DblZero(std::sin(theta) * rho), z};
        }
    }
}

void TorusStart(TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    for (int32_t i = 0; i < I; ++i) {
        const double theta = 2 * std::numbers::pi * i / (I - 1);
        for (int32_t j = 0; j < J; ++j) {
            const double phi = 2 * std::numbers::pi * j / (J - 1);
            const double rho = kTorusRing - kTorusTube * std::cos(phi);
            CS.CP[i][j] = TDbl3D{DblZero(std::cos(theta) * rho), DblZero(std::sin(theta) * rho),
                                 DblZero(-kTorusTube * std::sin(phi))};
        }
    }
}

void PlaneStart(TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const double span = FullSpan();
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j)
            CS.CP[i][j] = TDbl3D{static_cast<double>(i) / (I - 1) * span + kCoordMin, 0,
                                 static_cast<double>(j) / (J - 1) * span + kCoordMin};
}

void CylinderStart(TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const double r = kSphereRadius;
    for (int32_t j = 0; j < J; ++j) {
        const double z = static_cast<double>(j) / (J - 1) * 2 * r - r;
        for (int32_t i = 0; i <= I - 2; ++i) {
            const double theta = 2 * std::numbers::pi * i / (I - 1);
            CS.CP[i][j] = TDbl3D{DblZero(std::cos(theta) * r), DblZero(std::sin(theta) * r), z};
        }
        CS.CP[I - 1][j] = CS.CP[0][j];
    }
}

// The seam, pole and row tests of the type detection over a sub-grid (first and last column, first and last row).
TScType DetectType(const TCS& CS, int32_t i0, int32_t j0, int32_t n, int32_t m) {
    const int32_t iLast = i0 + n - 1, jLast = j0 + m - 1;
    bool seam = true;
    for (int32_t j = j0; j <= jLast && seam; ++j) seam = CS.CP[i0][j] == CS.CP[iLast][j];
    if (!seam) return SCTYPE_PLANE;
    bool poles = true;
    for (int32_t i = i0 + 1; i <= iLast && poles; ++i)
        poles = CS.CP[i][j0] == CS.CP[i0][j0] && CS.CP[i][jLast] == CS.CP[i0][jLast];
    if (poles) return SCTYPE_SPHERE;
    bool rows = true;
    for (int32_t i = i0; i <= iLast && rows; ++i) rows = CS.CP[i][j0] == CS.CP[i][jLast];
    return rows ? SCTYPE_TORUS : SCTYPE_CYLINDER;
}

// Smallest and largest value of axis k over the grid.
void AxisRange(const TCS& CS, int k, double& lo, double& hi) {
    lo = hi = CS.CP[0][0][k];
    for (int32_t i = 0; i < CS.CPMaxI; ++i)
        for (int32_t j = 0; j < CS.CPMaxJ; ++j) {
            const double v = CS.CP[i][j][k];
            if (v > hi) hi = v;
            if (v < lo) lo = v;
        }
}

}  // namespace

bool CSSizeValid(int32_t columns, int32_t rows) {
    return columns >= kGridMinPoints && columns <= kGridMaxPoints && rows >= kGridMinPoints && rows <= kGridMaxPoints;
}

bool CSInit(TCS& CS, TScType type, int32_t columns, int32_t rows) {
    if (!CSSizeValid(columns, rows) || !TypeValid(type)) return false;
    CS.CPMaxI = columns;
    CS.CPMaxJ = rows;
    CS.ScType = type;
    ARSet(CS);
    CS.Count = 0;
    for (auto& column : CS.SP) column.fill(false);
    for (auto& column : CS.RP) column.fill(false);
    for (auto& column : CS.GP) column.fill(-1);
    CSCPInit(CS);
    CSMarge(CS, 0);
    return true;
}

void CSInit32(TCS& CS) {
    CS.CPMaxI = 33;
    CS.CPMaxJ = 33;
    CS.ScType = SCTYPE_SPHERE;
    ARSet(CS);
    CSCPInit(CS);
    // The seam and pole copies would otherwise keep the points of the previous sculpt.
    CSMarge(CS, 0);
}

bool ARSet(const TCS& CS) {
    if (!GridValid(CS)) return false;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    MidRow = (J - 1) / 2;
    CapRows = CapRowsFor(J);
    TopCapRow = (J - 1) - CapRows;
    DivStep = DividedHorizontal ? 1024 / (I - 1) : 1024 / (J - 1);
    TxW = (I - 1) * 16;
    TxH = (J - 1) * 16;
    TxBaseBmp.SetSize(TxW, TxH);
    TxBmp.SetSize(TxW, TxH);
    TxCtrlPBmp.SetSize(TxW, TxH);
    return true;
}

void CSCPInit(TCS& CS) {
    if (!GridValid(CS)) return;
    switch (CS.ScType) {
    case SCTYPE_SPHERE: SphereStart(CS); break;
    case SCTYPE_TORUS: TorusStart(CS); break;
    case SCTYPE_PLANE: PlaneStart(CS); break;
    case SCTYPE_CYLINDER: CylinderStart(CS); break;
    }
}

void CSMarge(TCS& CS, int32_t column) {
    if (!GridValid(CS) || column < 0 || column >= CS.CPMaxI) return;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    if (CS.ScType == SCTYPE_SPHERE) {
        for (int32_t i = 0; i < I; ++i) {
            CopyPoint(CS, i, 0, column, 0);
            CopyPoint(CS, i, J - 1, column, J - 1);
        }
    } else if (CS.ScType == SCTYPE_TORUS) {
        for (int32_t i = 0; i < I; ++i) CopyPoint(CS, i, J - 1, i, 0);
    }
    if (CS.ScType == SCTYPE_SPHERE || CS.ScType == SCTYPE_TORUS || CS.ScType == SCTYPE_CYLINDER)
        for (int32_t j = 0; j < J; ++j) CopyPoint(CS, I - 1, j, 0, j);
}

TScType FSCType(const TCS& CS, int32_t hint) {
    if (hint >= 0 && hint <= 3) return static_cast<TScType>(hint);
    if (!GridValid(CS)) return CS.ScType;
    return DetectType(CS, 0, 0, CS.CPMaxI, CS.CPMaxJ);
}

std::string FCPType(const TCS& CS, int32_t firstColumn, int32_t firstRow, int32_t columnCount, int32_t rowCount) {
    // A sub-grid outside the grid has no seam to find.
    const bool inside = GridValid(CS) && firstColumn >= 0 && firstRow >= 0 && columnCount >= 1 && rowCount >= 1 &&
                        columnCount <= CS.CPMaxI - firstColumn && rowCount <= CS.CPMaxJ - firstRow;
    const TScType type = inside ? DetectType(CS, firstColumn, firstRow, columnCount, rowCount) : SCTYPE_PLANE;
    switch (type) {
    case SCTYPE_SPHERE: return "SPHERE";
    case SCTYPE_TORUS: return "TORUS";
    case SCTYPE_CYLINDER: return "CYLINDER";
    default: return "PLANE";
    }
}

void CSMaximize(TCS& CS) {
    if (!GridValid(CS)) return;
    const double span = FullSpan();
    for (int k = 0; k < 3; ++k) {
        double lo, hi;
        AxisRange(CS, k, lo, hi);
        // For extremes near the largest double the width or its product with the span would overflow: halve and
        // divide first there (it changes nothing for the grids in use).
        const bool wide = !std::isfinite((hi - lo) * span);
        for (int32_t i = 0; i < CS.CPMaxI; ++i)
            for (int32_t j = 0; j < CS.CPMaxJ; ++j) {
                double& v = CS.CP[i][j][k];
                if (hi == lo)
                    v = 0.0;
                else if (wide)
                    v = (v * 0.5 - lo * 0.5) / (hi * 0.5 - lo * 0.5) * span + kCoordMin;
                else
                    v = (v - lo) * span / (hi - lo) + kCoordMin;
            }
    }
}

bool CSWithinRange(const TCS& CS) {
    if (!GridValid(CS)) return true;
    for (int32_t i = 0; i < CS.CPMaxI; ++i)
        for (int32_t j = 0; j < CS.CPMaxJ; ++j)
            for (double v : CS.CP[i][j])
                if (!(v >= kCoordMin && v <= kCoordMax)) return false;
    return true;
}

void CSOptimize(TCS& CS) {
    if (!GridValid(CS)) return;
    const double f = MaximizeWithSymmetry ? 0.9921875 : 1.0;
    for (int k = 0; k < 3; ++k) {
        double lo, hi;
        AxisRange(CS, k, lo, hi);
        lo *= f;
        hi *= f;
        double a = lo < kCoordMin ? kCoordMin / lo : 1.0;
        const double b = hi > kCoordMax ? kCoordMax / hi : 1.0;
        a = std::min(a, b);
        const double factor = a < 1 ? a * f : f;
        // The factor brings an extreme onto its bound only up to rounding (7 * factor is 1 + 2^-52): what passes a
        // bound by that is the bound, so that the result lies within the range.
        for (int32_t i = 0; i < CS.CPMaxI; ++i)
            for (int32_t j = 0; j < CS.CPMaxJ; ++j) {
                double& v = CS.CP[i][j][k];
                v *= factor;
                if (a < 1) v = std::clamp(v, kCoordMin, kCoordMax);
            }
    }
}

}  // namespace vortel
