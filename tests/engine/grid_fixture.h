#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/grid_setup.h"

using namespace vortel;

// A fresh start shape of the type and size on the heap, its backup equal to its points; with `selectAll` every
// point is selected and Count says so.
inline std::unique_ptr<TCS> MakeGrid(TScType type, int columns, int rows, bool selectAll = false) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    cs->DP = cs->CP;
    if (selectAll) {
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) cs->SP[i][j] = true;
        cs->Count = columns * rows;
    }
    return cs;
}
