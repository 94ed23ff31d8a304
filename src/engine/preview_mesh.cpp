#include "engine/preview_mesh.h"

#include <algorithm>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// Cells a sculpt-map picture holds; larger grids are saved in pieces.
constexpr int32_t kCellsPerPicture = 1024;

double FixedScale(double v) { return Round(v * 128) / 128.0; }

}  // namespace

TPreviewSize PreviewSize(const TCS& CS) {
    const int32_t level = std::max(ViewLevel, 1);
    TPreviewSize s{};
    s.NI = std::max((CS.CPMaxI - 1) / level + 1, 5);
    s.NJ = std::max((CS.CPMaxJ - 1) / level + 1, 5);
    s.si = (CS.CPMaxI - 1) / (s.NI - 1);
    s.sj = (CS.CPMaxJ - 1) / (s.NJ - 1);
    return s;
}

void CPMaxMin(const TACP256& points, int32_t I0, int32_t J0, int32_t NI, int32_t NJ, TDbl3D& Max, TDbl3D& Min) {
    Max = {-2, -2, -2};
    Min = {2, 2, 2};
    for (int32_t i = I0; i < I0 + NI; ++i)
        for (int32_t j = J0; j < J0 + NJ; ++j)
            for (int k = 0; k < 3; ++k) {
                const double v = points[i][j][k];
                if (v > Max[k]) Max[k] = v;
                if (v < Min[k]) Min[k] = v;
            }
}

double FDbl(double value, double range, double minimum) {
    if (range == 0) return minimum;
    return Round((value - minimum) / range * 255) / 255.0 * range + minimum;
}

void PieceTableSet(const TCS& CS, TPieceTable& table) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    table.Used = AutoMaximize && (I - 1) * (J - 1) > kCellsPerPicture;
    table.Horizontal = DividedHorizontal;
    if (!table.Used) {
        table.Span = 1;
        table.Count = 1;
        return;
    }
    // A piece spans all columns and Span + 1 rows (or all rows and Span + 1 columns); neighbours share one.
    const int32_t across = table.Horizontal ? I - 1 : J - 1;
    const int32_t along = table.Horizontal ? J - 1 : I - 1;
    table.Span = kCellsPerPicture / across;
    table.Count = std::min(along / table.Span, TPieceTable::kMaxPieces);
    for (int32_t p = 0; p < table.Count; ++p) {
        // The last piece's box also takes in the rows (columns) past it that it quantises: outside its box a
        // point would be shown off its place, and on a flat axis collapsed to the box's minimum.
        const int32_t lines = p == table.Count - 1 ? along - table.Span * p + 1 : table.Span + 1;
        TDbl3D mx, mn;
        if (table.Horizontal)
            CPMaxMin(CS.CP, 0, table.Span * p, I, lines, mx, mn);
        else
            CPMaxMin(CS.CP, table.Span * p, 0, lines, J, mx, mn);
        table.Min[p] = mn;
        for (int k = 0; k < 3; ++k) table.Range[p][k] = mx[k] - mn[k];
    }
}

void VTsSet(int32_t NI, int32_t NJ, const TCS& CS, TPreviewModel& mesh) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const int32_t si = (I - 1) / (NI - 1), sj = (J - 1) / (NJ - 1);
    TPieceTable pieces;
    PieceTableSet(CS, pieces);
    const TDbl3D R = ObjectSizeRatio;
    mesh.Vertices.resize(std::size_t(NI) * NJ);
    TPreviewVertex* out = mesh.Vertices.data();
    for (int32_t j = NJ - 1; j >= 0; --j) {
        const int32_t row = j * sj;
        // Texture coordinates are the grid fractions of the point shown, so the texture stays on its grid lines
        // even where the last rows or columns fall outside the thinned preview.
        const float v = float(double(J - 1 - row) / (J - 1));
        for (int32_t i = 0; i < NI; ++i) {
            const int32_t column = i * si;
            const TDbl3D& P = CS.CP[column][row];
            TDbl3D Q;
            if (pieces.Used) {
                const int32_t p = pieces.PieceOf(pieces.Horizontal ? row : column);
                for (int k = 0; k < 3; ++k) Q[k] = FDbl(P[k], pieces.Range[p][k], pieces.Min[p][k]);
            } else {
                for (int k = 0; k < 3; ++k) Q[k] = FixedScale(P[k]);
            }
            *out++ = TPreviewVertex{float(Q[0] * R[0]), float(-Q[2] * R[2]), float(Q[1] * R[1]),
                                    float(double(column) / (I - 1)), v};
        }
    }
    ++mesh.VertexVersion;
}

void CSToMesh(const TCS& CS, TPreviewModel& mesh) {
    if (!CSSizeValid(CS.CPMaxI, CS.CPMaxJ)) return;
    const TPreviewSize s = PreviewSize(CS);
    VTsSet(s.NI, s.NJ, CS, mesh);
    if (mesh.IndexNI == s.NI && mesh.IndexNJ == s.NJ) return;
    // 32-bit indices: a full 257 x 257 preview has more vertices than 16 bits can number.
    mesh.Indices.resize(std::size_t(6) * (s.NI - 1) * (s.NJ - 1));
    uint32_t* out = mesh.Indices.data();
    for (int32_t r = 0; r <= s.NJ - 2; ++r)
        for (int32_t c = 0; c <= s.NI - 2; ++c) {
            const uint32_t b = uint32_t(s.NI * r + c), n = uint32_t(s.NI);
            *out++ = b;
            *out++ = b + 1;
            *out++ = b + n;
            *out++ = b + 1;
            *out++ = b + n + 1;
            *out++ = b + n;
        }
    mesh.IndexNI = s.NI;
    mesh.IndexNJ = s.NJ;
    ++mesh.IndexVersion;
}

}  // namespace vortel
