#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "engine/range_transforms.h"
#include "engine/settings_values.h"
#include "scoped_value.h"

using namespace vortel;

namespace {

constexpr double kPi = std::numbers::pi;

struct Builder {
    const char* name;
    TFTrans build;
    TRTrans apply;
};

const Builder kBuilders[] = {
    {"ALT", FTransALT, RTransA}, {"ALB", FTransALB, RTransA}, {"ART", FTransART, RTransA},
    {"ARB", FTransARB, RTransA}, {"AT", FTransAT, RTransA},   {"AB", FTransAB, RTransA},
    {"AL", FTransAL, RTransA},   {"AR", FTransAR, RTransA},   {"CLT", FTransCLT, RTransA},
    {"CLB", FTransCLB, RTransA}, {"CRT", FTransCRT, RTransA}, {"CRB", FTransCRB, RTransA},
    {"CT", FTransCT, RTransA},   {"CB", FTransCB, RTransA},   {"CL", FTransCL, RTransA},
    {"CR", FTransCR, RTransA},   {"ARot", FTransARot, RTransA}, {"BLT", FTransBLT, RTransB},
    {"BLB", FTransBLB, RTransB}, {"BRT", FTransBRT, RTransB}, {"BRB", FTransBRB, RTransB},
};

// A sculpt whose backup and current frames span (x0, y0) .. (x1, y1), completed with the pivot in the middle.
std::unique_ptr<TCS> FramedSculpt(double x0, double y0, double x1, double y1) {
    auto cs = std::make_unique<TCS>();
    cs->R1.r00 = {x0, y0};
    cs->R1.r11 = {x1, y1};
    RengeSet1(*cs);
    RengeSet0(*cs, true);
    cs->R0 = cs->R1;
    return cs;
}

TDbl2D Apply(TRTrans apply, const TATrans& a, const TDbl2D& s) {
    TDbl2D d;
    apply(a, s, d);
    return d;
}

void ExpectTrans(const TATrans& got, const TATrans& want, const char* name) {
    EXPECT_EQ(got.x0, want.x0) << name;
    EXPECT_EQ(got.y0, want.y0) << name;
    EXPECT_EQ(got.x1, want.x1) << name;
    EXPECT_EQ(got.y1, want.y1) << name;
    EXPECT_EQ(got.x2, want.x2) << name;
    EXPECT_EQ(got.y2, want.y2) << name;
}

}  // namespace

// Frame (-0.5, -0.25) .. (0.5, 0.75): width and height 1, centre (0, 0.25); the mouse is dragged past the top-left
// corner to (-0.75, -0.75). Every value is exact in binary.
TEST(RangeTransforms, BuildersOnADyadicFrame) {
    const auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    const TDbl2D d0{0.125, 0.125}, d1{-0.75, -0.75};
    const struct {
        TFTrans build;
        const char* name;
        TATrans want;
    } cases[] = {
        {FTransALT, "ALT", {1.25, 0, 0, 1.5, 0.5, 0.75}},     {FTransALB, "ALB", {1.25, 0, 0, -0.5, 0.5, -0.25}},
        {FTransART, "ART", {-0.25, 0, 0, 1.5, -0.5, 0.75}},   {FTransARB, "ARB", {-0.25, 0, 0, -0.5, -0.5, -0.25}},
        {FTransAT, "AT", {1, 0, 0, 1.5, -0.5, 0.75}},         {FTransAB, "AB", {1, 0, 0, -0.5, -0.5, -0.25}},
        {FTransAL, "AL", {1.25, 0, 0, 1, 0.5, -0.25}},        {FTransAR, "AR", {-0.25, 0, 0, 1, -0.5, -0.25}},
        {FTransCLT, "CLT", {1.75, 0, 0, 1.75, 0, 0.25}},      {FTransCLB, "CLB", {-0.25, 0, 0, -0.25, 0, 0.25}},
        {FTransCRT, "CRT", {0.25, 0, 0, 0.25, 0, 0.25}},      {FTransCRB, "CRB", {-1.75, 0, 0, -1.75, 0, 0.25}},
        {FTransCT, "CT", {1, 0, 0, 2, 0, 0.25}},              {FTransCB, "CB", {1, 0, 0, -2, 0, 0.25}},
        {FTransCL, "CL", {1.5, 0, 0, 1, 0, 0.25}},            {FTransCR, "CR", {-1.5, 0, 0, 1, 0, 0.25}},
        {FTransBLT, "BLT", {0.5, 0.75, -1, -1, -1.25, -1.5}}, {FTransBLB, "BLB", {0.5, -0.25, -1, 1, -1.25, -0.5}},
        {FTransBRT, "BRT", {-0.5, 0.75, 1, -1, -0.25, -1.5}}, {FTransBRB, "BRB", {-0.5, -0.25, 1, 1, -0.25, -0.5}},
    };
    for (const auto& c : cases) ExpectTrans(c.build(*cs, d0, d1, false), c.want, c.name);
}

