/*
 * Checks what the lathe pane draws by painting into a RecordingCanvas, which keeps each call with
 * its kind, points, colours and opacity. The recorded calls are compared with pixel positions
 * worked out from the fixture's 600 x 400 pane at zoom 256. The axis and z = 0 meet at pixel
 * (300.5, 200.5), so a profile point at radius r and height z lies at (300.5 + 256 r, 200.5 - 256
 * z). Tests cover the filled silhouette, the frame round the sculpt square, the axis lines whose
 * colours follow the meridian's azimuth, and the profile polyline with its row markers.
 */
#include <numbers>

#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "lathe_fixture.h"
#include "platform/recording_canvas.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

using Kind = RecordingCanvas::Kind;
constexpr double kPi = std::numbers::pi;
constexpr TAlphaColor kSilver = 0xFFC0C0C0u;

// Keeps the recorded order, so tests can index the k-th call of a kind.
std::vector<RecordingCanvas::Call> CallsOf(const RecordingCanvas& canvas, Kind kind) {
    std::vector<RecordingCanvas::Call> calls;
    for (const auto& c : canvas.Calls())
        if (c.kind == kind) calls.push_back(c);
    return calls;
}

TEST(LatheSilhouette, PolygonPointsFollowTypeAndStep) {
    struct Case {
        TScType type;
        int rows;
        int viewLevel;
        std::vector<size_t> polygons;  // points of each polygon
    };
    // On the 33-row sphere at level 1 the polygon runs through rows 0 .. 32 of the current
    // meridian and back through rows 31 .. 0 of the opposite one: 65 points, the last repeating
    // the first. Level 4 steps four rows, giving 9 + 8 = 17. The torus gives two rings of 32
    // points and the plane none.
    for (const Case& c : {Case{SCTYPE_SPHERE, 33, 1, {65}}, Case{SCTYPE_SPHERE, 33, 4, {17}},
                          Case{SCTYPE_SPHERE, 9, 4, {9}},  // 8 div 4 is below 4: step 2
                          Case{SCTYPE_TORUS, 33, 1, {32, 32}}, Case{SCTYPE_CYLINDER, 33, 2, {34}},
                          Case{SCTYPE_PLANE, 33, 1, {}}}) {
        // ViewLevel sets the row step of the outline for this case.
        ScopedValue level(ViewLevel, c.viewLevel);
        auto cs = MakeGrid(c.type, 33, c.rows);
        auto pane = MakeLathe(*cs);
        RecordingCanvas canvas(600, 400);
        pane->D2DObjDisp(*cs, canvas);
        const auto polygons = CallsOf(canvas, Kind::FillPolygon);
        ASSERT_EQ(polygons.size(), c.polygons.size()) << int(c.type);
        for (size_t k = 0; k < polygons.size(); ++k) {
            EXPECT_EQ(polygons[k].points.size(), c.polygons[k]) << int(c.type) << " rows " << c.rows;
            EXPECT_EQ(polygons[k].fillColor, 0xFF000000u);
            // Every silhouette is filled black at opacity 40/255.
            EXPECT_FLOAT_EQ(polygons[k].opacity, 40.0f / 255.0f);
        }
    }
}

TEST(LatheSilhouette, OppositeMeridianIsDrawnLeftOfTheAxis) {
    ScopedValue level(ViewLevel, 1);
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    // Column 24 is 16 of the 32 meridians away from column 8, so it is the opposite one. Its row
    // 16 at radius 0.5 is drawn at 300.5 - 128 = 172.5, while column 8's row 16 at radius 0.75
    // lies at 300.5 + 192 = 492.5.
    cs->CP[24][16] = TDbl3D{0, -0.5, 0};  // the opposite meridian of column 8, thinner at row 16
    RecordingCanvas canvas(600, 400);
    pane->D2DObjDisp(*cs, canvas);
    const auto polygons = CallsOf(canvas, Kind::FillPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto& points = polygons[0].points;
    EXPECT_FLOAT_EQ(points[16].x, 492.5f);  // current meridian, row 16
    EXPECT_FLOAT_EQ(points[48].x, 172.5f);  // opposite meridian, row 16, mirrored
    EXPECT_FLOAT_EQ(points[48].y, 200.5f);
    // Index 64 closes the polygon on its first point.
    EXPECT_FLOAT_EQ(points[64].x, points[0].x);
    EXPECT_FLOAT_EQ(points[64].y, points[0].y);

    // The two rings of a torus never join across the axis.
    auto torus = MakeGrid(SCTYPE_TORUS, 33, 33);
    RecordingCanvas rings(600, 400);
    // The pane made for the sphere also draws the torus grid; the first ring lies wholly right of
    // the axis and the second wholly left.
    pane->D2DObjDisp(*torus, rings);
    const auto ringPolygons = CallsOf(rings, Kind::FillPolygon);
    ASSERT_EQ(ringPolygons.size(), 2u);
    for (const auto& p : ringPolygons[0].points) EXPECT_GT(p.x, 300.5f);
    for (const auto& p : ringPolygons[1].points) EXPECT_LT(p.x, 300.5f);
}

TEST(LatheFrame, FourSilverEdgesOfTheSculptSquare) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    RecordingCanvas canvas(600, 400);
    pane->D2DGrid6(canvas);
    const auto lines = CallsOf(canvas, Kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    // Edges lie 256 pixels, one profile unit, either side of the centre pixel (300.5, 200.5), so
    // the top edge falls above the pane at -55.5; the expected order is bottom, left, top, right.
    const float l = 44.5f, r = 556.5f, t = -55.5f, b = 456.5f;
    const float expected[4][4] = {{r, b, l, b}, {l, t, l, b}, {l, t, r, t}, {r, b, r, t}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].strokeColor, kSilver);
        EXPECT_FLOAT_EQ(lines[k].opacity, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(lines[k].points[0].x, expected[k][0]);
        EXPECT_FLOAT_EQ(lines[k].points[0].y, expected[k][1]);
        EXPECT_FLOAT_EQ(lines[k].points[1].x, expected[k][2]);
        EXPECT_FLOAT_EQ(lines[k].points[1].y, expected[k][3]);
    }
}

