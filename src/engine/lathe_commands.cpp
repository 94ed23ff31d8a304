// The lathe pane's commands on the profile of the current meridian: Smooth, Magnet, Twist, Equal Intervals and
// Equal Distance with their enabling tests, the Shape menu, and the stepping and linking of meridians. Each edit ends in the edit
// pipeline, which carries the change over to the linked meridians (Twist turns every meridian itself).

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/lathe_geometry.h"
#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/smoothing.h"
#include "engine/texture_overlay.h"

namespace vortel {

namespace {

// Point k of m equal steps from A to B (k = 0 gives A, k = m gives B); m must not be 0. For A =
// (0, 0), B = (4, 8), k = 1, m = 4 the result is (1, 2).
TDbl2D Lerp(const TDbl2D& A, const TDbl2D& B, int k, int m) {
    return TDbl2D{((m - k) * A[0] + k * B[0]) / m, ((m - k) * A[1] + k * B[1]) / m};
}

}  // namespace

// ---- Smooth, Magnet, Twist ----

bool TScVORTEL::EditSmooth(TCS& CS, int FIRType) {
    const int side = Side(CS);
    CSBackup(CS);
    // The loop below copies DP back into every other meridian, so CSBackup has to run before CSFIR
    // changes CP.
    CSFIR(CS, FIRType);
    // Only the current meridian keeps the smoothing; the linked ones follow it in the pipeline.
    for (int i = 0; i < CS.CPMaxI; ++i)
        if (i != side)
            for (int j = 0; j < CS.CPMaxJ; ++j) CS.CP[i][j] = CS.DP[i][j];
    CSEditAfter(CS, true);
    return true;
}

bool TScVORTEL::EditMagnet(TCS& CS) {
    const int side = Side(CS);
    const TDbl2D c = CS.R0.rp;
    // Only selected, unlocked rows of the current meridian move onto R0.rp; locked rows keep their
    // profile point.
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (CS.SP[side][j] && !CS.RP[side][j]) ProfileSet(CS, j, c);
    CSEditAfter(CS, true);
    return true;
}

bool TScVORTEL::EditTwist(TCS& CS, int degTag) {
    const int side = Side(CS);
    const double a = degTag * TwistDegreeF;
    switch (CS.ScType) {
    case SCTYPE_SPHERE:
    case SCTYPE_CYLINDER: {
        int n, first, last;
        // With more than one selected row the twist spans the first to the last selected row;
        // otherwise it spans the whole meridian, rows 0 to J - 1.
        VortelSphereSESet(CS, side, n, first, last);
        if (n > 1)
            FlurmanteTwist(CS, first, last, a);
        else
            FlurmanteTwist(CS, 0, CS.CPMaxJ - 1, a);
        break;
    }
    // The torus twist takes the step count itself, not the angle a.
    case SCTYPE_TORUS: VortelTorusTwist(CS, degTag); break;
    // A plane cannot be twisted: it returns false and skips the pipeline.
    default: return false;
    }
    // The twist has turned every meridian itself: no propagation.
    CSEditAfter(CS, false);
    return true;
}

bool TScVORTEL::EditTwistCanV(TScType ScType) {
    return ScType == SCTYPE_SPHERE || ScType == SCTYPE_TORUS || ScType == SCTYPE_CYLINDER;
}

bool TScVORTEL::EditTwistCanE(TCS& CS) { return CS.ScType != SCTYPE_PLANE; }

// ---- Equal Intervals and Equal Distance ----

bool TScVORTEL::EditEQLineCan(TCS& CS) {
    const int side = Side(CS);
    const int n = EditCount(CS);
    // On a torus a selection of every row is enough; a part of the ring also needs more than 2
    // rows and a first and last row found by VortelTorusSESet.
    if (CS.ScType == SCTYPE_TORUS) {
        if (n == CS.CPMaxJ) return true;
        int first, last;
        return n > 2 && VortelTorusSESet(CS, side, first, last);
    }
    return n > 2;
}

bool TScVORTEL::EditEQDistCan(TCS& CS) { return EditEQLineCan(CS); }

bool TScVORTEL::EditEQLine(TCS& CS) {
    if (CS.ScType == SCTYPE_TORUS)
        VortelEQLineTorus(CS);
    else
        VortelEQLineSphere(CS);
    CSEditAfter(CS, true);
    return true;
}

bool TScVORTEL::EditEQDist(TCS& CS) {
    if (CS.ScType == SCTYPE_TORUS)
        VortelEQDistTorus(CS);
    else
        VortelEQDistSphere(CS);
    CSEditAfter(CS, true);
    return true;
}

void TScVORTEL::VortelEQLineSphere(TCS& CS) {
    const int side = Side(CS);
    int n, first, last;
    VortelSphereSESet(CS, side, n, first, last);
    // With two or fewer selected rows there is nothing between the ends to place.
    if (n <= 2) return;
    const TDbl2D A = D3ToD2(CS.CP[side][first]);
    const TDbl2D B = D3ToD2(CS.CP[side][last]);
    const int m = n - 1;
    int k = 0;
    // k counts selected rows only, so it runs 0 .. n - 1 with m = n - 1 steps. For n = 5, the rows
    // between the ends sit at 1/4, 2/4 and 3/4 of the way from A to B. Rows that are not selected
    // are skipped and never moved.
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CS.SP[side][j]) continue;
        // A locked row keeps its place but still takes its step.
        if (j != first && j != last && !CS.RP[side][j]) ProfileSet(CS, j, Lerp(A, B, k, m));
        ++k;
    }
}