// The dragged handle follows the mouse: a corner lands on d1, an edge reaches d1 in its own axis.
TEST(RangeTransforms, DraggedHandleFollowsTheMouse) {
    const auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    const TRengeD& R = cs->R0;
    const TDbl2D d1{0.875, -0.625};
    const struct {
        TFTrans build;
        TRTrans apply;
        TDbl2D handle;
    } corners[] = {
        {FTransALT, RTransA, R.r00}, {FTransALB, RTransA, R.r01}, {FTransART, RTransA, R.r10},
        {FTransARB, RTransA, R.r11}, {FTransBLT, RTransB, R.r00}, {FTransBLB, RTransB, R.r01},
        {FTransBRT, RTransB, R.r10}, {FTransBRB, RTransB, R.r11},
    };
    for (const auto& c : corners) {
        const TDbl2D got = Apply(c.apply, c.build(*cs, {}, d1, false), c.handle);
        EXPECT_EQ(got, d1);
    }
    EXPECT_EQ(Apply(RTransA, FTransAT(*cs, {}, d1, false), R.r00)[1], d1[1]);
    EXPECT_EQ(Apply(RTransA, FTransCB(*cs, {}, d1, false), R.r01)[1], d1[1]);
    EXPECT_EQ(Apply(RTransA, FTransAL(*cs, {}, d1, false), R.r00)[0], d1[0]);
    EXPECT_EQ(Apply(RTransA, FTransCR(*cs, {}, d1, false), R.r10)[0], d1[0]);
}

TEST(RangeTransforms, CornerScalingEdgeCases) {
    const auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    ExpectTrans(FTransALT(*cs, {}, cs->R0.r00, false), {1, 0, 0, 1, 0.5, 0.75}, "identity");
    ExpectTrans(FTransALT(*cs, {}, cs->R0.r11, false), {0, 0, 0, 0, 0.5, 0.75}, "collapse");
    // Twice the corner's distance from the centre in x, the corner's own y: mean of 2 and 1.
    ExpectTrans(FTransCLT(*cs, {}, {-1.0, -0.25}, false), {1.5, 0, 0, 1.5, 0, 0.25}, "CLT 1.5");
}

// A frame round points of one x (zero width), one y, a single point, or a width so small that the ratio would
// overflow: the missing axis stays unscaled and nothing infinite or NaN reaches a point.
TEST(RangeTransforms, DegenerateFramesGiveFiniteResults) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        double x0, y0, x1, y1;
    } frames[] = {{0.25, -0.5, 0.25, 0.5}, {-0.5, 0.25, 0.5, 0.25}, {0.25, 0.25, 0.25, 0.25}, {0, -0.5, tiny, 0.5}};
    const TDbl2D d0{0.3, 0.1}, d1{0.7, -0.9};
    for (const auto& f : frames) {
        const auto cs = FramedSculpt(f.x0, f.y0, f.x1, f.y1);
        cs->R1.rp = {0.9, 0.9};  // pivot dragged off the frame
        for (const auto& b : kBuilders) {
            const TATrans a = b.build(*cs, d0, d1, true);
            for (const TDbl2D& s : {cs->R0.r00, cs->R0.r11, cs->R0.rp, TDbl2D{0.1, 0.2}}) {
                const TDbl2D d = Apply(b.apply, a, s);
                EXPECT_TRUE(std::isfinite(d[0]) && std::isfinite(d[1])) << b.name << " frame " << f.x0 << "," << f.y0;
            }
        }
    }
    const auto line = FramedSculpt(0.25, -0.5, 0.25, 0.5);
    // Zero width: x unscaled, y scaled as usual.
    ExpectTrans(FTransALT(*line, {}, {0.75, -1.5}, false), {1, 0, 0, 2, 0.25, 0.5}, "ALT zero width");
    ExpectTrans(FTransAR(*line, {}, {0.75, -1.5}, false), {1, 0, 0, 1, 0.25, -0.5}, "AR zero width");
    // A centre corner with one ratio missing uses the other; with both missing it stays at 1.
    ExpectTrans(FTransCRB(*line, {}, {0.75, 1.5}, false), {3, 0, 0, 3, 0.25, 0}, "CRB zero width");
    const auto point = FramedSculpt(0.25, 0.25, 0.25, 0.25);
    ExpectTrans(FTransCLT(*point, {}, {0.75, 1.5}, false), {1, 0, 0, 1, 0.25, 0.25}, "CLT single point");
    // A corner move on a frame without area leaves every point where it was.
    const TATrans b = FTransBRB(*line, {}, {0.75, 1.5}, false);
    EXPECT_EQ(Apply(RTransB, b, {0.25, 0.125}), (TDbl2D{0.25, 0.125}));
}

