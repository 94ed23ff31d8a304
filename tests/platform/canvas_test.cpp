/*
 * Checks QtCanvas by drawing on white Bitmaps and reading the pixels back. Coordinates run along
 * pixel edges, so a pixel's centre is at x + 0.5, and many cases place shapes on half pixels to
 * test exact partial coverage. Each canvas lives in its own block, and pixels are read only after
 * the block ends. RecordingCanvas is checked for keeping each drawing call with the stroke, fill,
 * clip and font settings in force at that moment, and Bitmap::CopyRect for copying without
 * blending and clipping to both pictures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QTemporaryDir>

#include "platform/qt_canvas.h"
#include "platform/recording_canvas.h"

using namespace vortel;

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kRed = 0xFFFF0000u;
constexpr TAlphaColor kBlack = 0xFF000000u;

Bitmap WhitePicture(int w, int h) {
    Bitmap b(w, h);
    b.Clear(kWhite);
    return b;
}

// Red and green bytes of a packed alpha, red, green, blue colour; for black over white, a partly
// covered pixel keeps its white share in each channel.
int Red(TAlphaColor c) { return int((c >> 16) & 0xFF); }
int Green(TAlphaColor c) { return int((c >> 8) & 0xFF); }

}  // namespace

TEST(QtCanvas, LinesHaveFlatEndsAndCoverTheirWidth) {
    Bitmap b = WhitePicture(24, 8);
    {
        QtCanvas c(b);
        c.SetStrokeColor(kRed);
        c.SetStrokeThickness(1);
        c.DrawLine({1, 2.5f}, {5, 2.5f}, 1);  // one pixel row, pixels 1..4
        c.SetStrokeColor(kBlack);
        c.SetStrokeThickness(2);
        c.DrawLine({16.5f, 0}, {16.5f, 8}, 1);  // pixel 16 whole, 15 and 17 half
    }
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(b.Pixel(x, 2), kRed) << x;
    EXPECT_EQ(b.Pixel(0, 2), kWhite);
    EXPECT_EQ(b.Pixel(5, 2), kWhite);  // no square cap past the end
    EXPECT_EQ(b.Pixel(2, 1), kWhite);
    EXPECT_EQ(b.Pixel(2, 3), kWhite);
    EXPECT_EQ(b.Pixel(16, 4), kBlack);
    // Pixels 15 and 17 are half covered by black, giving about 128.
    EXPECT_NEAR(Red(b.Pixel(15, 4)), 128, 2);
    EXPECT_NEAR(Red(b.Pixel(17, 4)), 128, 2);
    EXPECT_EQ(b.Pixel(14, 4), kWhite);
    EXPECT_EQ(b.Pixel(18, 4), kWhite);
}

TEST(QtCanvas, AxisParallelLinesCoverTheirExactArea) {
    // A black line over white: each pixel keeps the white of the part the line leaves uncovered.
    const auto shade = [](double cover) {
        // Coverage becomes an alpha rounded to 0..255, and white under that much black keeps 255 ×
        // (255 − a) / 255, rounded: cover 0.25 gives a = 64 and (48705 + 127) / 255 = 191; cover
        // 0.5 gives a = 128 and 127.
        const unsigned a = unsigned(std::nearbyint(cover * 255));
        return int((255 * (255 - a) + 127) / 255);
    };
    Bitmap b = WhitePicture(30, 300);
    {
        QtCanvas c(b);
        c.SetStrokeColor(kBlack);
        c.SetStrokeThickness(3);
        c.DrawLine({20.25f, 299}, {20.25f, 0.5f}, 1);  // x 18.75 .. 21.75, y 0.5 .. 299
        c.SetStrokeThickness(1);
        c.DrawLine({2, 10.5f}, {6.5f, 10.5f}, 0.5f);  // half opacity, x 2 .. 6.5
    }
    // Pixel 18 spans 18..19, of which 18.75..19 is covered, a quarter; pixel 21 has 21..21.75
    // covered, three quarters.
    EXPECT_EQ(Red(b.Pixel(18, 100)), shade(0.25));
    EXPECT_EQ(b.Pixel(19, 100), kBlack);
    EXPECT_EQ(b.Pixel(20, 299 - 1), kBlack);
    EXPECT_EQ(Red(b.Pixel(21, 100)), shade(0.75));
    EXPECT_EQ(b.Pixel(22, 100), kWhite);
    // The line starts at y 0.5, so row 0 is half covered; its flat end at y 299 leaves row 299
    // white.
    EXPECT_EQ(Red(b.Pixel(19, 0)), shade(0.5));
    EXPECT_EQ(b.Pixel(19, 299), kWhite);
    // Pixel 3 is fully covered at half opacity, shade(0.5); pixel 6 is half covered at half
    // opacity, shade(0.25).
    EXPECT_EQ(Red(b.Pixel(3, 10)), shade(0.5));
    EXPECT_EQ(Red(b.Pixel(6, 10)), shade(0.25));
    EXPECT_EQ(b.Pixel(7, 10), kWhite);
}

TEST(QtCanvas, FillsBlendWithOpacityAndClearReplaces) {
    Bitmap b = WhitePicture(10, 10);
    {
        QtCanvas c(b);
        c.SetFillColor(kBlack);
        // Rectangles are left, top, right, bottom, so (0, 0, 4, 4) covers pixels 0..3 and (4, 4)
        // stays white.
        c.FillRect({0, 0, 4, 4}, 1);
        c.FillRect({4, 0, 8, 4}, 0.5f);
        c.SetFillKind(TBrushKind::None);
        c.FillRect({0, 4, 10, 10}, 1);  // no fill: nothing drawn
    }
    EXPECT_EQ(b.Pixel(3, 3), kBlack);
    EXPECT_EQ(b.Pixel(4, 4), kWhite);
    // Half black over white gives about 128, and the picture stays opaque.
    EXPECT_NEAR(Red(b.Pixel(5, 1)), 128, 1);
    EXPECT_EQ(b.Pixel(5, 1) >> 24, 0xFFu);
    EXPECT_EQ(b.Pixel(8, 1), kWhite);
    EXPECT_EQ(b.Pixel(5, 6), kWhite);
    {
        QtCanvas c(b);
        c.Clear(0x00123456u);  // transparent colours replace, they do not blend
    }
    EXPECT_EQ(b.Pixel(3, 3), 0x00123456u);
    EXPECT_EQ(b.Pixel(9, 9), 0x00123456u);
}

TEST(QtCanvas, EllipsesStayInsideTheirRectangle) {
    Bitmap b = WhitePicture(20, 20);
    {
        QtCanvas c(b);
        c.SetFillColor(kRed);
        // A circle of radius 6.5 around (10.5, 10.5): pixel (10, 5) has its centre 5 away and is
        // filled, while (4, 4) is about 8.5 away and (10, 18) 8 away, both outside.
        c.FillEllipse({10.5f - 6.5f, 10.5f - 6.5f, 10.5f + 6.5f, 10.5f + 6.5f}, 1);
        c.SetStrokeColor(kBlack);
        c.SetStrokeThickness(1);
        c.DrawEllipse({1, 1, 3, 3}, 1);
    }
    EXPECT_EQ(b.Pixel(10, 10), kRed);
    EXPECT_EQ(b.Pixel(10, 5), kRed);
    EXPECT_EQ(b.Pixel(4, 4), kWhite);   // the corner of the square is outside the circle
    EXPECT_EQ(b.Pixel(10, 18), kWhite);
    EXPECT_NE(b.Pixel(1, 2), kWhite);   // the outline
}

TEST(QtCanvas, PolygonsFillAndOutline) {
    Bitmap b = WhitePicture(20, 20);
    {
        QtCanvas c(b);
        c.SetFillColor(kBlack);
        // The triangle lies where x + y is at most 10; pixel (8, 8) has its centre at 17 and stays
        // outside.
        c.FillPolygon({{0, 0}, {10, 0}, {0, 10}}, 1);
        c.SetStrokeColor(kRed);
        c.SetStrokeThickness(1);
        // The outline runs along y 12.5, down x 18.5 and back along the diagonal; (13, 17) lies on
        // the far side of that diagonal, away from every edge.
        c.DrawPolygon({{12.5f, 12.5f}, {18.5f, 12.5f}, {18.5f, 18.5f}}, 1);
    }
    EXPECT_EQ(b.Pixel(1, 1), kBlack);
    EXPECT_EQ(b.Pixel(8, 8), kWhite);
    EXPECT_EQ(b.Pixel(15, 12), kRed);
    EXPECT_EQ(b.Pixel(18, 15), kRed);
    EXPECT_NE(b.Pixel(15, 15), kWhite);  // the closing edge back to the first point
    EXPECT_EQ(b.Pixel(13, 17), kWhite);
}

// A picture read from a file named "name@2x" is drawn on pixel for pixel like any other, not at twice the scale.
TEST(QtCanvas, APictureReadFromAnAt2xFileIsDrawnOnAtItsPixels) {
    QTemporaryDir dir;
    const QString file = dir.filePath("texture@2x.png");
    // Qt's image reader gives a file named with @2x a device pixel ratio of 2; drawing on it must
    // still hit the same pixels as drawing on a fresh picture.
    WhitePicture(20, 20).SaveAsPng(file);
    Bitmap read;
    ASSERT_TRUE(read.LoadWithPlatformCodec(file));
    Bitmap fresh = WhitePicture(20, 20);
    for (Bitmap* b : {&read, &fresh}) {
        QtCanvas c(*b);
        c.SetStrokeColor(kBlack);
        c.SetStrokeThickness(1);
        c.DrawLine({2, 3}, {9, 8}, 1);
        c.SetFillColor(kRed);
        c.FillPolygon({{1, 12}, {8, 12}, {1, 18}}, 1);
    }
    EXPECT_TRUE(read.Image() == fresh.Image());
}

TEST(QtCanvas, DotsAlternateWithTheStrokeWidth) {
    Bitmap b = WhitePicture(12, 3);
    {
        QtCanvas c(b);
        c.SetStrokeColor(kBlack);
        c.SetStrokeThickness(1);
        c.SetStrokeDash(TStrokeDash::Dot);
        c.DrawLine({0, 1.5f}, {12, 1.5f}, 1);
    }
    // A 1-pixel dotted line alternates one black and one white pixel, starting black.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(b.Pixel(x, 1), x % 2 == 0 ? kBlack : kWhite) << x;
}

TEST(QtCanvas, ClipLimitsDrawing) {
    Bitmap b = WhitePicture(10, 10);
    {
        QtCanvas c(b);
        // The clip covers pixels 2..4 both ways.
        c.SetClip({2, 2, 5, 5});
        c.SetFillColor(kRed);
        c.FillRect({0, 0, 10, 10}, 1);
        c.ClearClip();
        c.FillRect({8, 8, 10, 10}, 1);
        c.SetClip({6, 0, 10, 2});
        // Clear inside a clip replaces only the clipped pixels, columns 6..9 of rows 0 and 1, with
        // the partly transparent colour.
        c.Clear(0x40000000u);
    }
    EXPECT_EQ(b.Pixel(6, 1), 0x40000000u);
    EXPECT_EQ(b.Pixel(5, 1), kWhite);
    EXPECT_EQ(b.Pixel(6, 2), kWhite);
    EXPECT_EQ(b.Pixel(2, 2), kRed);
    EXPECT_EQ(b.Pixel(4, 4), kRed);
    EXPECT_EQ(b.Pixel(1, 1), kWhite);
    EXPECT_EQ(b.Pixel(5, 5), kWhite);
    EXPECT_EQ(b.Pixel(9, 9), kRed);
}

TEST(QtCanvas, TextIsDrawnInTheFillColourCentredInItsRectangle) {
    Bitmap b = WhitePicture(64, 32);
    {
        QtCanvas c(b);
        c.SetFillColor(kRed);
        c.SetFontSize(24);
        // The text rectangle is the left half of a 64-wide picture, so centring on the whole
        // picture would put the ink near x 32.
        c.FillText({0, 0, 32, 32}, "0A", false, 1, true, TTextAlign::Center, TTextAlign::Center);
    }
    int inked = 0, left = 64, right = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (b.Pixel(x, y) != kWhite) {
                ++inked;
                left = std::min(left, x);
                right = std::max(right, x);
                // Red ink smoothed over white keeps green equal to blue.
                EXPECT_EQ(Green(b.Pixel(x, y)), int(b.Pixel(x, y) & 0xFF));  // shades of red only
            }
    EXPECT_GT(inked, 40);
    EXPECT_NEAR((left + right) / 2.0, 16, 3);  // centred on the rectangle, not on the picture

    // Text in a very large rectangle is drawn too (without a kept mask).
    Bitmap wide = WhitePicture(1200, 40);
    {
        QtCanvas c(wide);
        c.SetFillColor(kBlack);
        c.SetFontSize(20);
        c.FillText({0, 0, 1200, 40}, "wide", false, 1, false, TTextAlign::Leading, TTextAlign::Center);
    }
    int dark = 0;
    // Some ink must appear in the first 100 columns of row 20.
    for (int x = 0; x < 100; ++x) dark += wide.Pixel(x, 20) != kWhite;
    EXPECT_GT(dark, 3);
}

TEST(QtCanvas, RightToLeftKeepsTheOrderOfDigitsAndLatinLetters) {
    // Grid labels are drawn with the right-to-left flag; they must still read left to right.
    for (const char* text : {"0A", "A0", "G0", "3F"}) {
        Bitmap rtl = WhitePicture(40, 32), ltr = WhitePicture(40, 32);
        // Each label is drawn once with and once without the right-to-left flag, and the two
        // pictures must match pixel for pixel.
        for (auto [picture, flag] : {std::pair{&rtl, true}, std::pair{&ltr, false}}) {
            QtCanvas c(*picture);
            c.SetFillColor(kBlack);
            c.SetFontSize(24);
            c.FillText({0, 0, 40, 32}, text, false, 1, flag, TTextAlign::Center, TTextAlign::Center);
        }
        EXPECT_TRUE(rtl.Image() == ltr.Image()) << text;
    }
}

TEST(QtCanvas, PicturesStretchWithNearestPixelsAtHighSpeed) {
    Bitmap source(2, 1);
    source.SetPixel(0, 0, kRed);
    source.SetPixel(1, 0, kBlack);
    Bitmap b = WhitePicture(8, 4);
    {
        QtCanvas c(b);
        // At high speed the 2 by 1 source is stretched 4 times across and 2 times down by nearest
        // pixel: columns 0..3 red, 4..7 black, rows 2 and 3 untouched.
        c.DrawBitmap(source, {0, 0, 2, 1}, {0, 0, 8, 2}, 1, true);
    }
    EXPECT_EQ(b.Pixel(0, 0), kRed);
    EXPECT_EQ(b.Pixel(3, 1), kRed);
    EXPECT_EQ(b.Pixel(4, 0), kBlack);
    EXPECT_EQ(b.Pixel(7, 1), kBlack);
    EXPECT_EQ(b.Pixel(7, 2), kWhite);
}

TEST(QtCanvas, EmptyPictureDrawsNothing) {
    Bitmap empty;
    // A canvas on an empty picture accepts every call and draws nothing.
    QtCanvas c(empty);
    c.SetFillColor(kRed);
    c.FillRect({0, 0, 5, 5}, 1);
    c.FillText({0, 0, 5, 5}, "x", false, 1, false, TTextAlign::Center, TTextAlign::Center);
    c.Clear(kRed);
    EXPECT_EQ(c.Width(), 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(RecordingCanvas, KeepsEachCallWithTheSettingsInForce) {
    RecordingCanvas c(100, 50);
    c.SetStrokeColor(kRed);
    c.SetStrokeThickness(3);
    c.DrawLine({1, 2}, {3, 4}, 0.5f);
    c.SetFillColor(kBlack);
    c.SetClip({0, 0, 10, 10});
    c.FillEllipse({1, 1, 5, 5}, 1);
    c.SetFontSize(24);
    c.FillText({0, 0, 32, 32}, "00", false, 1, true, TTextAlign::Center, TTextAlign::Center);

    // The setters record nothing; only the line, the ellipse and the text are calls.
    ASSERT_EQ(c.Calls().size(), 3u);
    const auto& line = c.Calls()[0];
    EXPECT_EQ(line.kind, RecordingCanvas::Kind::Line);
    EXPECT_EQ(line.strokeColor, kRed);
    EXPECT_EQ(line.thickness, 3);
    EXPECT_EQ(line.opacity, 0.5f);
    EXPECT_EQ(line.points[1].y, 4);
    EXPECT_FALSE(line.clipped);
    // The clip was set after the line, so only the later calls are clipped.
    EXPECT_TRUE(c.Calls()[1].clipped);
    EXPECT_EQ(c.Calls()[1].fillColor, kBlack);
    EXPECT_EQ(c.Calls()[2].text, "00");
    EXPECT_EQ(c.Calls()[2].fontSize, 24);
    EXPECT_EQ(c.Count(RecordingCanvas::Kind::FillEllipse), 1u);
    // The stroke colour set first is kept in all three calls.
    EXPECT_EQ(c.Count([](const RecordingCanvas::Call& k) { return k.strokeColor == kRed; }), 3u);
}

TEST(Bitmap, CopyRectCopiesUnblendedAndClipsToBothPictures) {
    Bitmap from(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) from.SetPixel(x, y, 0x80000000u | uint32_t(y * 4 + x));
    Bitmap to(3, 3);
    // The copy is cut to the 3 by 3 target: (0, 0) gets source (1, 1), value 5, and (2, 2) gets
    // (3, 3), value 15, each with its 0x80 alpha copied, not blended.
    to.CopyRect(from, 1, 1, 10, 10, 0, 0);
    EXPECT_EQ(to.Pixel(0, 0), 0x80000005u);
    EXPECT_EQ(to.Pixel(2, 2), 0x8000000Fu);
    to.Clear(0);
    // Column −1 is outside the source, so target column 1 stays 0 while column 2 takes source
    // column 0.
    to.CopyRect(from, -1, 0, 2, 2, 1, 1);  // the column left of the source is left out
    EXPECT_EQ(to.Pixel(1, 1), 0u);
    EXPECT_EQ(to.Pixel(2, 1), 0x80000000u);
    EXPECT_EQ(to.Pixel(2, 2), 0x80000004u);
}
