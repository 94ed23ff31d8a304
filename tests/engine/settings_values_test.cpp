#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/settings_values.h"
#include "scoped_value.h"

using namespace vortel;

TEST(SettingsValues, ObjectSizeIsClampedAndItsRatiosDerived) {
    ScopedValue<TDbl3D> size(ObjectSize, {2, 1, 0.001});
    // The values BEXYZSet derives are put back too (ObjectAspectMax is 0 until the first BEXYZSet).
    ScopedValue<TDbl3D> ratio(ObjectSizeRatio, ObjectSizeRatio);
    ScopedValue<TDbl3D> aspect(ObjectSizeAspect, ObjectSizeAspect);
    ScopedValue<double> aspectMax(ObjectAspectMax, ObjectAspectMax);
    BEXYZSet();
    EXPECT_EQ(ObjectSize, (TDbl3D{2, 1, 0.01}));
    EXPECT_EQ(ObjectSizeRatio, (TDbl3D{1, 0.5, 0.005}));
    EXPECT_EQ(ObjectSizeAspect, (TDbl3D{3, 3, 1}));
    EXPECT_EQ(ObjectAspectMax, 3.0);

    ObjectSize = {100, std::nan(""), 1};
    BEXYZSet();
    EXPECT_EQ(ObjectSize, (TDbl3D{64, 1, 1}));
    EXPECT_EQ(ObjectAspectMax, 3.0);
    ObjectSize = {1, 1, 1};
    BEXYZSet();
    EXPECT_EQ(ObjectAspectMax, 1.0);
}

TEST(SettingsValues, SnapAngleFollowsGridRad) {
    EXPECT_EQ(GridRadAngle, 2 * std::numbers::pi / 36);  // before any settings are read
    GridRad = 8;
    GridRadSet();
    EXPECT_EQ(GridRadAngle, std::numbers::pi / 4);
    // Fewer than one step per turn would divide by zero or turn backwards: the default 36 is used.
    for (int bad : {0, -5}) {
        GridRad = bad;
        GridRadSet();
        EXPECT_EQ(GridRad, 36);
        EXPECT_EQ(GridRadAngle, 2 * std::numbers::pi / 36);
    }
}

TEST(SettingsValues, Sp3DCheckClampsTo0To5) {
    for (auto [in, out] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{5, 5}, std::pair{6, 5}}) {
        int32_t v = in;
        Sp3DCheck(v);
        EXPECT_EQ(v, out);
    }
}
