#pragma once

// A lathe pane for tests: its protected state readable, no platform key state or cursor, and a 600 x 400 pane at
// zoom 256 with no scroll, so that a profile point (x, y) lies at the pane pixel (300 + 256 x bx x, 200 + 256 y).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "grid_fixture.h"

using namespace vortel;

class TestLathe : public TScVORTEL {
public:
    using TScBase::_Grid;
    using TScBase::bx;
    using TScBase::by;
    using TScVORTEL::VortelM;
    using TScVORTEL::VortelRD;

    int Cursor = -1;

protected:
    bool isSpaceDown() const override { return false; }
    void CursorSet(int Index) override { Cursor = Index; }
};

inline constexpr float kPaneWidth = 600;
inline constexpr float kPaneHeight = 400;

// A pane that has taken up the sculpt as the main window does: Init, the pane's size, Setup. The side marks CrI
// and CrJ are globals: tests that need them set them under a ScopedValue.
inline std::unique_ptr<TestLathe> MakeLathe(TCS& CS) {
    auto pane = NewPane<TestLathe>();
    pane->Init(CS);
    TPaneImage image;
    image.Width = kPaneWidth;
    image.Height = kPaneHeight;
    pane->EditZXYSet(image);
    pane->Setup(CS);
    return pane;
}

inline double AxisRadius(const TDbl3D& P) { return std::hypot(P[0], P[1]); }
inline double Azimuth(const TDbl3D& P) { return std::atan2(P[1], P[0]); }
// The nominal azimuth of column i, in (-pi, pi].
inline double ColumnAzimuth(const TCS& CS, int i) {
    return std::remainder(2 * std::numbers::pi * i / (CS.CPMaxI - 1), 2 * std::numbers::pi);
}

inline void ExpectNear3D(const TDbl3D& a, const TDbl3D& b, double tolerance = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "component " << k;
}