void TScVORTEL::VortelEQLineTorus(TCS& CS) {
    const int side = Side(CS);
    const int last_row = CS.CPMaxJ - 1;
    const int n = EditCount(CS);
    if (n == CS.CPMaxJ) {
        // Every row selected: the ring is fitted to a circle instead of a line.
        VortelCircle(CS, side);
        CS.CP[side][last_row] = CS.CP[side][0];
        return;
    }
    int first, last;
    if (n <= 2 || !VortelTorusSESet(CS, side, first, last)) return;
    const int ring = CS.CPMaxJ - 1;  // distinct rows of the ring
    // Forward distance from first to last round the ring. For J = 9 (ring 8), first = 6 and last =
    // 2, (2 - 6) % 8 = -4, plus 8 gives m = 4, so rows 6, 7, 0 and 1 take k = 0 .. 3.
    const int m = ((last - first) % ring + ring) % ring;
    if (m == 0) return;
    const TDbl2D A = D3ToD2(CS.CP[side][first]);
    const TDbl2D B = D3ToD2(CS.CP[side][last]);
    int k = 0;
    // Every row on the way is set, selected or not; the last row is not written, and the first
    // takes A itself.
    for (int j = first; j != last; j = (j + 1) % ring) {
        if (!CS.RP[side][j]) ProfileSet(CS, j, Lerp(A, B, k, m));
        ++k;
    }
    // The last row is the seam copy of row 0 and must follow it.
    CS.CP[side][last_row] = CS.CP[side][0];
}

void TScVORTEL::VortelCircle(TCS& CS, int i) {
    const int J = CS.CPMaxJ;
    std::vector<TDbl2D> Q(J);
    for (int j = 0; j < J - 1; ++j) Q[j] = D3ToD2(CS.CP[i][j]);
    // CSCircle expects a closed list whose last entry repeats the first.
    Q[J - 1] = Q[0];
    CSCircle(Q);
    // Only rows 0 .. J - 2 are written here; the caller restores the seam row.
    for (int j = 0; j < J - 1; ++j)
        if (!CS.RP[i][j]) CS.CP[i][j] = D2ToD3(Q[j], CS.DP[i][j]);
}

void CSCircle(std::span<TDbl2D> P) {
    const int n = int(P.size());
    // Fewer than two entries are left unchanged.
    if (n < 2) return;
    const int distinct = n - 1;

    // Direction of travel: each corner votes by the turn of its next two points.
    int ccw = 0, cw = 0;
    for (int k = 0; k + 2 < n; ++k) {
        TDbl3D u{P[k + 1][0] - P[k][0], P[k + 1][1] - P[k][1], 0};
        TDbl3D v{P[k + 2][0] - P[k][0], P[k + 2][1] - P[k][1], 0};
        Dbl3DNormalize(u, u);
        Dbl3DNormalize(v, v);
        TDbl3D w;
        Dbl3DCross(u, v, w);
        // A zero turn (collinear points) counts as counter-clockwise, so a tie keeps s = 1.
        if (w[2] >= 0)
            ++ccw;
        else
            ++cw;
    }
    const double s = ccw >= cw ? 1 : -1;

    TDbl2D C{0, 0};
    for (int k = 0; k < distinct; ++k) {
        C[0] += P[k][0];
        C[1] += P[k][1];
    }
    C[0] /= distinct;
    C[1] /= distinct;
    double R = 0, far = -1;
    int kmax = 0;
    for (int k = 0; k < distinct; ++k) {
        const double r = std::hypot(P[k][0] - C[0], P[k][1] - C[1]);
        R += r;
        if (r > far) {
            far = r;
            kmax = k;
        }
    }
    R /= distinct;
    // A ring with no spread collapses every point, the closing one included, onto the centre.
    if (R == 0) {
        for (TDbl2D& p : P) p = C;
        return;
    }
    const double a0 = ArcTan3(P[kmax][1] - C[1], P[kmax][0] - C[0], 0);
    // The farthest point keeps its angle and the others follow at equal angles in the voted
    // direction. For distinct = 4 and kmax = 2, P[2] sits at a0, P[3] a quarter turn on, then P[0]
    // and P[1].
    for (int k = 0; k < distinct; ++k) {
        const double t = a0 + 2 * std::numbers::pi * s * k / distinct;
        P[(k + kmax) % distinct] = TDbl2D{C[0] + R * std::cos(t), C[1] + R * std::sin(t)};
    }
    P[n - 1] = P[0];
}

