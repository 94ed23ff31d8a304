#include "engine/flips.h"

#include <utility>

#include "engine/selection.h"

namespace vortel {

namespace {

// Clamp into the map range, then merge the seams and poles and recount the selection.
void Finish(TCS& CS) {
    CSCheckPos(CS);
    CSGetCount(CS);
}

// The chooser's answer; anything but a plane button means no plane was chosen.
int AskPlane(MirrorPlaneChooser& chooser, const QString& caption, int focused) {
    const int r = chooser.Execute(caption, focused);
    return r >= 0 && r <= 2 ? r : -1;
}

// Negate the axes of `sign` into CPWork, then give every unlocked position the point of its reversed position.
void Flip(TCS& CS, const TDbl3D& sign, bool reverseRows) {
    const int I = CS.CPMaxI, J = CS.CPMaxJ;
    for (int i = 0; i < I; ++i)
        for (int j = 0; j < J; ++j)
            for (int c = 0; c < 3; ++c) CPWork[i][j][c] = sign[c] * CS.CP[i][j][c];
    for (int i = 0; i < I; ++i)
        for (int j = 0; j < J; ++j)
            if (!CS.RP[i][j]) CS.CP[i][j] = CPWork[I - 1 - i][reverseRows ? J - 1 - j : j];
}

// The button of the plane in which the given points lie flattest (the smallest spread along its normal).
template <typename PointAt>
int FlattestPlane(int n, PointAt at) {
    if (n <= 0) return 0;
    TDbl3D mean{0, 0, 0};
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) mean[c] += at(k)[c];
    for (int c = 0; c < 3; ++c) mean[c] /= n;
    TDbl3D s{0, 0, 0};
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
            const double d = at(k)[c] - mean[c];
            s[c] += d * d;
        }
    if (s[0] < s[1]) return s[0] < s[2] ? 1 : 0;
    return s[1] < s[2] ? 2 : 0;
}

// The coordinate normal to the plane of a button: 0 (XY) reflects z, 1 (YZ) x, 2 (ZX) y.
int ReflectedAxis(int button) { return (button + 2) % 3; }

// `from` reflected about `mid` in coordinate c; the other two coordinates copied.
TDbl3D Reflect(const TDbl3D& from, const TDbl3D& mid, int c) {
    TDbl3D p = from;
    p[c] = 2 * mid[c] - from[c];
    return p;
}

// The mirrors. A line is a row (rows) or a column; each line's points are reflected about the point of the middle
// line across from them. The rows mirror rebuilds the low rows from the high ones, the columns mirror the high
// columns from the low ones. The middle line is never written.
void MirrorLines(TCS& CS, MirrorPlaneChooser& chooser, const QString& caption, bool rows) {
    const int lines = rows ? CS.CPMaxJ : CS.CPMaxI, across = rows ? CS.CPMaxI : CS.CPMaxJ;
    const auto point = [&](int line, int x) -> TDbl3D& { return rows ? CS.CP[x][line] : CS.CP[line][x]; };
    const auto locked = [&](int line, int x) { return rows ? CS.RP[x][line] : CS.RP[line][x]; };
    const int m = (lines - 1) / 2;
    const int focused = FlattestPlane(across, [&](int x) -> const TDbl3D& { return point(m, x); });
    const int r = AskPlane(chooser, caption, focused);
    if (r >= 0) {
        const int c = ReflectedAxis(r);
        for (int k = 0; k < m; ++k) {
            const int t = lines - 1 - k;
            const int to = rows ? k : t, from = rows ? t : k;
            for (int x = 0; x < across; ++x)
                if (!locked(to, x)) point(to, x) = Reflect(point(from, x), point(m, x), c);
        }
    }
    Finish(CS);
}

// A true modulo: the result lies in 0 .. n - 1 for any v.
int Wrap(int64_t v, int n) {
    const int64_t r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

void CSFlipVertical(TCS& CS, MirrorPlaneChooser& chooser) {
    const int r = AskPlane(chooser, QStringLiteral("Flip Virtical"), 1);
    if (r < 0) return;
    TDbl3D sign{-1, -1, -1};
    sign[r] = 1;
    Flip(CS, sign, true);
    Finish(CS);
}

void CSFlipHorizontal(TCS& CS, MirrorPlaneChooser& chooser) {
    const int r = AskPlane(chooser, QStringLiteral("Flip Horizontal"), 0);
    if (r < 0) return;
    TDbl3D sign{1, 1, 1};
    sign[r] = -1;
    Flip(CS, sign, false);
    Finish(CS);
}

void CSMirrorV(TCS& CS, MirrorPlaneChooser& chooser) {
    MirrorLines(CS, chooser, QStringLiteral("Mirror 08-GG From 00-G7"), true);
}

void CSMirrorH(TCS& CS, MirrorPlaneChooser& chooser) {
    MirrorLines(CS, chooser, QStringLiteral("Mirror 80-GG From 00-7G"), false);
}

void CSOffset(TCS& CS, int32_t di, int32_t dj) {
    int nI = CS.CPMaxI - 1, nJ = CS.CPMaxJ - 1;  // a repeated seam column or row is left to the merge
    switch (CS.ScType) {
        case SCTYPE_SPHERE:
        case SCTYPE_CYLINDER: nJ = CS.CPMaxJ; break;
        case SCTYPE_PLANE: nI = CS.CPMaxI, nJ = CS.CPMaxJ; break;
        default: break;
    }
    if (nI > 0 && nJ > 0) {
        for (int i = 0; i < nI; ++i)
            for (int j = 0; j < nJ; ++j) CPWork[i][j] = CS.CP[i][j];
        for (int i = 0; i < nI; ++i)
            for (int j = 0; j < nJ; ++j)
                CS.CP[Wrap(int64_t{i} + di, nI)][Wrap(int64_t{j} + dj, nJ)] = CPWork[i][j];
    }
    Finish(CS);
}

void CSInsideOut(TCS& CS) {
    const int I = CS.CPMaxI;
    for (int j = 0; j < CS.CPMaxJ; ++j)
        for (int i = 0; i < I - 1 - i; ++i) std::swap(CS.CP[i][j], CS.CP[I - 1 - i][j]);
    Finish(CS);
}

}  // namespace vortel
