#include "engine/subdivision.h"

#include <algorithm>

#include "engine/grid_fold.h"
#include "engine/selection.h"
#include "engine/settings_values.h"

namespace vortel {

namespace {

// Folding of the four directions. Columns are closed on every type but the plane, rows only on the torus; a get
// clamps an open direction to its border, a set refuses it with -1.
int GetColumn(const TCS& CS, int i) {
    return CS.ScType == SCTYPE_PLANE ? std::clamp(i, 0, CS.CPMaxI - 1) : WrapIndex(i, CS.CPMaxI - 1);
}

int GetRow(const TCS& CS, int j) {
    return CS.ScType == SCTYPE_TORUS ? WrapIndex(j, CS.CPMaxJ - 1) : std::clamp(j, 0, CS.CPMaxJ - 1);
}

int SetColumn(const TCS& CS, int i) {
    if (CS.ScType != SCTYPE_PLANE) return WrapIndex(i, CS.CPMaxI - 1);
    return i < 0 || i >= CS.CPMaxI ? -1 : i;
}

int SetRow(const TCS& CS, int j) {
    if (CS.ScType == SCTYPE_TORUS) return WrapIndex(j, CS.CPMaxJ - 1);
    return j < 0 || j >= CS.CPMaxJ ? -1 : j;
}

bool GridUsable(const TCS& CS) {
    return CS.CPMaxI >= 2 && CS.CPMaxI <= kGridCapacity && CS.CPMaxJ >= 2 && CS.CPMaxJ <= kGridCapacity;
}

// ((L - k) a + k b) / L per coordinate.
TDbl3D Lerp(const TDbl3D& a, const TDbl3D& b, int k, int L) {
    TDbl3D r;
    for (int c = 0; c < 3; ++c) r[c] = ((L - k) * a[c] + k * b[c]) / L;
    return r;
}

// The corners of one coarse cell and which of them moved since the last backup.
struct Cell {
    int i0, i1, j0, j1;
    bool m00, m01, m10, m11;
    Cell(const TCS& CS, int ci, int cj, int L)
        : i0(ci * L), i1(ci * L + L), j0(cj * L), j1(cj * L + L), m00(CSisMove(CS, i0, j0)),
          m01(CSisMove(CS, i0, j1)), m10(CSisMove(CS, i1, j0)), m11(CSisMove(CS, i1, j1)) {}
    bool Moved() const { return m00 || m01 || m10 || m11; }
};

// Runs fn(cell) for every whole cell with a moved corner, rows of cells outer; a trailing part cell is left alone.
template <typename Fn>
void ForMovedCells(const TCS& CS, int L, Fn fn) {
    const int cellsI = (CS.CPMaxI - 1) / L, cellsJ = (CS.CPMaxJ - 1) / L;
    for (int cj = 0; cj < cellsJ; ++cj)
        for (int ci = 0; ci < cellsI; ++ci) {
            const Cell cell(CS, ci, cj, L);
            if (cell.Moved()) fn(cell);
        }
}

// A point the linear and parent rebuilds may write: on a crNone column and not locked.
bool Free(const TCS& CS, int i, int j) {
    return CrI[i] == crNone && !CS.RP[i][j];
}

// The four edges of a cell, each only when one of its two corners moved: the left and right edges on crNone columns,
// the bottom and top edges point by point on crNone columns; locked points stay. An in-between point k steps from
// an edge's first corner a towards its second corner b becomes value(a, b, k).
template <typename Value>
void RebuildEdges(TCS& CS, const Cell& c, int L, Value value) {
    auto& P = CS.CP;
    if (CrI[c.i0] == crNone && (c.m00 || c.m01))
        for (int k = 1; k < L; ++k)
            if (!CS.RP[c.i0][c.j0 + k]) P[c.i0][c.j0 + k] = value(P[c.i0][c.j0], P[c.i0][c.j1], k);
    if (CrI[c.i1] == crNone && (c.m10 || c.m11))
        for (int k = 1; k < L; ++k)
            if (!CS.RP[c.i1][c.j0 + k]) P[c.i1][c.j0 + k] = value(P[c.i1][c.j0], P[c.i1][c.j1], k);
    if (c.m00 || c.m10)
        for (int k = 1; k < L; ++k)
            if (Free(CS, c.i0 + k, c.j0)) P[c.i0 + k][c.j0] = value(P[c.i0][c.j0], P[c.i1][c.j0], k);
    if (c.m01 || c.m11)
        for (int k = 1; k < L; ++k)
            if (Free(CS, c.i0 + k, c.j1)) P[c.i0 + k][c.j1] = value(P[c.i0][c.j1], P[c.i1][c.j1], k);
}

}  // namespace

void GlorinModH(TCS& CS) {
    if (EditLevel <= 1) return;
    switch (RearrangeType) {
    case 1: GlorinModLinerH(CS); break;
    case 2: GlorinModParentH(CS); break;
    case 3: GLORINModSubDiv(CS); break;
    default: break;
    }
}

void GlorinModLinerH(TCS& CS) {
    const int L = EditLevel;
    if (L < 2 || !GridUsable(CS)) return;
    auto& P = CS.CP;
    ForMovedCells(CS, L, [&](const Cell& c) {
        RebuildEdges(CS, c, L, [L](const TDbl3D& a, const TDbl3D& b, int k) { return Lerp(a, b, k, L); });
        // Inside: the mean of the interpolations along the row and along the column, edge columns included.
        for (int k = 0; k <= L; ++k) {
            const int i = c.i0 + k;
            for (int m = 1; m < L; ++m) {
                const int j = c.j0 + m;
                if (!Free(CS, i, j)) continue;
                const TDbl3D across = Lerp(P[c.i0][j], P[c.i1][j], k, L);
                const TDbl3D along = Lerp(P[i][c.j0], P[i][c.j1], m, L);
                for (int d = 0; d < 3; ++d) P[i][j][d] = (across[d] + along[d]) / 2;
            }
        }
    });
}

void GlorinModParentH(TCS& CS) {
    const int L = EditLevel;
    if (L < 2 || !GridUsable(CS)) return;
    auto& P = CS.CP;
    ForMovedCells(CS, L, [&](const Cell& c) {
        RebuildEdges(CS, c, L, [](const TDbl3D& a, const TDbl3D&, int) { return a; });
        // Inside: each row of the block copies the left edge's point of that row.
        for (int k = 0; k < L; ++k)
            for (int m = 1; m < L; ++m)
                if (Free(CS, c.i0 + k, c.j0 + m)) P[c.i0 + k][c.j0 + m] = P[c.i0][c.j0 + m];
    });
}

void GLORINModSubDiv(TCS& CS) {
    const int L = EditLevel;
    if ((L != 2 && L != 4) || !GridUsable(CS)) return;
    CCSDBackup(CS);
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    // Every index a window reaches, folded once: from -L up to the last key index + L.
    constexpr int kMargin = 4;
    std::array<int, kGridCapacity + 2 * kMargin> getCol, getRow, setCol, setRow;
    for (int v = -kMargin; v < I + kMargin; ++v) {
        getCol[v + kMargin] = GetColumn(CS, v);
        setCol[v + kMargin] = SetColumn(CS, v);
    }
    for (int v = -kMargin; v < J + kMargin; ++v) {
        getRow[v + kMargin] = GetRow(CS, v);
        setRow[v + kMargin] = SetRow(CS, v);
    }
    TCCSD3 N;
    TCCSD7 M;
    // Column outer, row inner: overlapping windows at level 4 keep the value of the later one.
    for (int ci = 0; ci <= (I - 1) / L; ++ci) {
        const int ki = ci * L + kMargin;
        for (int cj = 0; cj <= (J - 1) / L; ++cj) {
            const int kj = cj * L + kMargin;
            if (!CS.SP[ki - kMargin][kj - kMargin]) continue;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) N[a][b] = CPWork[getCol[ki + (a - 1) * L]][getRow[kj + (b - 1) * L]];
            if (L == 2)
                CatmullClarkSubDiv2(N, M);
            else
                CatmullClarkSubDiv4(N, M);
            for (int a = 1 - L; a < L; ++a) {
                const int ti = setCol[ki + a];
                if (ti < 0) continue;
                for (int b = 1 - L; b < L; ++b) {
                    const int tj = setRow[kj + b];
                    if (tj < 0 || CS.RP[ti][tj]) continue;
                    CS.CP[ti][tj] = M[a + 3][b + 3];
                }
            }
        }
    }
}