void TScVORTEL::VortelEQDistSphere(TCS& CS) {
    const int side = Side(CS);
    TPolyLine L;
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CS.SP[side][j]) continue;
        const TDbl2D p = D3ToD2(CS.CP[side][j]);
        // The polyline holds the selected rows' profile points in row order, so L.P[k] belongs to
        // the k-th selected row.
        L.P[L.Count++] = TDbl3D{p[0], p[1], 0};
    }
    // With two or fewer points the write-back below leaves them where they were.
    if (L.Count > 2) EqDistance(L);
    int k = 0;
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CS.SP[side][j]) continue;
        if (!CS.RP[side][j]) ProfileSet(CS, j, TDbl2D{L.P[k][0], L.P[k][1]});
        ++k;
    }
}

void TScVORTEL::VortelEQDistTorus(TCS& CS) {
    const int side = Side(CS);
    const int last_row = CS.CPMaxJ - 1;
    const int n = EditCount(CS);
    TPolyLine L;
    const auto add = [&](int j) {
        const TDbl2D p = D3ToD2(CS.CP[side][j]);
        L.P[L.Count++] = TDbl3D{p[0], p[1], 0};
    };
    if (n == CS.CPMaxJ) {
        // Once round the ring: the last row repeats the first, so the polyline ends where it starts.
        for (int j = 0; j < CS.CPMaxJ; ++j) add(j);
        EqDistance(L);
        // The polyline index equals the row here; rows 0 and J - 1 are the ring's seam and stay
        // put.
        for (int j = 1; j < last_row; ++j)
            if (!CS.RP[side][j]) ProfileSet(CS, j, TDbl2D{L.P[j][0], L.P[j][1]});
        return;
    }
    int first, last;
    if (n <= 2 || !VortelTorusSESet(CS, side, first, last)) return;
    const int ring = CS.CPMaxJ - 1;
    for (int j = first;; j = (j + 1) % ring) {
        add(j);
        if (j == last) break;
    }
    EqDistance(L);
    // k starts at 1 and the loop stops before last, so both end points keep their place.
    int k = 1;
    for (int j = (first + 1) % ring; j != last; j = (j + 1) % ring, ++k)
        if (!CS.RP[side][j]) ProfileSet(CS, j, TDbl2D{L.P[k][0], L.P[k][1]});
    CS.CP[side][last_row] = CS.CP[side][0];
}

// ---- the Shape menu ----

void TScVORTEL::ShapeI(TCS& CS, int columns, bool isAll) {
    Side(CS);
    vortel::ShapeI(CS, columns, isAll, *this);
}

void TScVORTEL::ShapeITorus(TCS& CS, int columns) {
    Side(CS);
    vortel::ShapeITorus(CS, columns, *this);
}

void TScVORTEL::ShapeJ(TCS& CS, int SType) {
    Side(CS);
    vortel::ShapeJ(CS, SType, *this);
}

// ---- meridians ----

void TScVORTEL::SideDn(TCS& CS) {
    Side(CS);
    // Column I - 1 is the seam copy of column 0, so stepping covers only columns 0 .. I - 2.
    CrIJChange(CrSide, -1, 0, CS.CPMaxI - 2);
}

void TScVORTEL::SideUp(TCS& CS) {
    Side(CS);
    CrIJChange(CrSide, 1, CS.CPMaxI - 2, 0);
}

void TScVORTEL::SideMD() {
    // CrSide is checked against the capacity before it indexes VORTELCrs.
    if (CrSide >= 0 && CrSide < kGridCapacity) CrIJFlip(VORTELCrs[CrSide]);
}

bool TScVORTEL::SideisDn() { return isLinked(CrSide); }

std::string TScVORTEL::SideCaption(TCS& CS) { return IntToMeshNo2(Side(CS), CS.CPMaxI); }

}  // namespace vortel