TEST(RangeTransforms, RotationTurnsAboutTheBackupPivotAndSnaps) {
    auto cs = FramedSculpt(-0.5, -0.5, 0.5, 0.5);
    cs->R0.rp = {0.25, 0.25};
    cs->R1.rp = {0, 0};
    const TDbl2D d0{1, 0};
    ExpectTrans(FTransARot(*cs, d0, d0, false), {1, -0.0, 0, 1, 0.25, 0.25}, "identity");

    // The mouse turns by t round R1's pivot; the snap step is chosen so that t is an exact number of steps.
    const TDbl2D d1{std::cos(0.3), std::sin(0.3)};
    const double t = rdGet(d1[0], d1[1], 0, 0) - rdGet(d0[0], d0[1], 0, 0);
    auto matrixAngle = [&](double step, bool isGrid) {
        ScopedValue angle(GridRadAngle, step);
        const TATrans a = FTransARot(*cs, d0, d1, isGrid);
        return std::atan2(a.x1, a.x0);
    };
    EXPECT_NEAR(matrixAngle(t / 0.6, false), t, 1e-12);
    EXPECT_NEAR(matrixAngle(t / 0.6, true), t / 0.6, 1e-12);  // 0.6 steps snap to one step
    EXPECT_EQ(matrixAngle(2 * t, true), 0);                  // half a step goes to the even neighbour, 0

    // A point at angle a from the pivot moves to a + t (y grows downward, so this is clockwise on the screen).
    const TATrans quarter = FTransARot(*cs, d0, {0, 1}, false);
    const TDbl2D p = Apply(RTransA, quarter, {1.25, 0.25});
    EXPECT_NEAR(p[0], 0.25, 1e-12);
    EXPECT_NEAR(p[1], 1.25, 1e-12);
}

