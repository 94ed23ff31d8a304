/*
 * Builds and cleans the shared mesh arrays that the writers read. CSToAVF2 turns a resampled grid
 * into one vertex and one texture coordinate per grid point and up to two triangles per grid cell,
 * then welds the seam vertices according to the sculpt type and drops triangles that the welds
 * collapsed. ArVCheck and ArTCheck clear the use flag of entries that no used triangle refers to.
 * ArVNSet then gives every triangle corner a normal averaged over the neighbouring triangles
 * within ColHardAngle. The arrays are shared state, each step relies on the ones before it, and
 * ArVNFFree releases them.
 */
#include "fileio/export_mesh.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

#include "engine/settings_values.h"
#include "fileio/mesh_optimizer.h"

namespace vortel {

TArV ArV;
TArN ArN;
TArT ArT;
TArF ArF;
// Filled and emptied within a single ArVNSet call.
std::vector<int32_t> FaceList;
// Set and reset by TLODBufScope around the level loop of an export.
std::unique_ptr<TCSCollada> LODBuf;

namespace {

using TWeld = std::pair<int32_t, int32_t>;  // old vertex, new vertex

// Index lookups go through this test, so an out-of-range index is skipped rather than read.
bool IsVertex(int32_t v) { return v >= 0 && v < static_cast<int32_t>(ArV.size()); }

// Runs a sequence of SwapArF in one sweep of the triangles. Composing the welds backwards gives, for every vertex,
// where a corner holding it ends up after all of them, so chains (a -> b, then b -> c) land where the sequence would.
void WeldArF(const std::vector<TWeld>& welds) {
    // The map starts as the identity. Walking the welds backwards, (a, b) then (b, c) first sets
    // to[b] = c and then to[a] = to[b] = c.
    std::vector<int32_t> to(ArV.size());
    std::iota(to.begin(), to.end(), 0);
    for (auto it = welds.rbegin(); it != welds.rend(); ++it)
        if (IsVertex(it->first) && IsVertex(it->second)) to[it->first] = to[it->second];
    for (TFRec& f : ArF) {
        if (!f.isUse) continue;
        for (int32_t& v : f.vp)
            if (IsVertex(v)) v = to[v];
    }
    // The welded-away vertices are marked unused only after the remapping, so no corner still
    // points at one of them.
    for (const auto& [oldV, newV] : welds)
        if (IsVertex(oldV) && IsVertex(newV)) ArV[oldV].isUse = false;
}

void SwitchOff(TFRec& F) {
    F.isUse = false;
    F.n = TDbl3D{0, 0, 0};
    // The normal and area are zeroed as well as the flag, so a dropped triangle carries no stale
    // values.
    F.area = 0;
}

}  // namespace

bool Dbl3DFinite(const TDbl3D& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

// Grid points are stored row by row: i = 2, j = 1 with W = 5 gives 7.
int32_t ArVFromIJ(int32_t i, int32_t j, int32_t W) { return i + j * W; }

double Dbl3DArea(const TDbl3D& a, const TDbl3D& b, const TDbl3D& c) {
    const TDbl3D u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const TDbl3D v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    TDbl3D x;
    Dbl3DCross(u, v, x);
    const double area = Dbl3DAbsolute(x) / 2;
    // A degenerate or overflowing triangle gives 0 instead of infinity or NaN.
    return std::isfinite(area) ? area : 0.0;
}

void ArFNSet(TFRec& F) {
    // Texture indices copy the vertex indices because ArT has one entry per grid point. Welding
    // later changes vp but not tp, so seam corners keep their own texture coordinates.
    F.tp = F.vp;
    for (int32_t v : F.vp)
        if (!IsVertex(v)) return SwitchOff(F);
    const TDbl3D& a = ArV[F.vp[0]].v;
    const TDbl3D& b = ArV[F.vp[1]].v;
    const TDbl3D& c = ArV[F.vp[2]].v;
    if (Dbl3DisSame(a, b) || Dbl3DisSame(b, c) || Dbl3DisSame(c, a)) return SwitchOff(F);
    // A corner that is not a number would reach the files as "nan": such a triangle is dropped like a collapsed one.
    if (!Dbl3DFinite(a) || !Dbl3DFinite(b) || !Dbl3DFinite(c)) return SwitchOff(F);
    F.isUse = true;
    Dbl3DNormal(a, b, c, F.n);
    F.area = Dbl3DArea(a, b, c);
}

void SwapArF(int32_t oldV, int32_t newV) { WeldArF({{oldV, newV}}); }

// Every point of the first row is welded to (0, 0) and every point of the last row to (0, H-1),
// making the poles; the last column of the inner rows joins the first column. With W = 5, vertices
// 1 to 4 become 0.
void ArFSetSphere(int32_t W, int32_t H) {
    std::vector<TWeld> welds;
    for (int32_t k = 1; k <= W - 1; ++k) {
        welds.emplace_back(ArVFromIJ(k, 0, W), ArVFromIJ(0, 0, W));
        welds.emplace_back(ArVFromIJ(k, H - 1, W), ArVFromIJ(0, H - 1, W));
    }
    for (int32_t j = 1; j <= H - 2; ++j) welds.emplace_back(ArVFromIJ(W - 1, j, W), ArVFromIJ(0, j, W));
    WeldArF(welds);
}

void ArFSetTorus(int32_t W, int32_t H) {
    std::vector<TWeld> welds;
    // The last column joins the first and the last row joins the first row. The loops stop one
    // short, so the far corner gets its own weld straight to (0, 0).
    for (int32_t j = 0; j <= H - 2; ++j) welds.emplace_back(ArVFromIJ(W - 1, j, W), ArVFromIJ(0, j, W));
    for (int32_t i = 0; i <= W - 2; ++i) welds.emplace_back(ArVFromIJ(i, H - 1, W), ArVFromIJ(i, 0, W));
    welds.emplace_back(ArVFromIJ(W - 1, H - 1, W), ArVFromIJ(0, 0, W));
    WeldArF(welds);
}

// A plane has no seams, so nothing is welded.
void ArFSetPlane(int32_t, int32_t) {}

void ArFSetCylinder(int32_t W, int32_t H) {
    std::vector<TWeld> welds;
    // Every row, including the first and the last, closes its last column onto its first.
    for (int32_t j = 0; j <= H - 1; ++j) welds.emplace_back(ArVFromIJ(W - 1, j, W), ArVFromIJ(0, j, W));
    WeldArF(welds);
}

void CSToAVF2(const TCSCollada& R) {
    const int32_t W = R.CPMaxI;
    const int32_t H = R.CPMaxJ;
    ArV.clear();
    ArT.clear();
    ArF.clear();
    // A grid that is too small or too large leaves all three arrays empty, and every later step
    // then produces nothing.
    if (W < 2 || H < 2 || W > kGridCapacity || H > kGridCapacity) return;

    ArV.resize(static_cast<size_t>(W) * H);
    ArT.resize(ArV.size());
    for (int32_t j = 0; j < H; ++j)
        for (int32_t i = 0; i < W; ++i) {
            const int32_t k = ArVFromIJ(i, j, W);
            ArV[k] = TVRec{};
            ArV[k].isUse = true;
            ArV[k].v = R.CP[i][j];
            // u runs from 0 to 1 across the columns: W = 5 and i = 2 give 0.5.
            ArT[k] = TTRec{true, TDbl2D{static_cast<double>(i) / (W - 1), static_cast<double>(j) / (H - 1)}, 0};
        }

    // Two slots per cell, so the cell (i, j) owns slots 2 * (i + j * (W - 1)) and the slot after
    // it.
    ArF.resize(2 * static_cast<size_t>(W - 1) * (H - 1));
    size_t s = 0;
    for (int32_t j = 0; j <= H - 2; ++j)
        for (int32_t i = 0; i <= W - 2; ++i, s += 2) {
            const TOptFace& q = FP[i][j];
            // The table outlives the grid it was made for: a far corner outside this grid gives no triangles.
            const bool inGrid = q.i >= i && q.i <= W - 2 && q.j >= j && q.j <= H - 2;
            const int32_t i1 = q.i + 1;
            const int32_t j1 = q.j + 1;
            ArF[s].isUse = q.Tri1 && inGrid;
            if (ArF[s].isUse) {
                // Both triangles of a cell wind the same way around it, from (i, j) through (i1,
                // j) to (i1, j1), and back from there through (i, j1).
                ArF[s].vp = {ArVFromIJ(i, j, W), ArVFromIJ(i1, j, W), ArVFromIJ(i1, j1, W)};
                ArFNSet(ArF[s]);
            }
            ArF[s + 1].isUse = q.Tri2 && inGrid;
            if (ArF[s + 1].isUse) {
                ArF[s + 1].vp = {ArVFromIJ(i1, j1, W), ArVFromIJ(i, j1, W), ArVFromIJ(i, j, W)};
                ArFNSet(ArF[s + 1]);
            }
        }

    // Welding comes after the triangles are built so it can remap their corners; ArFCheck then
    // drops the triangles that now hold one vertex twice, such as those at the sphere's poles.
    switch (R.ScType) {
        case SCTYPE_SPHERE: ArFSetSphere(W, H); break;
        case SCTYPE_TORUS: ArFSetTorus(W, H); break;
        case SCTYPE_PLANE: ArFSetPlane(W, H); break;
        case SCTYPE_CYLINDER: ArFSetCylinder(W, H); break;
    }
    ArFCheck();
}

void ArFCheck() {
    for (TFRec& f : ArF)
        if (f.isUse && (f.vp[0] == f.vp[1] || f.vp[1] == f.vp[2] || f.vp[2] == f.vp[0])) SwitchOff(f);
}

void ArVCheck() {
    std::vector<bool> used(ArV.size(), false);
    for (const TFRec& f : ArF)
        if (f.isUse)
            for (int32_t v : f.vp)
                if (IsVertex(v)) used[v] = true;
    // Only clears flags and never sets one, so a vertex dropped earlier stays dropped.
    for (size_t v = 0; v < ArV.size(); ++v)
        if (!used[v]) ArV[v].isUse = false;
}

void ArTCheck() {
    std::vector<bool> used(ArT.size(), false);
    for (const TFRec& f : ArF)
        if (f.isUse)
            for (int32_t t : f.tp)
                if (t >= 0 && t < static_cast<int32_t>(ArT.size())) used[t] = true;
    for (size_t t = 0; t < ArT.size(); ++t)
        if (!used[t]) ArT[t].isUse = false;
}

int32_t FindFromArV(int32_t v, const TFRec& F) {
    for (int32_t s = 0; s < 3; ++s)
        if (F.vp[s] == v) return s;
    return -1;
}

void ArVNSet() {
    // ColHardAngle 180 gives a cosLimit of -1, so every neighbouring triangle is averaged in; 0
    // gives 1.
    const double cosLimit = std::cos(ColHardAngle / 180 * std::numbers::pi);
    const int32_t nv = static_cast<int32_t>(ArV.size());

    // The triangles at each vertex, ascending, once per corner on it: one sweep instead of one per vertex.
    std::vector<int32_t> start(static_cast<size_t>(nv) + 1, 0);
    for (const TFRec& f : ArF)
        if (f.isUse)
            for (int32_t v : f.vp)
                if (IsVertex(v)) ++start[v + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    FaceList.assign(start[nv], 0);
    // Filling in triangle order from each vertex's start makes each list ascending.
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (int32_t t = 0; t < static_cast<int32_t>(ArF.size()); ++t)
        if (ArF[t].isUse)
            for (int32_t v : ArF[t].vp)
                if (IsVertex(v)) FaceList[next[v]++] = t;

    ArN.clear();
    // There is at most one normal per corner reference, and FaceList holds exactly those
    // references.
    ArN.reserve(FaceList.size());
    for (int32_t v = 0; v < nv; ++v) {
        if (!ArV[v].isUse) continue;
        // A vertex that no triangle touches is dropped here, so the writer never emits it.
        if (start[v] == start[v + 1]) {
            ArV[v].isUse = false;
            continue;
        }
        for (int32_t a = start[v]; a < start[v + 1]; ++a) {
            TFRec& t = ArF[FaceList[a]];
            const int32_t s = FindFromArV(v, t);
            if (s < 0) continue;
            TDbl3D sum{0, 0, 0};
            for (int32_t b = start[v]; b < start[v + 1]; ++b) {
                const TFRec& u = ArF[FaceList[b]];
                // The triangle's own normal always counts, so the sum has at least one term.
                // Neighbours within the limit are added with equal weight, regardless of area.
                if (FaceList[b] == FaceList[a] || Dbl3DTheta(t.n, u.n) >= cosLimit) Dbl3DAdd2(sum, u.n);
            }
            TNRec n;
            n.isUse = true;
            Dbl3DNormalize(sum, n.n);
            // Each corner gets a new normal entry even when the result equals one made for another
            // corner.
            t.np[s] = static_cast<int32_t>(ArN.size());
            ArN.push_back(n);
        }
    }
    FaceList.clear();
}

void ArVNFFree() {
    // Swapping with an empty array releases the memory, which clear would keep.
    TArV().swap(ArV);
    TArN().swap(ArN);
    TArF().swap(ArF);
}

}  // namespace vortel
