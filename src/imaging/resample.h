#pragma once

// Picture resizing: a separable filtered resampler with integer weights in 1/256 (filters 1 to 8),
// and four simpler methods (0, 9, 10, 11). The four bytes of a pixel are filtered alike.

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace vortel {

using TResampleFilter = uint8_t;

inline constexpr TResampleFilter rfStretch = 0;        // nearest pixel
inline constexpr TResampleFilter rfTriangle = 1;
inline constexpr TResampleFilter rfHermite = 2;
inline constexpr TResampleFilter rfBell = 3;
inline constexpr TResampleFilter rfSpline = 4;
inline constexpr TResampleFilter rfLanczos3 = 5;
inline constexpr TResampleFilter rfMitchell = 6;
inline constexpr TResampleFilter rfNearest = 7;
inline constexpr TResampleFilter rfLinear = 8;
inline constexpr TResampleFilter rfFastLinear = 9;     // fixed-point bilinear
inline constexpr TResampleFilter rfQuickBilinear = 10;  // area resampling
inline constexpr TResampleFilter rfQuickBicubic = 11;
inline constexpr TResampleFilter rfLast = 11;

double SinC(double x);
double TriangleFilter(double x);
double HermiteFilter(double x);
double BellFilter(double x);
double SplineFilter(double x);
double Lanczos3Filter(double x);
double MitchellFilter(double x);
double NearestFilter(double x);
double LinearFilter(double x);

struct TResampleFilterEntry {
    double (*Filter)(double);
    double Support;
};
// Filters 1 to 8 by number (entry 0 is unused).
extern const TResampleFilterEntry ResampleFilters[9];

// One tap: a source index along the axis and its weight in 1/256.
struct TContributor {
    int pixel;
    int weight;
    bool operator==(const TContributor&) const = default;
};
using TCList = std::vector<TContributor>;
using TCListList = std::vector<TCList>;

// The taps of every destination index along one axis for filters 1 to 8. Every list has a
// positive weight sum: where the rounded weights leave none (a heavy reduction) or cancel out,
// the list is the one source pixel nearest the centre, weight 256.
TCListList ResampleContributors(int srcSize, int dstSize, TResampleFilter filter);

// Bands the filtered passes are cut into, one thread each; 0 gives one per processor core. The
// result does not depend on it.
extern int ResampleThreadsCount;
// The most bytes the horizontal pass's work rows take at a time (filters 1 to 9): the destination rows are made in
// bands whose source rows fit, so that the work stays small whatever the picture's shape (one destination row's
// source rows are always held, however many). The result does not depend on it.
extern size_t ResampleWorkBytes;

// Resizes a picture in place. Does nothing for an empty picture, the size it already has, an
// unknown filter, or sizes that FMXResampleTo refuses.
void FMXResample(Bitmap& picture, int newWidth, int newHeight, TResampleFilter filter);

// Fills `dst` with `src` resized. A given -1 keeps the aspect ratio from the other side, 0 takes the
// source's side, any other value its absolute value; each side is at least 1. Returns false and
// leaves `dst` alone for an empty source, both sides negative, or an unknown filter; throws
// VortelError when a side would pass the largest picture size.
bool FMXResampleTo(const Bitmap& src, Bitmap& dst, int width, int height, TResampleFilter filter);

}  // namespace vortel
