#pragma once

// A 600 x 400 pane at zoom 256 with aspect 1 (the 2-D origin at pixel (300, 200), one plane unit 256 pixels) over a
// 5 x 5 plane whose column 0 holds five points: the corners of a square of side 1 and its centre.
//   row 0 (-0.5, -0.5) at pixel (172, 72)     row 1 (0.5, -0.5) at (428, 72)
//   row 2 (-0.5,  0.5) at pixel (172, 328)    row 3 (0.5,  0.5) at (428, 328)
//   row 4 ( 0,    0  ) at pixel (300, 200)

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "plane_pane.h"
#include "scoped_value.h"

using namespace vortel;

class PaneTest : public ::testing::Test {
protected:
    static constexpr TModifiers kNone{};

    ScopedValue<double> aspectMax{ObjectAspectMax, 1.0};
    ScopedValue<int32_t> pointerSize{PointerSize, 3};
    ScopedValue<int32_t> grid{Grid, 0};
    ScopedValue<bool> simplified{SimplifiedDisplay, false};
    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
    std::unique_ptr<TPlanePane> pane = NewPane<TPlanePane>();
    TPaneImage image{600, 400, {}, {}};

    void SetUp() override {
        ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, 5, 5));
        const TDbl2D at[] = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0, 0}};
        for (int j = 0; j < 5; ++j) cs->CP[0][j] = pane->D2ToD3(at[j], TDbl3D{0, 0, 0});
        pane->Init(*cs);
        pane->Setup(*cs);
        pane->MainDisp(*cs, image);
        CSGetCount(*cs);
        CSBackup(*cs);
    }

    // Select these rows of column 0 alone, build the frame and back up, as a committed selection does.
    void Select(std::initializer_list<int> rows) {
        SRPInit(cs->SP, cs->CPMaxI, cs->CPMaxJ, false);
        for (int j : rows) cs->SP[0][j] = true;
        CSGetCount(*cs);
        pane->RgSet(*cs, true);
        CSBackup(*cs);
    }

    TDbl2D D(int j) const { return pane->D3ToD2(cs->CP[0][j]); }

    void Press(float x, float y, TModifiers keys = {}) {
        pane->MouseLDown(*cs, image, TShiftState{keys, kLeftButton}, x, y);
    }
    int Move(float x, float y, TModifiers keys = {}) {
        return pane->MouseMove(*cs, image, TShiftState{keys, kLeftButton}, x, y);
    }
    bool Release(float x, float y, TModifiers keys = {}) {
        return pane->MouseLUp(*cs, image, TShiftState{keys, kNoButton}, x, y);
    }
    // What the main window does when a release asks for a commit.
    bool ReleaseAndCommit(float x, float y, TModifiers keys = {}) {
        const bool commit = Release(x, y, keys);
        if (commit) CSBackup(*cs);
        return commit;
    }
    bool AllFinite() const {
        for (int i = 0; i < cs->CPMaxI; ++i)
            for (int j = 0; j < cs->CPMaxJ; ++j)
                for (double v : cs->CP[i][j])
                    if (!std::isfinite(v)) return false;
        return true;
    }
};

inline void ExpectNear2D(const TDbl2D& got, const TDbl2D& want, double tol, const char* what = "") {
    EXPECT_NEAR(got[0], want[0], tol) << what;
    EXPECT_NEAR(got[1], want[1], tol) << what;
}
