/*
 * Tests the resampler through FMXResampleTo, FMXResample, the tap builder ResampleContributors and
 * the kernel functions. Tap weights are integers in 256ths, and several tests trace exact pixels
 * from them. ResampleThreadsCount and ResampleWorkBytes are globals these tests change:
 * ThreadsScope sets and restores the first, and the last test saves and restores the second by
 * hand. The thread and band tests require that neither changes any output byte.
 */
#include <gtest/gtest.h>

#include "imaging/resample.h"
#include "imaging_fixtures.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

// Sets the band count for one test and puts it back.
class ThreadsScope {
public:
    // The destructor puts the saved count back, so a test that stops at a failed ASSERT still
    // leaves the global as it was.
    explicit ThreadsScope(int n) : saved_(ResampleThreadsCount) { ResampleThreadsCount = n; }
    ~ThreadsScope() { ResampleThreadsCount = saved_; }

private:
    int saved_;
};

// A failed resample is recorded without stopping the test, and dst is returned as it then stands.
Bitmap Resized(const Bitmap& src, int width, int height, TResampleFilter filter) {
    Bitmap dst;
    EXPECT_TRUE(FMXResampleTo(src, dst, width, height, filter));
    return dst;
}

}  // namespace

TEST(Resampler, KernelsVanishAtTheirSupport) {
    // Each of entries 1 to 8 of ResampleFilters must be exactly 0 at plus and minus its Support
    // and positive at 0.
    for (TResampleFilter f = 1; f <= 8; ++f) {
        const TResampleFilterEntry& e = ResampleFilters[f];
        EXPECT_EQ(e.Filter(e.Support), 0.0) << int(f);
        EXPECT_EQ(e.Filter(-e.Support), 0.0) << int(f);
        EXPECT_GT(e.Filter(0), 0.0) << int(f);
    }
    EXPECT_EQ(SinC(0), 1.0);
    EXPECT_EQ(NearestFilter(0.5), 1.0);
    EXPECT_EQ(NearestFilter(-0.5), 0.0);
    EXPECT_EQ(LinearFilter(-1), 0.0);
    EXPECT_EQ(BellFilter(0.5), 0.5);
    EXPECT_DOUBLE_EQ(MitchellFilter(0), 8.0 / 9.0);
}

TEST(Resampler, TapsRoundHalvesToEvenAndReflectAtTheEdges) {
    // Triangle, 2 -> 513: scale 512, so column i is centred on i / 512.
    const TCListList tri = ResampleContributors(2, 513, rfTriangle);
    EXPECT_EQ(tri[1], (TCList{{0, 256}}));           // 255.5 -> 256, 0.5 -> 0 (dropped)
    EXPECT_EQ(tri[3], (TCList{{0, 254}, {1, 2}}));   // 254.5 -> 254, 1.5 -> 2
    EXPECT_EQ(tri[512], (TCList{{1, 256}}));
    // Mitchell, 4 -> 7: column 0 sits on source 0; index -1 reflects to 1, index 4 to 3.
    const TCListList mitchell = ResampleContributors(4, 7, rfMitchell);
    // 228 is 8/9 of 256 (227.6) rounded. The remaining 28 goes 14 to each outer tap, the left one
    // reflected onto source 1.
    EXPECT_EQ(mitchell[0], (TCList{{1, 14}, {0, 228}, {1, 14}}));
    EXPECT_EQ(mitchell[6], (TCList{{2, 14}, {3, 228}, {3, 14}}));
}

TEST(Resampler, HeavyReductionKeepsTheNearestPixelInsteadOfBlack) {
    // At 1/2000 every rounded weight is 0; the column falls back to the pixel at its centre.
    Bitmap src(2000, 2);
    src.Clear(0xFF0000FFu);
    src.SetPixel(0, 0, 0xFFFF0000u);
    src.SetPixel(0, 1, 0xFFFF0000u);
    const TCListList taps = ResampleContributors(2000, 1, rfLanczos3);
    EXPECT_EQ(taps[0], (TCList{{0, 256}}));
    const Bitmap dst = Resized(src, 1, 2, rfLanczos3);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFF0000u);  // from around source column 0, not the middle
    EXPECT_EQ(dst.Pixel(0, 1), 0xFFFF0000u);
}