void CatmullClarkSubDiv(const TCCSD3& N, TCCSD3& R) {
    for (int c = 0; c < 3; ++c) {
        const double P = N[1][1][c];
        const double f00 = (N[0][0][c] + N[0][1][c] + N[1][0][c] + P) / 4;
        const double f02 = (N[0][1][c] + N[0][2][c] + P + N[1][2][c]) / 4;
        const double f20 = (N[1][0][c] + P + N[2][0][c] + N[2][1][c]) / 4;
        const double f22 = (P + N[1][2][c] + N[2][1][c] + N[2][2][c]) / 4;
        R[0][0][c] = f00;
        R[0][2][c] = f02;
        R[2][0][c] = f20;
        R[2][2][c] = f22;
        R[1][0][c] = (N[1][0][c] + P + f00 + f20) / 4;
        R[0][1][c] = (N[0][1][c] + P + f00 + f02) / 4;
        R[2][1][c] = (N[2][1][c] + P + f20 + f22) / 4;
        R[1][2][c] = (N[1][2][c] + P + f02 + f22) / 4;
        const double F = (f00 + f02 + f20 + f22) / 4;
        const double E = (N[1][0][c] + N[0][1][c] + N[2][1][c] + N[1][2][c] + 4 * P) / 8;
        R[1][1][c] = F / 4 + E / 2 + P / 4;
    }
}

