#pragma once

namespace vortel {

// Index folding shared by the routines that reach one step past the grid's edge.

// v folded into 0 .. n - 1 round a closed direction of n distinct points (n > 0), for any v.
inline int WrapIndex(int v, int n) {
    v %= n;
    return v < 0 ? v + n : v;
}

}  // namespace vortel