TEST(LatheAxes, HorizontalAxisShowsTheMeridiansWorldAxis) {
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    struct Case {
        double rd;
        TAlphaColor right, left;
    };
    // VortelRD is the current meridian's azimuth. At 0 and pi the right and left halves share one
    // colour pair, swapped between the two angles, and pi/2 and 3pi/2 use a second pair. -pi/2
    // matches 3pi/2, and 0.42 rad still counts as on the axis, while 0.44 and pi/4 fall back to
    // silver.
    for (const Case& c : {Case{0, 0xFFFF8888u, 0xFF880000u}, Case{kPi / 2, 0xFF00FF00u, 0xFF008800u},
                          Case{kPi, 0xFF880000u, 0xFFFF8888u}, Case{3 * kPi / 2, 0xFF008800u, 0xFF00FF00u},
                          Case{-kPi / 2, 0xFF008800u, 0xFF00FF00u}, Case{kPi / 4, kSilver, kSilver},
                          Case{0.42, 0xFFFF8888u, 0xFF880000u}, Case{0.44, kSilver, kSilver}}) {
        pane->VortelRD = c.rd;
        RecordingCanvas canvas(600, 400);
        pane->D2DAxisDraw(canvas);
        const auto lines = CallsOf(canvas, Kind::Line);
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& line : lines) {
            EXPECT_FLOAT_EQ(line.opacity, 200.0f / 255.0f);
            // Every axis line starts at the centre pixel and runs 512 pixels out.
            EXPECT_FLOAT_EQ(line.points[0].x, 300.5f);
            EXPECT_FLOAT_EQ(line.points[0].y, 200.5f);
        }
        EXPECT_EQ(lines[0].strokeColor, 0xFF0000FFu);  // +Z, up
        EXPECT_FLOAT_EQ(lines[0].points[1].y, 200.5f - 512);
        EXPECT_EQ(lines[1].strokeColor, 0xFF000088u);  // -Z
        EXPECT_EQ(lines[2].strokeColor, c.right) << c.rd;
        EXPECT_FLOAT_EQ(lines[2].points[1].x, 300.5f + 512);
        EXPECT_EQ(lines[3].strokeColor, c.left) << c.rd;
        EXPECT_FLOAT_EQ(lines[3].points[1].x, 300.5f - 512);
    }
}

TEST(LatheProfile, PolylineByViewLevelAndAMarkerForEveryRow) {
    // Level 4 draws the profile polyline every fourth row, and PointerSize 3 makes each marker
    // reach 3 pixels from its row's pixel.
    ScopedValue level(ViewLevel, 4);
    ScopedValue pointer(PointerSize, 3);
    auto cs = MakeGrid(SCTYPE_SPHERE, 33, 33);
    auto pane = MakeLathe(*cs);
    // Row 5 is selected, row 6 locked and row 7 put in group 2, all on the shown column 8.
    cs->SP[8][5] = true;
    cs->RP[8][6] = true;
    cs->GP[8][7] = 2;
    RecordingCanvas canvas(600, 400);
    pane->D2DCtrlDisp(*cs, canvas);

    const auto lines = CallsOf(canvas, Kind::Line);
    ASSERT_EQ(lines.size(), 8u);  // rows 0, 4, ..., 28 and 32
    for (int k = 0; k < 8; ++k) {
        const int from = 4 * k, to = 4 * k + 4;
        EXPECT_EQ(lines[k].strokeColor, 0xFF000000u);
        EXPECT_FLOAT_EQ(lines[k].opacity, 1);
        // Segment k joins rows 4k and 4k + 4, checked through the pane's own D3ToF2 mapping.
        EXPECT_FLOAT_EQ(lines[k].points[0].y, pane->D3ToF2(cs->CP[8][from]).y);
        EXPECT_FLOAT_EQ(lines[k].points[1].y, pane->D3ToF2(cs->CP[8][to]).y);
    }
    // Column 8 is even: even rows are squares, odd rows circles; 33 outlines plus the group ring of row 7.
    const auto squares = CallsOf(canvas, Kind::Rect);
    const auto circles = CallsOf(canvas, Kind::Ellipse);
    EXPECT_EQ(squares.size(), 17u);
    EXPECT_EQ(circles.size(), 17u);
    // Row 24 is even, so its marker is a square whose top-left corner sits 3 pixels up and left of
    // the row's pixel, stroked with CPPenColor for row 24 of 33.
    const TPointF p24 = pane->D3ToF2(cs->CP[8][24]);
    size_t found = 0;
    for (const auto& s : squares)
        if (s.rect.Left == p24.x - 3 && s.rect.Top == p24.y - 3) {
            EXPECT_EQ(s.strokeColor, CPPenColor(24, 33, 1));
            ++found;
        }
    EXPECT_EQ(found, 1u);
    // Row 5 is odd and row 6 even, so the selected row's fill is an ellipse and the locked row's
    // fill a rectangle.
    EXPECT_EQ(CallsOf(canvas, Kind::FillEllipse).size(), 1u);  // row 5, selected
    EXPECT_EQ(CallsOf(canvas, Kind::FillRect).size(), 1u);     // row 6, locked
}

}  // namespace