void CatmullClarkSubDiv2(const TCCSD3& N, TCCSD7& M) {
    TCCSD3 R;
    CatmullClarkSubDiv(N, R);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) M[2 + a][2 + b] = R[a][b];
}

void CatmullClarkSubDiv4(const TCCSD3& N, TCCSD7& M) {
    std::array<std::array<TDbl3D, 5>, 5> G;
    auto mid = [&G](int a, int b, int pa, int pb, int qa, int qb) {
        for (int c = 0; c < 3; ++c) G[a][b][c] = (G[pa][pb][c] + G[qa][qb][c]) / 2;
    };
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) G[2 * a][2 * b] = N[a][b];
    // Border places: between the two key points beside them.
    mid(1, 0, 0, 0, 2, 0);
    mid(3, 0, 2, 0, 4, 0);
    mid(1, 4, 0, 4, 2, 4);
    mid(3, 4, 2, 4, 4, 4);
    mid(0, 1, 0, 0, 0, 2);
    mid(0, 3, 0, 2, 0, 4);
    mid(4, 1, 4, 0, 4, 2);
    mid(4, 3, 4, 2, 4, 4);
    // Inner places: between the centre and the key point straight beyond, diagonals included.
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            if (a != 2 || b != 2) mid(a, b, 2, 2, 2 * a - 2, 2 * b - 2);
    TCCSD3 W, R;
    for (int p = -1; p <= 1; ++p)
        for (int q = -1; q <= 1; ++q) {
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) W[a][b] = G[1 + p + a][1 + q + b];
            CatmullClarkSubDiv(W, R);
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) M[2 + 2 * p + a][2 + 2 * q + b] = R[a][b];
        }
}

void CCSDBackup(const TCS& CS) {
    for (int i = 0; i < CS.CPMaxI; ++i) std::copy_n(CS.CP[i].begin(), CS.CPMaxJ, CPWork[i].begin());
}

void CCSDDPGet(const TCS& CS, int i, int j, TDbl3D& P) {
    P = CPWork[GetColumn(CS, i)][GetRow(CS, j)];
}

void CCSDSet(const TCS& CS, int& i, int& j) {
    i = SetColumn(CS, i);
    j = SetRow(CS, j);
}

}  // namespace vortel
