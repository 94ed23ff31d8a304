// Picking on the lathe pane: the hover test, click and rubber-band selection of the current meridian's points, their
// count, and the drag steps that move them.

#include <cmath>

#include "engine/lathe_pane.h"
#include "engine/selection.h"
#include "engine/settings_values.h"

namespace vortel {

namespace {

bool InRect(TPointF p, float x0, float y0, float x1, float y1) {
    return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
}

// The pick square round a point's pane pixel, PointerSize pixels each way, bounds included.
bool InPickSquare(TPointF p, float x, float y) {
    const float s = float(PointerSize);
    return InRect(TPointF{x, y}, p.x - s, p.y - s, p.x + s, p.y + s);
}

bool isFinite(const TDbl3D& P) { return std::isfinite(P[0]) && std::isfinite(P[1]) && std::isfinite(P[2]); }

// Every drag step starts from the backup. Rows of the current meridian that a step leaves in place are then equal to
// their backup, so the linked meridians, which follow only moved rows, are back at their backup too.
void RestoreBackup(TCS& CS) {
    for (int i = 0; i < CS.CPMaxI; ++i)
        for (int j = 0; j < CS.CPMaxJ; ++j) CS.CP[i][j] = CS.DP[i][j];
}

}  // namespace

TPointF TScVORTEL::ProfilePixel(const TCS& CS, int j) const { return D3ToI2(CS.CP[CrSide][j]); }

bool TScVORTEL::CheckMode(TCS& CS, float x, float y) {
    Side(CS);
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (InPickSquare(ProfilePixel(CS, j), x, y)) return true;
    return false;
}

bool TScVORTEL::_CheckOne(TCS& CS, bool ss, float x, float y, bool& sv) {
    const int side = Side(CS);
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!InPickSquare(ProfilePixel(CS, j), x, y)) continue;
        // Only the first hit counts: of two points under the cursor the lower row is taken.
        if (ss) {
            sv = !CS.SP[side][j];
        } else {
            SRPInit(CS.SP, CS.CPMaxI, CS.CPMaxJ, false);
            sv = true;
        }
        CS.SP[side][j] = sv;
        return true;
    }
    return false;
}

bool TScVORTEL::_CheckM0(TCS& CS, float x0, float y0, float x1, float y1) {
    const int side = Side(CS);
    bool all = true;
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (InRect(ProfilePixel(CS, j), x0, y0, x1, y1)) all = all && CS.SP[side][j];
    return !all;
}

void TScVORTEL::_CheckM1(TCS& CS, bool v, float x0, float y0, float x1, float y1) {
    const int side = Side(CS);
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (InRect(ProfilePixel(CS, j), x0, y0, x1, y1)) CS.SP[side][j] = v;
}

int TScVORTEL::EditCount(TCS& CS) {
    const int side = Side(CS);
    int n = 0;
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (CS.SP[side][j]) ++n;
    return n;
}

void TScVORTEL::ProfileSet(TCS& CS, int j, const TDbl2D& q) const {
    const TDbl3D P = D2ToD3(q, CS.DP[CrSide][j]);
    // A transform without a finite result (a frame of no extent) leaves the point where it was.
    CS.CP[CrSide][j] = isFinite(P) ? P : CS.DP[CrSide][j];
}

TATrans TScVORTEL::RgTrans0(TCS& CS, const TDbl2D& d0, const TDbl2D& d1, TFTrans FTrans, TRTrans RTrans,
                            bool isGrid) {
    const int side = Side(CS);
    RestoreBackup(CS);
    const TATrans a = FTrans(CS, d0, d1, isGrid);
    for (int j = 0; j < CS.CPMaxJ; ++j) {
        if (!CS.SP[side][j] || CS.RP[side][j]) continue;
        TDbl2D q;
        RTrans(a, D3ToD2(CS.DP[side][j]), q);
        ProfileSet(CS, j, q);
    }
    return a;
}

void TScVORTEL::RgTrans1(TCS& CS, TBTrans BTrans) {
    const int side = Side(CS);
    RestoreBackup(CS);
    for (int j = 0; j < CS.CPMaxJ; ++j)
        if (CS.SP[side][j] && !CS.RP[side][j]) ProfileSet(CS, j, BTrans(CS.R0, CS.R1, D3ToD2(CS.DP[side][j])));
}

void TScVORTEL::EditMove(TCS& CS, const TDbl2D& d) {
    RestoreBackup(CS);
    TScBase::EditMove(CS, d);
}

}  // namespace vortel
