/*
 * Fills the quad table FP for one export grid; OptCreate runs the passes in order. OptFPSet resets
 * each quad to a single used cell with its face normal and smooths corner normals with neighbours
 * within ColHardAngle, by sculpt type; OptFPCheck drops collapsed quads and, by ColOptimizeMesh,
 * greedily merges runs into rectangles whose far quad is kept in i and j; OptArrSet marks which of
 * each rectangle's two triangles has three distinct corners.
 */
#include "fileio/mesh_optimizer.h"

#include <cmath>
#include <numbers>

#include "engine/settings_values.h"

namespace vortel {

TOptFaces FP;

namespace {

TDbl3D Sum(const TDbl3D& a, const TDbl3D& b) { return TDbl3D{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
TDbl3D Diff(const TDbl3D& a, const TDbl3D& b) { return TDbl3D{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

TDbl3D Unit(const TDbl3D& a) {
    TDbl3D r;
    Dbl3DNormalize(a, r);
    return r;
}

// Written so that a NaN fails the test.
bool Near(const TDbl3D& a, double eps) {
    for (double x : a)
        if (!(std::fabs(x) <= eps)) return false;
    return true;
}

bool GridValid(const TCSCollada& R) {
    return R.CPMaxI >= 2 && R.CPMaxJ >= 2 && R.CPMaxI <= kGridCapacity && R.CPMaxJ <= kGridCapacity;
}

bool Within(const TDbl3D& a, const TDbl3D& b, double c) { return Dbl3DTheta(a, b) > c; }

const TDbl3D& FN(int32_t i, int32_t j) { return FP[i][j].FN; }

// Corner normals of the torus (wrapping rows and columns) and the plane (neighbours outside add nothing). A
// neighbour that is not within the hard angle adds the quad's own normal instead.
void CornersTorusPlane(int32_t W, int32_t H, bool wrap, double cos1) {
    const int32_t cols = W - 1;
    const int32_t rows = H - 1;
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t k = 0; k < cols; ++k) {
            // Wrapped with 4 quad columns, k = 0 has kp = 3 and kn = 1; unwrapped kp is -1, which
            // add skips.
            const int32_t kp = wrap ? (k + cols - 1) % cols : k - 1;
            const int32_t kn = wrap ? (k + 1) % cols : k + 1;
            const int32_t jp = wrap ? (j + rows - 1) % rows : j - 1;
            const int32_t jn = wrap ? (j + 1) % rows : j + 1;
            const TDbl3D own = FN(k, j);
            TDbl3D Sa = own, Sb = own, Sc = own, Sd = own;
            // Diagonal neighbours touch one corner of quad (k, j), edge neighbours two, so each
            // corner sums the four quads around its grid point.
            auto add = [&](int32_t ni, int32_t nj, TDbl3D* s0, TDbl3D* s1) {
                if (ni < 0 || ni >= cols || nj < 0 || nj >= rows) return;
                // A neighbour beyond the hard angle counts the quad's own normal again, weighting
                // the corner towards it rather than leaving it out.
                const TDbl3D& n = Within(FN(ni, nj), own, cos1) ? FN(ni, nj) : own;
                Dbl3DAdd2(*s0, n);
                if (s1) Dbl3DAdd2(*s1, n);
            };
            add(kp, jp, &Sa, nullptr);
            add(kn, jp, &Sb, nullptr);
            add(kp, jn, &Sc, nullptr);
            add(kn, jn, &Sd, nullptr);
            add(kp, j, &Sa, &Sc);
            add(kn, j, &Sb, &Sd);
            add(k, jp, &Sa, &Sb);
            add(k, jn, &Sc, &Sd);
            TOptFace& q = FP[k][j];
            q.N0 = Unit(Sa);
            q.N2 = Unit(Sc);
            q.N1 = Unit(Sb);
            q.N3 = Unit(Sd);
        }
}

// Corner normals along every inner row edge of a sphere or cylinder; a neighbour outside the hard angle adds nothing.
void CornersRowPass(int32_t W, int32_t H, double cos1) {
    const int32_t cols = W - 1;
    // Each step is the edge between quad rows j and j + 1.
    for (int32_t j = 0; j <= H - 3; ++j) {
        const int32_t jn = j + 1;
        for (int32_t k = 0; k < cols; ++k) {
            const int32_t kp = (k + cols - 1) % cols;
            const int32_t kn = (k + 1) % cols;
            TDbl3D Sa, Sc;
            // Sa and Sc are the same grid point (k, j + 1) seen from the lower and the upper quad;
            // across a hard edge each starts from its own normal only.
            if (Within(FN(k, jn), FN(k, j), cos1)) {
                Sa = Sc = Sum(FN(k, j), FN(k, jn));
            } else {
                Sa = FN(k, j);
                Sc = FN(k, jn);
            }
            TDbl3D Sb = Sa, Sd = Sc;
            NAdd(Sa, k, j, kp, j, cos1);
            NAdd(Sa, k, j, kp, jn, cos1);
            NAdd(Sb, k, j, kn, j, cos1);
            NAdd(Sb, k, j, kn, jn, cos1);
            NAdd(Sc, k, jn, kp, j, cos1);
            NAdd(Sc, k, jn, kp, jn, cos1);
            NAdd(Sd, k, jn, kn, j, cos1);
            NAdd(Sd, k, jn, kn, jn, cos1);
            FP[k][j].N2 = Unit(Sa);
            FP[k][j].N3 = Unit(Sb);
            FP[k][jn].N0 = Unit(Sc);
            FP[k][jn].N1 = Unit(Sd);
        }
    }
}

void CornersSphere(int32_t W, int32_t H, double cos1, double cos2) {
    const int32_t top = H - 2;
    TDbl3D Pb{0, 0, 0}, Pt{0, 0, 0};
    for (int32_t k = 0; k <= W - 2; ++k) {
        Dbl3DAdd2(Pb, FN(k, 0));
        Dbl3DAdd2(Pt, FN(k, top));
    }
    Pb = Unit(Pb);
    Pt = Unit(Pt);
    for (int32_t k = 0; k <= W - 2; ++k) {
        TOptFace& bottom = FP[k][0];
        // A pole corner takes the shared pole normal only within half the hard angle of its quad,
        // else the quad's own face normal.
        bottom.N0 = bottom.N1 = Within(Pb, FN(k, 0), cos2) ? Pb : FN(k, 0);
        TOptFace& upper = FP[k][top];
        upper.N2 = upper.N3 = Within(Pt, FN(k, top), cos2) ? Pt : FN(k, top);
    }
    CornersRowPass(W, H, cos1);
}

void CornersCylinder(int32_t W, int32_t H, double cos1) {
    const int32_t cols = W - 1;
    const int32_t top = H - 2;
    for (int32_t k = 0; k < cols; ++k) {
        const int32_t kp = (k + cols - 1) % cols;
        const int32_t kn = (k + 1) % cols;
        TDbl3D s = FN(k, 0);
        NAdd(s, k, 0, kp, 0, cos1);
        FP[k][0].N0 = Unit(s);
        s = FN(k, 0);
        NAdd(s, k, 0, kn, 0, cos1);
        FP[k][0].N1 = Unit(s);
        s = FN(k, top);
        NAdd(s, k, top, kp, top, cos1);
        FP[k][top].N2 = Unit(s);
        s = FN(k, top);
        NAdd(s, k, top, kn, top, cos1);
        FP[k][top].N3 = Unit(s);
    }
    CornersRowPass(W, H, cos1);
}

bool SameCorners(const TOptFace& q, const TOptFace& n) {
    return Dbl3DisSame(q.N0, n.N0) && Dbl3DisSame(q.N1, n.N1) && Dbl3DisSame(q.N2, n.N2) && Dbl3DisSame(q.N3, n.N3);
}

using TFitFace = bool (*)(const TDbl3D&, const TDbl3D&, const TDbl3D&, const TDbl3D&, const TDbl3D&, const TDbl3D&);

// The greedy rectangle merge: from each quad in use, grow upwards, then sideways over the band of rows.
void MergeRectangles(const TCSCollada& R, TFitFace fit) {
    const int32_t W = R.CPMaxI;
    const int32_t H = R.CPMaxJ;
    const auto& P = R.CP;
    // Sphere rows run 1..H - 3, leaving quad rows 0 and H - 2 at the poles out; other types use
    // every quad row.
    const int32_t jS = R.ScType == SCTYPE_SPHERE ? 1 : 0;  // a sphere's pole rows never merge
    const int32_t jE = R.ScType == SCTYPE_SPHERE ? H - 3 : H - 2;
    for (int32_t i = 0; i <= W - 2; ++i)
        for (int32_t j = jS; j <= jE; ++j) {
            if (!FP[i][j].isUse) continue;
            const TOptFace& head = FP[i][j];
            int32_t je = j;
            // Grows upward while the next quad is used, has the head's corner normals and fit
            // accepts grid rows je, je + 1 and je + 2 as one strip.
            while (je < jE) {
                if (!FP[i][je + 1].isUse || !SameCorners(FP[i][je + 1], head)) break;
                if (!fit(P[i][je], P[i + 1][je], P[i][je + 1], P[i + 1][je + 1], P[i][je + 2], P[i + 1][je + 2])) break;
                ++je;
            }
            int32_t ie = i;
            while (ie < W - 2) {
                bool joins = true;
                // A column joins only if every row of the band passes, with grid columns ie, ie +
                // 1 and ie + 2 as the strip.
                for (int32_t r = j; r <= je && joins; ++r)
                    joins = FP[ie + 1][r].isUse && SameCorners(FP[ie + 1][r], head) &&
                            fit(P[ie][r], P[ie][r + 1], P[ie + 1][r], P[ie + 1][r + 1], P[ie + 2][r], P[ie + 2][r + 1]);
                if (!joins) break;
                ++ie;
            }
            // Example: 3 columns by 2 rows from (0, 1) leave FP[0][1] used with i = 2, j = 2 and
            // the other five quads off, which later heads skip.
            if (je > j || ie > i) {
                for (int32_t a = i; a <= ie; ++a)
                    for (int32_t b = j; b <= je; ++b) FP[a][b].isUse = false;
                FP[i][j].isUse = true;
                FP[i][j].i = ie;
                FP[i][j].j = je;
            }
        }
}

}  // namespace

void NAdd(TDbl3D& acc, int32_t i0, int32_t j0, int32_t i1, int32_t j1, double c) {
    if (Within(FN(i1, j1), FN(i0, j0), c)) Dbl3DAdd2(acc, FN(i1, j1));
}

void OptFPSet(const TCSCollada& R) {
    if (!GridValid(R)) return;
    const int32_t W = R.CPMaxI;
    const int32_t H = R.CPMaxJ;
    const auto& P = R.CP;
    for (int32_t j = 0; j <= H - 2; ++j)
        for (int32_t i = 0; i <= W - 2; ++i) {
            TDbl3D n1, n2;
            // The quad's two triangles, (i, j) (i+1, j) (i+1, j+1) and (i+1, j+1) (i, j+1) (i, j);
            // their normals are summed before normalising.
            Dbl3DNormal(P[i][j], P[i + 1][j], P[i + 1][j + 1], n1);
            Dbl3DNormal(P[i + 1][j + 1], P[i][j + 1], P[i][j], n2);
            TOptFace& q = FP[i][j];
            q.FN = Unit(Sum(n1, n2));
            // FP keeps the previous export's merges; resetting i, j and isUse here makes every
            // quad a single used cell before OptFPCheck0 reads i + 1 and j + 1.
            q.i = i;
            q.j = j;
            q.isUse = true;
        }
    // cos1 bounds the angle between neighbouring quads, cos2 half that angle for sphere poles:
    // ColHardAngle 60 gives cos1 = 0.5 and cos2 ≈ 0.866.
    const double cos1 = std::cos(ColHardAngle * std::numbers::pi / 180);
    const double cos2 = std::cos(ColHardAngle * std::numbers::pi / 360);
    switch (R.ScType) {
        case SCTYPE_SPHERE: CornersSphere(W, H, cos1, cos2); break;
        case SCTYPE_CYLINDER: CornersCylinder(W, H, cos1); break;
        case SCTYPE_TORUS: CornersTorusPlane(W, H, true, cos1); break;
        case SCTYPE_PLANE: CornersTorusPlane(W, H, false, cos1); break;
    }
}

void OptFPCheck0(const TCSCollada& R) {
    if (!GridValid(R)) return;
    const auto& P = R.CP;
    for (int32_t i = 0; i <= R.CPMaxI - 2; ++i)
        for (int32_t j = 0; j <= R.CPMaxJ - 2; ++j) {
            TOptFace& q = FP[i][j];
            const int32_t i1 = q.i + 1;
            const int32_t j1 = q.j + 1;
            // Collapsed: both edges along j, both edges along i, or both diagonals have zero
            // length.
            const bool collapsed = (Dbl3DisSame(P[i][j], P[i][j1]) && Dbl3DisSame(P[i1][j], P[i1][j1])) ||
                                   (Dbl3DisSame(P[i][j], P[i1][j]) && Dbl3DisSame(P[i][j1], P[i1][j1])) ||
                                   (Dbl3DisSame(P[i][j], P[i1][j1]) && Dbl3DisSame(P[i][j1], P[i1][j]));
            q.isUse = !collapsed;
        }
}

void OptFPCheck1(const TCSCollada& R) {
    if (GridValid(R)) MergeRectangles(R, isFitFace1);
}

void OptFPCheck2(const TCSCollada& R) {
    if (GridValid(R)) MergeRectangles(R, isFitFace2);
}

void OptFPCheck(const TCSCollada& R) {
    OptFPCheck0(R);
    if (ColOptimizeMesh == 1) OptFPCheck1(R);
    if (ColOptimizeMesh == 2) OptFPCheck2(R);
}

bool isFitFace1(const TDbl3D& a0, const TDbl3D& a1, const TDbl3D& b0, const TDbl3D& b1, const TDbl3D& c0,
                const TDbl3D& c1) {
    constexpr double eps = 1e-5;
    // b0 must be the midpoint of a0 and c0, b1 of a1 and c1, and both cross edges equal c0 - c1; x
    // steps 0, 1, 2 pass, 0, 1, 2.1 fail.
    return Near(Diff(Sum(a0, c0), Sum(b0, b0)), eps) && Near(Diff(Sum(a1, c1), Sum(b1, b1)), eps) &&
           Near(Diff(Diff(a0, a1), Diff(c0, c1)), eps) && Near(Diff(Diff(b0, b1), Diff(c0, c1)), eps);
}

bool isFitFace2(const TDbl3D& a0, const TDbl3D& a1, const TDbl3D& b0, const TDbl3D& b1, const TDbl3D& c0,
                const TDbl3D& c1) {
    // A point that is not a number normalises to zero like a coincident one; it must not pass as in line.
    for (const TDbl3D* p : {&a0, &a1, &b0, &b1, &c0, &c1})
        if (!Dbl3DFinite(*p)) return false;
    // A middle edge collapsed to a point fits only between outer edges that are collapsed too.
    if (Dbl3DisSame(b0, b1)) return Dbl3DisSame(a0, a1) && Dbl3DisSame(c0, c1);
    constexpr double eps = 1e-6;
    // a0 and b0 must lie in one direction from c0 on each side, so x at 0, 1 and 3 passes though
    // isFitFace1 would reject the uneven spacing.
    return Near(Diff(Unit(Diff(a0, c0)), Unit(Diff(b0, c0))), eps) &&
           Near(Diff(Unit(Diff(a1, c1)), Unit(Diff(b1, c1))), eps);
}

void OptArrSet(const TCSCollada& R) {
    if (!GridValid(R)) return;
    const auto& P = R.CP;
    for (int32_t i = 0; i <= R.CPMaxI - 2; ++i)
        for (int32_t j = 0; j <= R.CPMaxJ - 2; ++j) {
            TOptFace& q = FP[i][j];
            q.Tri1 = q.Tri2 = false;
            if (!q.isUse) continue;
            // i1 and j1 come from the merged far quad, so a rectangle's two triangles span all of
            // it.
            const int32_t i1 = q.i + 1;
            const int32_t j1 = q.j + 1;
            const TDbl3D &p00 = P[i][j], &p10 = P[i1][j], &p11 = P[i1][j1], &p01 = P[i][j1];
            // A quad with p00 = p10 but its other points apart gets Tri1 false and Tri2 true: a
            // single triangle.
            q.Tri1 = !Dbl3DisSame(p00, p10) && !Dbl3DisSame(p10, p11) && !Dbl3DisSame(p11, p00);
            q.Tri2 = !Dbl3DisSame(p11, p01) && !Dbl3DisSame(p01, p00) && !Dbl3DisSame(p00, p11);
        }
}

void OptCreate(const TCSCollada& R) {
    OptFPSet(R);
    OptFPCheck(R);
    OptArrSet(R);
}

}  // namespace vortel
