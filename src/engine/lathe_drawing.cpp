// Drawing of the lathe pane: the silhouette of the solid, the frame of the sculpt square, the axes, and the profile
// of the current meridian with its point markers.

#include <algorithm>
#include <array>
#include <numbers>
#include <vector>

#include "engine/lathe_pane.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kSilver = 0xFFC0C0C0u;

// +X, -X, +Y, -Y, +Z, -Z.
constexpr std::array<TAlphaColor, 6> AxisColors = {0xFFFF8888u, 0xFF880000u, 0xFF00FF00u,
                                                   0xFF008800u, 0xFF0000FFu, 0xFF000088u};
enum { kPlusX, kMinusX, kPlusY, kMinusY, kPlusZ, kMinusZ };

}  // namespace

TPointF TScVORTEL::MirroredF2(const TDbl3D& P) const {
    const TDbl2D d = D3ToD2(P);
    return D2ToF2(TDbl2D{-d[0], d[1]});
}

void TScVORTEL::D2DObjDisp(TCS& CS, Canvas& canvas) {
    if (CS.ScType == SCTYPE_PLANE) return;
    const int side = Side(CS);
    const int opposite = (side + (CS.CPMaxI - 1) / 2) % (CS.CPMaxI - 1);
    const int J = CS.CPMaxJ;
    const int level = std::max(ViewLevel, 1);
    const int st = std::max((J - 1) / level >= 4 ? level : (J - 1) / 4, 1);
    const auto& cur = CS.CP[side];
    const auto& opp = CS.CP[opposite];

    canvas.SetFillColor(kBlack);
    canvas.SetFillKind(TBrushKind::Solid);
    const float opacity = 40.0f / 255.0f;
    std::vector<TPointF> poly;
    switch (CS.ScType) {
    case SCTYPE_SPHERE:
        // Both poles lie on the axis: up one side and down the other.
        for (int k = 0; k <= (J - 2) / st; ++k) poly.push_back(D3ToF2(cur[k * st]));
        for (int k = (J - 1) / st; k >= 1; --k) poly.push_back(MirroredF2(opp[k * st]));
        poly.push_back(poly.front());
        canvas.FillPolygon(poly, opacity);
        break;
    case SCTYPE_TORUS:
        // Two separate rings, so that no filled area crosses the axis between them.
        for (int k = 0; k <= (J - 2) / st; ++k) poly.push_back(D3ToF2(cur[k * st]));
        canvas.FillPolygon(poly, opacity);
        poly.clear();
        for (int k = 0; k <= (J - 2) / st; ++k) poly.push_back(MirroredF2(opp[k * st]));
        canvas.FillPolygon(poly, opacity);
        break;
    case SCTYPE_CYLINDER:
        for (int k = 0; k <= (J - 1) / st; ++k) poly.push_back(D3ToF2(cur[k * st]));
        for (int k = (J - 1) / st; k >= 0; --k) poly.push_back(MirroredF2(opp[k * st]));
        canvas.FillPolygon(poly, opacity);
        break;
    default: break;
    }
}

void TScVORTEL::D2DGrid6(Canvas& canvas) {
    canvas.SetStrokeColor(kSilver);
    const float opacity = 128.0f / 255.0f;
    const auto line = [&](double x0, double y0, double x1, double y1) {
        canvas.DrawLine(D2ToF2(TDbl2D{x0, y0}), D2ToF2(TDbl2D{x1, y1}), opacity);
    };
    line(1, 1, -1, 1);
    line(-1, -1, -1, 1);
    line(-1, -1, 1, -1);
    line(1, 1, 1, -1);
}

void TScVORTEL::D2DAxisDraw(Canvas& canvas) {
    const float opacity = 200.0f / 255.0f;
    const TPointF O = D3ToF2(TDbl3D{0, 0, 0});
    const auto line = [&](TPointF to, TAlphaColor color) {
        canvas.SetStrokeColor(color);
        canvas.DrawLine(O, to, opacity);
    };
    line(D3ToF2(TDbl3D{0, 0, 2}), AxisColors[kPlusZ]);
    line(D3ToF2(TDbl3D{0, 0, -2}), AxisColors[kMinusZ]);

    // The octant of the current meridian, shifted a little so that an azimuth just past pi/8 still counts as the
    // axis before it.
    constexpr double pi = std::numbers::pi;
    const int q = ((Round((VortelRD - 1 / (8 * pi) + 2 * pi) * 4 / pi) % 8) + 8) % 8;
    TAlphaColor right = kSilver, left = kSilver;
    switch (q) {
    case 0: right = AxisColors[kPlusX], left = AxisColors[kMinusX]; break;
    case 2: right = AxisColors[kPlusY], left = AxisColors[kMinusY]; break;
    case 4: right = AxisColors[kMinusX], left = AxisColors[kPlusX]; break;
    case 6: right = AxisColors[kMinusY], left = AxisColors[kPlusY]; break;
    default: break;  // nearer a diagonal
    }
    line(D2ToF2(TDbl2D{2, 0}), right);
    line(D2ToF2(TDbl2D{-2, 0}), left);
}

void TScVORTEL::D2DCtrlDisp(TCS& CS, Canvas& canvas) {
    const int side = Side(CS);
    const int J = CS.CPMaxJ;
    const int level = std::max(ViewLevel, 1);
    const auto& cur = CS.CP[side];

    canvas.SetStrokeColor(kBlack);
    TPointF from = D3ToF2(cur[0]);
    const auto to = [&](int j) {
        const TPointF p = D3ToF2(cur[j]);
        canvas.DrawLine(from, p, 1);
        from = p;
    };
    for (int j = level; j <= J - 2; j += level) to(j);
    to(J - 1);

    // A marker for every row, not only the rows of the polyline.
    for (int j = 0; j < J; ++j)
        D2DCPDraw(canvas, CPPenColor(j, J, 1), CS.RP[side][j], CS.SP[side][j], CS.GP[side][j], D3ToF2(cur[j]),
                  side % 2 == 0 && j % 2 == 0);
}

}  // namespace vortel
