/*
 * Each hook works on column CrSide alone. D3ToD2 and D2ToD3 map its points to and from the pane.
 * The pick and band hooks read and write selection flags in SP. RgTrans0 and RgTrans1 rewrite CP
 * for selected points from their rest positions in DP, skipping points locked in RP. CSMod then
 * spreads each point's CP minus DP offset to the other columns.
 */
#pragma once

// A small concrete sculpt pane for tests and benchmarks. It shows column CrSide of the grid in the x-z plane
// (2-D point (x, -z), so +z is up on the screen), picks and moves only that column's points, and can carry a move
// over to every other column (propagate), which gives a drag step the cost of a whole-grid edit. It records the
// cursors it is asked to show and lets a test hold Space down.

#include <vector>

#include "engine/sculpt_pane.h"
#include "engine/settings_values.h"

using namespace vortel;

// The using-declarations make base members public, so tests can read the mode, the band corner,
// the zoom and the grid.
class TPlanePane final : public TScBase {
public:
    using TEditBase::Edit_X;
    using TEditBase::Edit_Y;
    using TEditBase::Edit_ZX;
    using TEditBase::Edit_ZY;
    using TEditBase::Edit_Zoom;
    using TEditBase::ZOOM_Count;
    using TEditBase::RangeMode;
    using TEditBase::mx1;
    using TEditBase::my1;
    using TScBase::bx;
    using TScBase::by;
    using TScBase::_Grid;

    // Read back by isSpaceDown in place of a real key state.
    bool spaceDown = false;
    bool propagate = false;
    // Copied into bx and by after the base Setup.
    double aspectX = 1, aspectY = 1;
    // Grows by one on each CursorSet call; tests check back().
    std::vector<int> cursors;
    int keyUpCalls = 0;

    TDbl2D D3ToD2(const TDbl3D& P) const override { return TDbl2D{P[0], -P[2]}; }
    // The depth P[1] is kept, since the 2-D view cannot change it. For example, d = (0.5, 0.5) on
    // P = (0, 0.1, 0) gives (0.5, 0.1, -0.5).
    TDbl3D D2ToD3(const TDbl2D& d, const TDbl3D& P) const override { return TDbl3D{d[0], P[1], -d[1]}; }

    void Setup(TCS& CS) override {
        // The base runs first, so the aspect values written next are the ones left in bx and by.
        TScBase::Setup(CS);
        bx = aspectX;
        by = aspectY;
    }

    // The offset of point j is applied as DP + delta to every other column's unlocked point j. A
    // locked point j in CrSide spreads nothing.
    void CSMod(TCS& CS) override {
        if (!propagate) return;
        for (int j = 0; j < CS.CPMaxJ; ++j) {
            if (CS.RP[CrSide][j]) continue;
            TDbl3D delta;
            for (int k = 0; k < 3; ++k) delta[k] = CS.CP[CrSide][j][k] - CS.DP[CrSide][j][k];
            for (int i = 0; i < CS.CPMaxI; ++i)
                if (i != CrSide && !CS.RP[i][j])
                    for (int k = 0; k < 3; ++k) CS.CP[i][j][k] = CS.DP[i][j][k] + delta[k];
        }
    }

    // Tests a square reaching PointerSize pixels each way, bounds included; with PointerSize 3
    // that is 7 by 7 pixels.
    bool Hit(const TCS& CS, int j, float x, float y) const {
        const TPointF p = D3ToI2(CS.CP[CrSide][j]);
        const float s = float(PointerSize);
        return p.x - s <= x && x <= p.x + s && p.y - s <= y && y <= p.y + s;
    }
    bool Inside(const TCS& CS, int j, float x0, float y0, float x1, float y1) const {
        const TPointF p = D3ToI2(CS.CP[CrSide][j]);
        return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
    }

