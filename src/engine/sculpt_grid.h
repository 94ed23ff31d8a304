#pragma once

// The sculpt record and the small numeric routines every part of the engine shares.

#include <array>
#include <cstdint>

namespace vortel {

// Base topology of a sculpt; decides which rows and columns repeat one another.
enum TScType : uint8_t {
    SCTYPE_SPHERE = 0,    // both end rows are poles; the last column repeats column 0
    SCTYPE_TORUS = 1,     // the last row repeats row 0; the last column repeats column 0
    SCTYPE_PLANE = 2,     // no repeated copies
    SCTYPE_CYLINDER = 3,  // the last column repeats column 0
};

// Fixed capacity of every grid array, and the grid sizes in use (points a side).
inline constexpr int kGridCapacity = 257;
inline constexpr int kGridMinPoints = 5;
inline constexpr int kGridMaxPoints = 257;

// Every coordinate lies within this range: what an 8-bit sculpt map covers in steps of 1/128.
inline constexpr double kCoordMin = -0.9921875;
inline constexpr double kCoordMax = 1.0;

using TDbl2D = std::array<double, 2>;  // x, y on the editing pane's plane
using TDbl3D = std::array<double, 3>;  // X, Y, Z of a grid point; Z is the lathe axis

// Element [i][j] belongs to column i (around the shape) and row j (along it).
using TACP256 = std::array<std::array<TDbl3D, kGridCapacity>, kGridCapacity>;
using TASP256 = std::array<std::array<bool, kGridCapacity>, kGridCapacity>;
using TAGP256 = std::array<std::array<int32_t, kGridCapacity>, kGridCapacity>;

// The range frame of the editing pane. Corner digits: first the x side (0 = x of r00, 1 = x of r11), then the y side.
struct TRengeD {
    TDbl2D r00{}, r01{}, r10{}, r11{};
    TDbl2D rp{};      // pivot of rotation and of scaling about the centre
    TDbl2D b0{}, b1{};  // warp handles on the edge r00-r10, at one and two thirds from r00
    TDbl2D b2{}, b3{};  // on r00-r01, from r00
    TDbl2D b4{}, b5{};  // on r10-r11, from r10
    TDbl2D b6{}, b7{};  // on r01-r11, from r01
};

// The sculpt record. About 3.6 MB: it lives on the heap and is passed by reference only.
// Only columns 0..CPMaxI-1 and rows 0..CPMaxJ-1 are meaningful.
struct TCS {
    TScType ScType = SCTYPE_SPHERE;
    int32_t CPMaxI = 33;  // columns of points, around the shape
    int32_t CPMaxJ = 33;  // rows of points, along the shape
    int32_t Count = 0;    // distinct selected points at the last count
    TRengeD R0{};         // range frame at the last backup
    TRengeD R1{};         // current range frame
    TACP256 CP{};         // the points
    TACP256 DP{};         // the points at the last backup
    TASP256 SP{};         // selected
    TASP256 RP{};         // locked
    TAGP256 GP{};         // group number, -1 = in no group

    // All points at the origin, nothing selected, locked or grouped.
    TCS();
    TCS(const TCS&) = delete;
    TCS& operator=(const TCS&) = delete;
};

// Copies the type, the size, the points and the marks (SP, RP, GP) over the whole capacity, for work done on a copy
// of the sculpt; the backup DP, the range frames and the count stay as they were.
void CSCopyGrid(const TCS& from, TCS& to);

// Side mark of a grid column or row.
enum TCrI : uint8_t { crNone = 0, crSelected = 1, crCurrent = 2, crSide0 = 3, crSide1 = 4 };
using TCrIs = std::array<TCrI, kGridCapacity>;

extern TCrIs CrI;  // one mark per grid column, crSelected everywhere at start
extern TCrIs CrJ;  // one mark per grid row, crSelected everywhere at start

// The one sculpt of the program (on the heap, alive for the whole run).
extern TCS& TheSculpt;

// The engine's one scratch grid; nothing keeps a value in it between calls.
extern TACP256 CPWork;

// Vector routines. Arguments are read before the result is written, so a result may be an argument too.
bool Dbl3DisSame(const TDbl3D& a, const TDbl3D& b);  // |a[k] - b[k]| <= 1e-5 for every k
double Dbl3DAbsolute(const TDbl3D& a);
void Dbl3DAdd(const TDbl3D& a, const TDbl3D& b, TDbl3D& r);
void Dbl3DAdd2(TDbl3D& a, const TDbl3D& b);
void Dbl3DNormalize(const TDbl3D& a, TDbl3D& r);  // (0, 0, 0) for a zero vector
void Dbl3DCross(const TDbl3D& a, const TDbl3D& b, TDbl3D& r);
// Unit(p1 - p0) x Unit(p2 - p0), not normalised again: its length is the sine of the angle at p0.
void Dbl3DNormal(const TDbl3D& p0, const TDbl3D& p1, const TDbl3D& p2, TDbl3D& r);
// Cosine of the angle between a and b; exactly 1.0 when |a| * |b| is 0.
double Dbl3DTheta(const TDbl3D& a, const TDbl3D& b);
bool isSame3D(const TDbl3D& a, const TDbl3D& b);  // exact equality of all three components

// 0 when |v| is at most the single-precision number nearest 1E-40, else v: cleans sine and cosine noise.
double DblZero(double v);
// The colour value of a coordinate on the sculpt map's fixed scale: 127 + Round(128 v), halves to even, no wrapping.
int32_t F256I(double v);

}  // namespace vortel
