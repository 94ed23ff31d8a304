#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>

#include "platform/errors.h"
#include "platform/numbers.h"

namespace vortel {

int ResampleThreadsCount = 0;
size_t ResampleWorkBytes = 16 << 20;

double SinC(double x) {
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double TriangleFilter(double x) {
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

double HermiteFilter(double x) {
    x = std::abs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

double BellFilter(double x) {
    x = std::abs(x);
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}

double SplineFilter(double x) {
    x = std::abs(x);
    if (x < 1) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

double Lanczos3Filter(double x) { return std::abs(x) < 3 ? SinC(x) * SinC(x / 3) : 0; }

double MitchellFilter(double x) {
    x = std::abs(x);
    if (x < 1) return (7 * x * x * x - 12 * x * x + 16.0 / 3.0) / 6;
    if (x < 2) return (-7.0 / 3.0 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3.0) / 6;
    return 0;
}

double NearestFilter(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double LinearFilter(double x) {
    if (x >= -1 && x < 0) return 1 + x;
    if (x >= 0 && x < 1) return 1 - x;
    return 0;
}

const TResampleFilterEntry ResampleFilters[9] = {
    {nullptr, 0},          {TriangleFilter, 1.0}, {HermiteFilter, 1.0}, {BellFilter, 1.5}, {SplineFilter, 2.0},
    {Lanczos3Filter, 3.0}, {MitchellFilter, 2.0}, {NearestFilter, 1.0}, {LinearFilter, 1.0},
};

namespace {

inline int ReflectIndex(int64_t j, int n) {
    if (j < 0) j = -j;
    if (j >= n) j = 2 * int64_t(n) - j - 1;
    return int(std::clamp<int64_t>(j, 0, n - 1));
}

inline uint8_t DivClamp(int32_t sum, int32_t weightSum) {
    if (sum <= 0) return 0;
    const int32_t q = sum / weightSum;
    return uint8_t(q > 255 ? 255 : q);
}

int BandCount(int rows) {
    int n = ResampleThreadsCount > 0 ? ResampleThreadsCount : int(std::thread::hardware_concurrency());
    n = std::clamp(n, 1, 64);
    return std::clamp(rows, 1, n);
}

// Runs f(startRow, rowCount) over bands of rows, one thread each, and waits for them; the last band
// takes the rows that remain. A single band runs on the calling thread unless `onWorker`.
template <class F>
void RunInBands(int rows, bool onWorker, const F& f) {
    const int bands = BandCount(rows);
    if (bands == 1 && !onWorker) {
        f(0, rows);
        return;
    }
    const int per = rows / bands;
    std::vector<std::jthread> pool;
    pool.reserve(size_t(bands));
    for (int b = 0; b < bands; ++b) {
        const int start = b * per;
        pool.emplace_back(f, start, b == bands - 1 ? rows - start : per);
    }
}

// Taps flattened for the pixel loops.
struct FlatTaps {
    std::vector<int> first;  // taps of index i are first[i] .. first[i + 1] - 1
    std::vector<int> pixel;
    std::vector<int32_t> weight;
    std::vector<int32_t> sum;

    explicit FlatTaps(const TCListList& lists) {
        first.reserve(lists.size() + 1);
        first.push_back(0);
        for (const TCList& taps : lists) {
            int32_t s = 0;
            for (const TContributor& t : taps) {
                pixel.push_back(t.pixel);
                weight.push_back(t.weight);
                s += t.weight;
            }
            sum.push_back(s);
            first.push_back(int(pixel.size()));
        }
    }
};

// The source rows each destination row reads: [first[y], last[y]].
struct RowSpans {
    std::vector<int> first, last;
};

// The two passes of a separable resampling, a band of destination rows at a time. For each band the horizontal pass
// makes the work rows of just the source rows the band reads (those the band before made and this one reads too are
// kept), then the vertical pass makes the band's rows from them. A band holds as many destination rows as keep its
// work rows within ResampleWorkBytes, and at least one. Each work row is made as when the horizontal pass makes all
// of them first, and each destination row from the same work rows, so the result is the same whatever the bands.
// `horizontal(sourceRow, out)` makes one work row; `vertical(y0, count, rowAt)` makes destination rows y0 ..
// y0 + count - 1, `rowAt(sourceRow)` giving the work row of a source row.
template <class Horizontal, class Vertical>
void InBands(int dstH, size_t workPitch, const RowSpans& spans, const Horizontal& horizontal, const Vertical& vertical) {
    const int64_t budgetRows = std::max<int64_t>(1, int64_t(ResampleWorkBytes / workPitch));
    struct Band {
        int y0, y1, lo, hi;
    };
    std::vector<Band> bands;
    int64_t mostRows = 1;
    for (int y0 = 0; y0 < dstH;) {
        Band band{y0, y0 + 1, spans.first[size_t(y0)], spans.last[size_t(y0)]};
        for (; band.y1 < dstH; ++band.y1) {
            const int lo = std::min(band.lo, spans.first[size_t(band.y1)]);
            const int hi = std::max(band.hi, spans.last[size_t(band.y1)]);
            if (hi - lo + 1 > budgetRows) break;
            band.lo = lo;
            band.hi = hi;
        }
        bands.push_back(band);
        mostRows = std::max<int64_t>(mostRows, band.hi - band.lo + 1);
        y0 = band.y1;
    }
    const std::unique_ptr<uint8_t[]> work(new uint8_t[size_t(mostRows) * workPitch]);
    int have0 = 0, haveEnd = 0;  // the source rows whose work rows are in `work`, in order from its start
    for (const Band& band : bands) {
        int made = band.lo;  // work rows band.lo .. made - 1 are in place
        if (have0 <= band.lo && band.lo < haveEnd) {
            made = std::min(haveEnd, band.hi + 1);
            std::memmove(work.get(), work.get() + size_t(band.lo - have0) * workPitch, size_t(made - band.lo) * workPitch);
        }
        if (made <= band.hi)
            RunInBands(band.hi + 1 - made, true, [&](int r0, int count) {
                for (int r = made + r0; r < made + r0 + count; ++r)
                    horizontal(r, work.get() + size_t(r - band.lo) * workPitch);
            });
        have0 = band.lo;
        haveEnd = band.hi + 1;
        const auto rowAt = [&](int sourceRow) { return work.get() + size_t(sourceRow - band.lo) * workPitch; };
        RunInBands(band.y1 - band.y0, false, [&](int r0, int count) { vertical(band.y0 + r0, count, rowAt); });
    }
}

// Filters 1 to 8: a horizontal pass into work rows, then a vertical pass.
void ResampleFiltered(const Bitmap& src, Bitmap& dst, TResampleFilter filter) {
    const int srcW = src.Width(), srcH = src.Height(), dstW = dst.Width(), dstH = dst.Height();
    const uint8_t* srcBits = src.Bits();
    const size_t srcPitch = size_t(src.Pitch());
    uint8_t* dstBits = dst.Bits();
    const size_t dstPitch = size_t(dst.Pitch());
    const size_t workPitch = size_t(dstW) * 4;

    const FlatTaps h(ResampleContributors(srcW, dstW, filter));
    const FlatTaps v(ResampleContributors(srcH, dstH, filter));
    RowSpans spans;
    for (int y = 0; y < dstH; ++y) {
        const auto first = v.pixel.begin() + v.first[size_t(y)], last = v.pixel.begin() + v.first[size_t(y) + 1];
        const auto [lo, hi] = std::minmax_element(first, last);
        spans.first.push_back(*lo);
        spans.last.push_back(*hi);
    }
    const auto horizontal = [&](int y, uint8_t* o) {
        const uint8_t* s = srcBits + size_t(y) * srcPitch;
        for (int x = 0; x < dstW; ++x) {
            int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            for (int t = h.first[size_t(x)]; t < h.first[size_t(x) + 1]; ++t) {
                const uint8_t* p = s + 4 * h.pixel[size_t(t)];
                const int32_t w = h.weight[size_t(t)];
                a0 += p[0] * w;
                a1 += p[1] * w;
                a2 += p[2] * w;
                a3 += p[3] * w;
            }
            const int32_t ws = h.sum[size_t(x)];
            o[4 * x] = DivClamp(a0, ws);
            o[4 * x + 1] = DivClamp(a1, ws);
            o[4 * x + 2] = DivClamp(a2, ws);
            o[4 * x + 3] = DivClamp(a3, ws);
        }
    };
    const auto vertical = [&](int y0, int count, const auto& rowAt) {
        std::vector<int32_t> acc(workPitch);
        for (int y = y0; y < y0 + count; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            for (int t = v.first[size_t(y)]; t < v.first[size_t(y) + 1]; ++t) {
                const uint8_t* r = rowAt(v.pixel[size_t(t)]);
                const int32_t w = v.weight[size_t(t)];
                int32_t* a = acc.data();
                for (size_t i = 0; i < workPitch; ++i) a[i] += r[i] * w;
            }
            const int32_t ws = v.sum[size_t(y)];
            uint8_t* o = dstBits + size_t(y) * dstPitch;
            for (size_t i = 0; i < workPitch; ++i) o[i] = DivClamp(acc[i], ws);
        }
    };
    InBands(dstH, workPitch, spans, horizontal, vertical);
}

// Filter 0: each destination pixel is a whole source pixel.
void StretchNearest(const Bitmap& src, Bitmap& dst) {
    const int64_t srcW = src.Width(), srcH = src.Height(), dstW = dst.Width(), dstH = dst.Height();
    for (int64_t y = 0; y < dstH; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.ScanLine(int(y * srcH / dstH)));
        auto* d = reinterpret_cast<uint32_t*>(dst.ScanLine(int(y)));
        for (int64_t x = 0; x < dstW; ++x) d[x] = s[x * srcW / dstW];
    }
}

// Filter 9 along one axis: an enlarged axis interpolates between two neighbours in 1/131072,
// a reduced (or kept) one takes the mean of a span of source pixels.
struct LinearAxis {
    bool enlarged = false;
    std::vector<int> a, b, t;  // enlarged: neighbours and fraction; otherwise: first and last index

    LinearAxis(int n, int m, bool horizontal) {
        const double r = double(m) / n;
        enlarged = r > 1;
        for (int i = 0; i < m; ++i) {
            if (enlarged) {
                const int k = Trunc(i / r);
                a.push_back(std::min(k, n - 1));
                b.push_back(std::min(k + 1, n - 1));
                t.push_back(Trunc((i / r - k) * 131072));
            } else {
                const int first = std::min(Trunc(i / r), n - 1);
                const int last = Trunc(std::min(i + 1, m - 1) / r + (horizontal ? 1e-10 : 0.0));
                a.push_back(first);
                b.push_back(std::clamp(last, first, n - 1));
            }
        }
    }

    // Output byte i from the bytes at(k) of the source line.
    template <class At>
    uint8_t Value(int i, const At& at) const {
        if (enlarged) {
            const int va = at(a[size_t(i)]), vb = at(b[size_t(i)]);
            return uint8_t(va + (((vb - va) * t[size_t(i)]) >> 17));
        }
        int sum = 0;
        for (int k = a[size_t(i)]; k <= b[size_t(i)]; ++k) sum += at(k);
        return uint8_t(sum / (b[size_t(i)] - a[size_t(i)] + 1));
    }
};

void ResampleLinear(const Bitmap& src, Bitmap& dst) {
    const int srcW = src.Width(), srcH = src.Height(), dstW = dst.Width(), dstH = dst.Height();
    const LinearAxis ax(srcW, dstW, true), ay(srcH, dstH, false);
    const size_t workPitch = size_t(dstW) * 4;
    RowSpans spans;
    spans.first = ay.a;
    spans.last = ay.b;
    const auto horizontal = [&](int y, uint8_t* o) {
        const uint8_t* s = src.ScanLine(y);
        for (int x = 0; x < dstW; ++x)
            for (int c = 0; c < 4; ++c) o[4 * x + c] = ax.Value(x, [&](int k) { return int(s[4 * k + c]); });
    };
    const auto vertical = [&](int y0, int count, const auto& rowAt) {
        for (int y = y0; y < y0 + count; ++y) {
            uint8_t* o = dst.ScanLine(y);
            for (size_t i = 0; i < workPitch; ++i) o[i] = ay.Value(y, [&](int k) { return int(rowAt(k)[i]); });
        }
    };
    InBands(dstH, workPitch, spans, horizontal, vertical);
}

// Filters 10 and 11: area resampling. Each axis is cut at every source and destination pixel
// boundary; a segment samples its source pixel at `t` and weighs the sample by its length.
struct QuickSegment {
    int src;
    double t;
    double length;
    int dst;
    bool closes;  // the segment ends at a destination boundary
};

std::vector<QuickSegment> QuickSegments(int srcN, int dstN, double f) {
    std::vector<QuickSegment> segments;
    double bx = 0, previousEnd = 0;
    int j = 0, d = 0;
    while (d < dstN) {
        QuickSegment s{std::min(j, srcN - 1), 1.0, 0.0, d, false};
        double end;
        if (bx + f <= j + 1 + 0.0001) {
            bx += f;
            end = bx;
            s.t = bx - j;
            s.closes = true;
            ++d;
        } else {
            end = j + 1;
            ++j;
        }
        s.length = end - previousEnd;
        previousEnd = end;
        segments.push_back(s);
    }
    return segments;
}

double Cubic(double y0, double y1, double y2, double y3, double t, double low, double high) {
    const auto u = [](double d) { return d * d * d - 2 * d * d + 1; };
    const auto v = [](double d) { return -d * d * d + 5 * d * d - 8 * d + 4; };
    const double r = y0 * v(std::abs(t + 1)) + y1 * u(std::abs(t)) + y2 * u(std::abs(t - 1)) + y3 * v(std::abs(t - 2));
    return std::clamp(r, low, high);
}

void ResampleQuick(const Bitmap& src, Bitmap& dst, bool bicubic) {
    const int srcW = src.Width(), srcH = src.Height(), dstW = dst.Width(), dstH = dst.Height();
    const double fx = double(srcW) / dstW, fy = double(srcH) / dstH;
    const bool ix = fx < 1, iy = fy < 1;
    const std::vector<QuickSegment> cols = QuickSegments(srcW, dstW, fx);
    const std::vector<QuickSegment> rows = QuickSegments(srcH, dstH, fy);
    const auto P = [&](int x, int y, int c) -> double {
        return src.ScanLine(std::clamp(y, 0, srcH - 1))[4 * std::clamp(x, 0, srcW - 1) + c];
    };
    const auto sample = [&](int j, int i, double tx, double ty, int c) -> double {
        if (!bicubic) {
            if (ix && iy)
                return (1 - ty) * ((1 - tx) * P(j, i, c) + tx * P(j + 1, i, c)) +
                       ty * ((1 - tx) * P(j, i + 1, c) + tx * P(j + 1, i + 1, c));
            if (ix) return (1 - tx) * P(j, i, c) + tx * P(j + 1, i, c);
            if (iy) return (1 - ty) * P(j, i, c) + ty * P(j, i + 1, c);
            return P(j, i, c);
        }
        const auto cx = [&](int row) {
            return Cubic(P(j - 1, row, c), P(j, row, c), P(j + 1, row, c), P(j + 2, row, c), tx, 0, 255);
        };
        if (ix && iy) return Cubic(Round(cx(i - 1)), Round(cx(i)), Round(cx(i + 1)), Round(cx(i + 2)), ty, 0, 255);
        if (ix) return cx(i);
        if (iy) return Cubic(P(j, i - 1, c), P(j, i, c), P(j, i + 1, c), P(j, i + 2, c), ty, 0, 255);
        return P(j, i, c);
    };
    const double inverseArea = 1 / (fx * fy);
    std::vector<double> acc(size_t(dstW) * 4, 0.0);
    for (const QuickSegment& r : rows) {
        for (const QuickSegment& s : cols) {
            const double area = s.length * r.length;
            for (int c = 0; c < 4; ++c) acc[size_t(s.dst) * 4 + size_t(c)] += sample(s.src, r.src, s.t, r.t, c) * area;
        }
        if (!r.closes) continue;
        uint8_t* o = dst.ScanLine(r.dst);
        for (size_t i = 0; i < acc.size(); ++i) o[i] = uint8_t(std::clamp(Round(acc[i] * inverseArea), 0, 255));
        std::fill(acc.begin(), acc.end(), 0.0);
    }
}

// Fills `dst`, whose size is set, from `src` with filters 1 to 11.
void ResampleEx(const Bitmap& src, Bitmap& dst, TResampleFilter filter) {
    if (src.IsEmpty()) return;
    if (src.Width() == 1 && src.Height() == 1) {
        // Every filter reproduces a single pixel; fill with it rather than leave the picture blank.
        dst.Clear(src.Pixel(0, 0));
        return;
    }
    if (filter == rfQuickBilinear || filter == rfQuickBicubic) {
        ResampleQuick(src, dst, filter == rfQuickBicubic);
    } else if (filter == rfFastLinear) {
        ResampleLinear(src, dst);
    } else {
        ResampleFiltered(src, dst, filter);
    }
}

int SettleSide(int given, int64_t sourceSide, int64_t otherGiven, int64_t otherSourceSide) {
    int64_t side;
    if (given == -1)
        side = sourceSide * otherGiven / otherSourceSide;
    else if (given == 0)
        side = sourceSide;
    else
        side = std::abs(int64_t(given));
    side = std::max<int64_t>(side, 1);
    if (side > kMaxPictureSide)
        throw VortelError("A picture can be at most " + std::to_string(kMaxPictureSide) + " pixels a side; " +
                          std::to_string(side) + " was asked for.");
    return int(side);
}

}  // namespace

TCListList ResampleContributors(int srcSize, int dstSize, TResampleFilter filter) {
    const TResampleFilterEntry& entry = ResampleFilters[filter];
    const double support = entry.Support;
    const double scale =
        (dstSize == 1 || srcSize == 1) ? double(dstSize) / srcSize : double(dstSize - 1) / double(srcSize - 1);
    TCListList lists(static_cast<size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i) {
        const double c = i / scale;
        TCList& taps = lists[size_t(i)];
        int32_t sum = 0;
        const auto add = [&](int64_t j, int weight) {
            if (weight == 0) return;
            taps.push_back({ReflectIndex(j, srcSize), weight});
            sum += weight;
        };
        if (scale < 1) {
            const double width = support / scale, fscale = 1 / scale;
            const int64_t last = int64_t(std::ceil(c + width));
            for (int64_t j = int64_t(std::floor(c - width)); j <= last; ++j)
                add(j, Round(entry.Filter((c - double(j)) / fscale) * 256 / fscale));
        } else {
            const int64_t last = int64_t(std::ceil(c + support));
            for (int64_t j = int64_t(std::floor(c - support)); j <= last; ++j)
                add(j, Round(entry.Filter(c - double(j)) * 256));
        }
        // Weights that all round away, or cancel, would leave nothing to divide by.
        if (sum <= 0) taps.assign(1, TContributor{ReflectIndex(Round(c), srcSize), 256});
    }
    return lists;
}

bool FMXResampleTo(const Bitmap& src, Bitmap& dst, int width, int height, TResampleFilter filter) {
    if (src.IsEmpty() || (width < 0 && height < 0) || filter > rfLast) return false;
    const int finalWidth = SettleSide(width, src.Width(), height, src.Height());
    const int finalHeight = SettleSide(height, src.Height(), finalWidth, src.Width());
    const Bitmap source = src;  // a shallow copy: `dst` may be `src`
    dst.SetSize(finalWidth, finalHeight);
    if (finalWidth == source.Width() && finalHeight == source.Height())
        dst.Assign(source);
    else if (filter == rfStretch)
        StretchNearest(source, dst);
    else
        ResampleEx(source, dst, filter);
    return true;
}

void FMXResample(Bitmap& picture, int newWidth, int newHeight, TResampleFilter filter) {
    if (picture.IsEmpty() || (picture.Width() == newWidth && picture.Height() == newHeight)) return;
    Bitmap resized;
    if (FMXResampleTo(picture, resized, newWidth, newHeight, filter)) picture.Assign(resized);
}

}  // namespace vortel