    bool CheckMode(TCS& CS, float x, float y) override {
        for (int j = 0; j < CS.CPMaxJ; ++j)
            if (Hit(CS, j, x, y)) return true;
        return false;
    }
    // Acts on the first hit point. Without ss it clears the selection in every column and selects
    // the point. With ss it flips the point. sv returns the new state.
    bool _CheckOne(TCS& CS, bool ss, float x, float y, bool& sv) override {
        for (int j = 0; j < CS.CPMaxJ; ++j) {
            if (!Hit(CS, j, x, y)) continue;
            if (!ss) {
                for (int i = 0; i < CS.CPMaxI; ++i)
                    for (int r = 0; r < CS.CPMaxJ; ++r) CS.SP[i][r] = false;
                sv = true;
            } else {
                sv = !CS.SP[CrSide][j];
            }
            CS.SP[CrSide][j] = sv;
            return true;
        }
        return false;
    }
    // Returns true when some point in the rectangle is unselected; an empty rectangle gives false.
    bool _CheckM0(TCS& CS, float x0, float y0, float x1, float y1) override {
        bool all = true;
        for (int j = 0; j < CS.CPMaxJ; ++j)
            if (Inside(CS, j, x0, y0, x1, y1)) all = all && CS.SP[CrSide][j];
        return !all;
    }
    void _CheckM1(TCS& CS, bool v, float x0, float y0, float x1, float y1) override {
        for (int j = 0; j < CS.CPMaxJ; ++j)
            if (Inside(CS, j, x0, y0, x1, y1)) CS.SP[CrSide][j] = v;
    }

    // Each call maps from DP, not CP, so successive drag steps never pile up.
    TATrans RgTrans0(TCS& CS, const TDbl2D& d0, const TDbl2D& d1, TFTrans FTrans, TRTrans RTrans,
                     bool isGrid) override {
        const TATrans a = FTrans(CS, d0, d1, isGrid);
        for (int j = 0; j < CS.CPMaxJ; ++j) {
            if (!CS.SP[CrSide][j] || CS.RP[CrSide][j]) continue;
            TDbl2D q;
            RTrans(a, D3ToD2(CS.DP[CrSide][j]), q);
            CS.CP[CrSide][j] = D2ToD3(q, CS.DP[CrSide][j]);
        }
        return a;
    }
    // BTrans maps each rest position through the rest frame R0 onto the current frame R1.
    void RgTrans1(TCS& CS, TBTrans BTrans) override {
        for (int j = 0; j < CS.CPMaxJ; ++j) {
            if (!CS.SP[CrSide][j] || CS.RP[CrSide][j]) continue;
            const TDbl2D q = BTrans(CS.R0, CS.R1, D3ToD2(CS.DP[CrSide][j]));
            CS.CP[CrSide][j] = D2ToD3(q, CS.DP[CrSide][j]);
        }
    }

    // The last flag is true only for even rows of an even column.
    void D2DCtrlDisp(TCS& CS, Canvas& canvas) override {
        for (int j = 0; j < CS.CPMaxJ; ++j)
            D2DCPDraw(canvas, 0xFF000000u, CS.RP[CrSide][j], CS.SP[CrSide][j], CS.GP[CrSide][j],
                      D3ToF2(CS.CP[CrSide][j]), CrSide % 2 == 0 && j % 2 == 0);
    }

    // A stand-in silhouette: a grey triangle in the pane's bottom-left corner.
    void D2DObjDisp(TCS&, Canvas& canvas) override {
        canvas.SetFillColor(0xFF000000u);
        canvas.FillPolygon({{20, 380}, {120, 380}, {20, 300}}, 40.0f / 255);
    }

    // Counts the call, then lets the base handle the key.
    int KeyUp(TCS& CS, TKey& Key, TShiftState Shift) override {
        ++keyUpCalls;
        return TScBase::KeyUp(CS, Key, Shift);
    }

protected:
    bool isSpaceDown() const override { return spaceDown; }
    void CursorSet(int Index) override { cursors.push_back(Index); }
};