TEST(Resampler, UniformPicturesStayUniformWithEveryFilter) {
    Bitmap src(13, 7);
    // Alpha 0x80 and all three colours must come back unchanged at every size, so rounding the
    // weights may neither lose nor add a unit.
    src.Clear(0x80C86432u);
    const int sizes[][2] = {{29, 15}, {5, 3}, {1, 1}, {40, 2}, {2, 40}};
    for (TResampleFilter f = 0; f <= rfLast; ++f) {
        for (const auto& s : sizes) {
            const Bitmap dst = Resized(src, s[0], s[1], f);
            ASSERT_EQ(dst.Width(), s[0]);
            for (int y = 0; y < s[1]; ++y)
                for (int x = 0; x < s[0]; ++x)
                    ASSERT_EQ(dst.Pixel(x, y), 0x80C86432u) << "filter " << int(f) << " " << s[0] << "x" << s[1];
        }
    }
}

TEST(Resampler, SinglePixelSourceFillsTheDestination) {
    const Bitmap src = MakePicture(1, 1, {0x7F102030u});
    for (TResampleFilter f = 0; f <= rfLast; ++f) {
        const Bitmap dst = Resized(src, 3, 2, f);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Pixel(x, y), 0x7F102030u) << int(f);
    }
}

TEST(Resampler, EnlargingKeepsTheCornersAndFiltersAlphaLikeColour) {
    const Bitmap square = MakePicture(2, 2, {0xFF000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x200000FFu});
    // Going from 2 to 3, the outer destination rows and columns sit on the outer source ones, so
    // the corners come through unchanged.
    const Bitmap big = Resized(square, 3, 3, rfLanczos3);
    EXPECT_EQ(big.Pixel(0, 0), square.Pixel(0, 0));
    EXPECT_EQ(big.Pixel(2, 0), square.Pixel(1, 0));
    EXPECT_EQ(big.Pixel(0, 2), square.Pixel(0, 1));
    EXPECT_EQ(big.Pixel(2, 2), square.Pixel(1, 1));

    // Transparent black beside opaque white: grey with partial alpha between them.
    const Bitmap pair = MakePicture(2, 1, {0x00000000u, 0xFFFFFFFFu});
    EXPECT_EQ(Resized(pair, 3, 1, rfTriangle).Pixel(1, 0), 0x7F7F7F7Fu);  // 255 * 128 / 256, cut
    const uint32_t mid = Resized(pair, 3, 1, rfLanczos3).Pixel(1, 0);
    EXPECT_EQ(mid >> 24, mid & 0xFF);
    EXPECT_GT(mid & 0xFF, 0u);
    EXPECT_LT(mid & 0xFF, 255u);
}

TEST(Resampler, ResultDoesNotDependOnTheThreadCount) {
    const Bitmap src = PatternPicture(37, 23);
    const int sizes[][2] = {{101, 67}, {11, 5}, {37, 50}, {3, 90}};
    for (TResampleFilter f : {rfLanczos3, rfMitchell, rfBell}) {
        for (const auto& s : sizes) {
            Bitmap one, many, odd;
            {
                ThreadsScope t(1);
                one = Resized(src, s[0], s[1], f);
            }
            {
                ThreadsScope t(8);
                many = Resized(src, s[0], s[1], f);
            }
            {
                ThreadsScope t(3);
                odd = Resized(src, s[0], s[1], f);
            }
            EXPECT_TRUE(SamePixels(one, many)) << int(f) << " " << s[0] << "x" << s[1];
            EXPECT_TRUE(SamePixels(one, odd)) << int(f) << " " << s[0] << "x" << s[1];
        }
    }
}