// A snap step that is no positive finite number (GridRad 0 gives infinity) leaves the angle unsnapped.
TEST(RangeTransforms, RotationSnapNeedsAUsableStep) {
    const auto cs = FramedSculpt(-0.5, -0.5, 0.5, 0.5);
    const TDbl2D d1{std::cos(0.3), std::sin(0.3)};
    for (double bad : {std::numeric_limits<double>::infinity(), 0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        ScopedValue angle(GridRadAngle, bad);
        const TATrans a = FTransARot(*cs, {1, 0}, d1, true);
        EXPECT_NEAR(a.x1, std::sin(0.3), 1e-12) << bad;
        EXPECT_NEAR(a.x0, std::cos(0.3), 1e-12) << bad;
    }
}

TEST(RangeTransforms, rdGet) {
    const struct {
        double px, py, qx, qy, want;
    } cases[] = {
        {0.5, 1, 0.5, 0, kPi / 2},      // lower on the screen
        {0.5, -1, 0.5, 0, -kPi / 2},    // higher
        {0.5, 0.5, 0.5, 0.5, kPi / 2},  // the same point
        {1, 0, 0, 0, 0},
        {-1, 0, 0, 0, kPi},
        {-1, -0.0, 0, 0.0, kPi},  // a negative zero still gives pi, never -pi
        {1, 1, 0, 0, kPi / 4},
        {-1, -1, 0, 0, -3 * kPi / 4},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rdGet(c.px, c.py, c.qx, c.qy), c.want) << c.px << "," << c.py;
}

TEST(RangeTransforms, RTransBMovesOneCornerAndKeepsEdgesStraight) {
    const auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    const TRengeD& R = cs->R0;
    const TDbl2D d1{0.875, 1.125};
    const TATrans a = FTransBRB(*cs, {}, d1, false);
    EXPECT_EQ(Apply(RTransB, a, R.r11), d1);
    EXPECT_EQ(Apply(RTransB, a, R.r00), R.r00);
    EXPECT_EQ(Apply(RTransB, a, R.r01), R.r01);
    EXPECT_EQ(Apply(RTransB, a, R.r10), R.r10);
    // The middle of the right edge lands halfway between r10 and the moved corner.
    const TDbl2D mid = Apply(RTransB, a, {0.5, 0.25});
    EXPECT_DOUBLE_EQ(mid[0], (R.r10[0] + d1[0]) / 2);
    EXPECT_DOUBLE_EQ(mid[1], (R.r10[1] + d1[1]) / 2);
}

TEST(RangeTransforms, BezierWarpOfAnUnchangedFrameIsTheIdentity) {
    const auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    for (double x = -0.5; x <= 0.5; x += 0.0625)
        for (double y = -0.25; y <= 0.75; y += 0.0625) {
            const TDbl2D got = BezierTrans(cs->R0, cs->R1, {x, y});
            EXPECT_NEAR(got[0], x, 1e-12);
            EXPECT_NEAR(got[1], y, 1e-12);
        }
    // Outside the frame the point is pulled onto the border at the same height.
    const TDbl2D left = BezierTrans(cs->R0, cs->R1, {-2, 0.5});
    EXPECT_NEAR(left[0], -0.5, 1e-12);
    EXPECT_NEAR(left[1], 0.5, 1e-12);
}

TEST(RangeTransforms, BezierWarpMapsCornersOntoTheWarpedFrame) {
    auto cs = FramedSculpt(-0.5, -0.25, 0.5, 0.75);
    TRengeD& W = cs->R1;
    W.r00 = {-0.75, -0.5};
    W.r11 = {0.25, 1};
    W.r10 = {0.625, -0.125};
    W.b0 = {0, -1};
    W.b5 = {1, 0.5};
    EXPECT_EQ(BezierTrans(cs->R0, W, cs->R0.r00), W.r00);
    EXPECT_EQ(BezierTrans(cs->R0, W, cs->R0.r11), W.r11);
    EXPECT_EQ(BezierTrans(cs->R0, W, cs->R0.r10), W.r10);
    EXPECT_EQ(BezierTrans(cs->R0, W, cs->R0.r01), W.r01);
}

// A rest frame of zero width maps along the curve r00, b2, b3, r11; of zero height, onto the top edge curve.
TEST(RangeTransforms, BezierWarpOfALineFrame) {
    auto column = FramedSculpt(0.25, -0.5, 0.25, 0.5);
    column->R1.r11 = {0.75, 0.5};
    const TDbl2D end = BezierTrans(column->R0, column->R1, {0.25, 0.5});
    EXPECT_EQ(end, (TDbl2D{0.75, 0.5}));
    const TDbl2D start = BezierTrans(column->R0, column->R1, {0.25, -0.5});
    EXPECT_EQ(start, column->R1.r00);

    auto row = FramedSculpt(-0.5, 0.25, 0.5, 0.25);
    row->R1.r10 = {0.5, 0.75};
    const TDbl2D right = BezierTrans(row->R0, row->R1, {0.5, 0.25});
    EXPECT_EQ(right, (TDbl2D{0.5, 0.75}));
}

TEST(RangeTransforms, FrameCompletion) {
    auto cs = std::make_unique<TCS>();
    TRengeD& R = cs->R1;
    R.rp = {9, 9};
    R.r00 = {0, 0};
    R.r11 = {1.0 / 128, 0.5};
    RengeSet0(*cs, false);
    EXPECT_EQ(R.r01, (TDbl2D{0, 0.5}));
    EXPECT_EQ(R.r10, (TDbl2D{1.0 / 128, 0}));
    EXPECT_EQ(R.rp, (TDbl2D{9, 9}));
    RengeSet0(*cs, true);
    EXPECT_EQ(R.rp, (TDbl2D{0, 0.25}));  // no wider than 1/128: the pivot stays on the left edge line
    R.r11 = {1.0 / 64, 0.5};
    RengeSet0(*cs, true);
    EXPECT_EQ(R.rp, (TDbl2D{1.0 / 128, 0.25}));

    R.r00 = {-0.75, -0.75};
    R.r11 = {0.75, 0.75};
    R.rp = {0.125, 0};
    RengeSet1(*cs);
    EXPECT_EQ(R.rp, (TDbl2D{0.125, 0}));
    EXPECT_EQ(R.b0, (TDbl2D{-0.25, -0.75}));
    EXPECT_EQ(R.b1, (TDbl2D{0.25, -0.75}));
    EXPECT_EQ(R.b2, (TDbl2D{-0.75, -0.25}));
    EXPECT_EQ(R.b3, (TDbl2D{-0.75, 0.25}));
    EXPECT_EQ(R.b4, (TDbl2D{0.75, -0.25}));
    EXPECT_EQ(R.b5, (TDbl2D{0.75, 0.25}));
    EXPECT_EQ(R.b6, (TDbl2D{-0.25, 0.75}));
    EXPECT_EQ(R.b7, (TDbl2D{0.25, 0.75}));
}