TEST(Resampler, SizeRules) {
    Bitmap src(400, 200);
    src.Clear(0xFF112233u);
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // From 400 x 200, -1 beside a height of 100 keeps the 2:1 shape and gives width 200. A 0 takes
    // the source's size, -5 beside 7 gives 5, and -1 beside a 0 height gives 1.
    const Case cases[] = {
        {-1, 100, 200, 100}, {100, -1, 100, 50}, {0, 0, 400, 200}, {-5, 7, 5, 7}, {-1, 0, 1, 200}, {3, 0, 3, 200},
    };
    for (const Case& c : cases) {
        const Bitmap dst = Resized(src, c.width, c.height, rfLanczos3);
        EXPECT_EQ(dst.Width(), c.expectedWidth) << c.width << "," << c.height;
        EXPECT_EQ(dst.Height(), c.expectedHeight) << c.width << "," << c.height;
    }
    Bitmap dst = MakePicture(1, 1, {0x12345678u});
    // Both sides -1, filter 12 and an empty source all return false. Width 16385, or height
    // 1000000 with its derived width of 2000000, throws. On both paths dst keeps its 1 x 1 marker.
    EXPECT_FALSE(FMXResampleTo(src, dst, -1, -1, rfLanczos3));
    EXPECT_FALSE(FMXResampleTo(src, dst, 10, 10, 12));
    EXPECT_FALSE(FMXResampleTo(Bitmap(), dst, 10, 10, rfLanczos3));
    EXPECT_THROW(FMXResampleTo(src, dst, 16385, 1, rfLanczos3), VortelError);
    EXPECT_THROW(FMXResampleTo(src, dst, -1, 1000000, rfLanczos3), VortelError);
    EXPECT_EQ(dst.Width(), 1);
    EXPECT_EQ(dst.Pixel(0, 0), 0x12345678u);
}

TEST(Resampler, ResampleInPlaceLeavesWhatItCannotDo) {
    Bitmap picture = PatternPicture(4, 3);
    const Bitmap before = picture;
    // Resizing to the picture's own size or to -1 x -1 leaves it as it was, as do filter 12 and an
    // empty picture.
    for (const auto& s : {std::pair{4, 3}, std::pair{-1, -1}}) {
        FMXResample(picture, s.first, s.second, rfLanczos3);
        EXPECT_TRUE(SamePixels(picture, before));
    }
    FMXResample(picture, 8, 6, 12);
    EXPECT_TRUE(SamePixels(picture, before));
    Bitmap empty;
    FMXResample(empty, 8, 6, rfLanczos3);
    EXPECT_TRUE(empty.IsEmpty());
    FMXResample(picture, 8, 6, rfLanczos3);
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(picture.Height(), 6);
    // The source may be its own destination.
    Bitmap self = PatternPicture(5, 5);
    const Bitmap expected = Resized(self, 9, 4, rfSpline);
    ASSERT_TRUE(FMXResampleTo(self, self, 9, 4, rfSpline));
    EXPECT_TRUE(SamePixels(self, expected));
}

TEST(Resampler, StretchAndFixedPointLinear) {
    const Bitmap row = MakePicture(4, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});
    const Bitmap stretched = Resized(row, 6, 1, rfStretch);  // source x = Trunc(x * 4 / 6)
    // x * 4 / 6 truncates to 0, 0, 1, 2, 2, 3 for x = 0 to 5, hence the values 1, 1, 2, 3, 3, 4.
    const uint32_t expected[] = {1, 1, 2, 3, 3, 4};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(stretched.Pixel(x, 0) & 0xFF, expected[x]);

    // Enlarged: a + floor((b - a) t / 131072), the last pixel repeated.
    const Bitmap up = Resized(MakePicture(2, 1, {0xFF0A0A15u, 0xFF15150Au}), 4, 1, rfFastLinear);
    // At x = 1 (t = 65536), blue is 0x15 + floor(-11 * 65536 / 131072) = 21 - 6 = 0x0F, and red is
    // 0x0A + floor(5.5) = 0x0F.
    const uint32_t upBlue[] = {0x15, 0x0F, 0x0A, 0x0A};
    const uint32_t upRed[] = {0x0A, 0x0F, 0x15, 0x15};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(up.Pixel(x, 0) & 0xFF, upBlue[x]) << x;
        EXPECT_EQ((up.Pixel(x, 0) >> 16) & 0xFF, upRed[x]) << x;
    }
    // Reduced: the mean of an inclusive span; the last output takes one source pixel.
    const Bitmap down = Resized(MakePicture(4, 1, {0xFF000010u, 0xFF000020u, 0xFF000031u, 0xFF000040u}), 2, 1,
                                rfFastLinear);
    // The span covers sources 0 to 2: (16 + 32 + 49) / 3 = 32. The second output is source 2's
    // 0x31.
    EXPECT_EQ(down.Pixel(0, 0) & 0xFF, (0x10u + 0x20u + 0x31u) / 3);
    EXPECT_EQ(down.Pixel(1, 0) & 0xFF, 0x31u);
}

TEST(Resampler, QuickAreaResampling) {
    // Reduction averages the covered area, rounding halves to even.
    struct Case {
        int a, b, c, d;
        uint32_t mean;
    };
    // Traced, (0 + 10 + 20 + 31) / 4 = 15.25 gives 15; 2 / 4 = 0.5 rounds to the even 0; and 6 / 4
    // = 1.5 rounds to the even 2.
    const Case cases[] = {{0, 10, 20, 31, 15}, {0, 0, 0, 2, 0}, {0, 0, 0, 6, 2}};
    for (TResampleFilter f : {rfQuickBilinear, rfQuickBicubic}) {
        for (const Case& c : cases) {
            const Bitmap square = MakePicture(2, 2, {0xFF000000u | uint32_t(c.a), 0xFF000000u | uint32_t(c.b),
                                                     0xFF000000u | uint32_t(c.c), 0xFF000000u | uint32_t(c.d)});
            EXPECT_EQ(Resized(square, 1, 1, f).Pixel(0, 0), 0xFF000000u | c.mean) << int(f);
        }
    }
    // Enlarged along x: each segment is sampled at its end within the source cell.
    const Bitmap up = Resized(MakePicture(2, 1, {0xFF000000u, 0xFF000064u}), 4, 1, rfQuickBilinear);
    // Segment 0 ends halfway between the two pixels and samples 50. Later segments end at or past
    // pixel 1 and take its 100.
    const uint32_t expected[] = {50, 100, 100, 100};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(up.Pixel(x, 0) & 0xFF, expected[x]) << x;
}

namespace {

// FNV-1a over the pixel bytes, row by row.
uint64_t PixelHash(const Bitmap& picture) {
    // These are the standard 64-bit FNV-1a offset basis and prime. Only Width * 4 bytes of each
    // scan line are hashed.
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int i = 0; i < picture.Width() * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

}  // namespace

// Pictures of extreme shape, brought to sizes where the work of the two passes is far larger than source or
// destination, give the bytes the resampler gave when it kept the whole horizontal pass at once (hashes taken then),
// whatever the bands its work is cut into: one destination row at a time, a few, or all.
TEST(Resampler, ExtremeShapesGiveTheSameBytesAsBefore) {
    const struct {
        int srcW, srcH, dstW, dstH;
        TResampleFilter filter;
        uint64_t hash;
    } cases[] = {
        {7, 900, 13, 200, rfLanczos3, 10138564776722027705ull},
        {3, 1200, 40, 45, rfLanczos3, 17637691099592857601ull},
        {900, 5, 64, 64, rfLanczos3, 87793924544048789ull},
        {61, 333, 96, 1000, rfLanczos3, 17150831599493229002ull},
        {5, 400, 7, 1, rfLanczos3, 1857328804877946829ull},
        {2, 700, 300, 3, rfMitchell, 6977026601970110634ull},
        {9, 640, 50, 77, rfSpline, 16194641900920795180ull},
        {9, 640, 50, 77, rfFastLinear, 9746848931287365696ull},
        {40, 3, 41, 900, rfFastLinear, 9322752819703208997ull},
        {128, 1024, 512, 512, rfLanczos3, 12428231360918253776ull},
    };
    // No scope object restores ResampleWorkBytes, so it is saved here and put back after the loop.
    const size_t savedWork = ResampleWorkBytes;
    for (const auto& c : cases) {
        const Bitmap src = PatternPicture(c.srcW, c.srcH);
        const size_t row = size_t(c.dstW) * 4;
        // The budgets are the saved default, 1 byte (less than one destination row), 7 rows, and
        // 40 rows plus 3 bytes, which is not a whole number of rows.
        for (const size_t work : {savedWork, size_t(1), 7 * row, 40 * row + 3}) {
            ResampleWorkBytes = work;
            for (int threads : {1, 3}) {
                ThreadsScope t(threads);
                EXPECT_EQ(PixelHash(Resized(src, c.dstW, c.dstH, c.filter)), c.hash)
                    << c.srcW << "x" << c.srcH << " to " << c.dstW << "x" << c.dstH << " filter " << int(c.filter)
                    << " threads " << threads << " work " << work;
            }
        }
    }
    ResampleWorkBytes = savedWork;
}
