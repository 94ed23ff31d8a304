#include <gtest/gtest.h>

#include <memory>

#include <QBuffer>
#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "fileio/fileio_fixture.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "platform/platform_utils.h"
#include "imaging/imaging_fixtures.h"
#include "imaging/tga.h"
#include "support/jpeg_files.h"
#include "support/png_files.h"

using namespace vortel;

namespace {

std::unique_ptr<TCS> Grid(TScType type, int columns, int rows) {
    auto cs = std::make_unique<TCS>();
    EXPECT_TRUE(CSInit(*cs, type, columns, rows));
    return cs;
}

// What a point becomes after a trip through the fixed 8-bit scale.
double Quantised(double v) { return (F256I(v) - 127) / 128.0; }

// The settings a sculpt map depends on, at their defaults, for one test.
class SculptMap : public ::testing::Test {
protected:
    ScopedValue<int32_t> tga_{TgaSize, 64};
    ScopedValue<bool> maximize_{AutoMaximize, false};
    ScopedValue<bool> symmetry_{MaximizeWithSymmetry, false};
    ScopedValue<bool> horizontal_{DividedHorizontal, true};
    ScopedValue<bool> pelma_{OutputTextForPELMA, true};
    ScopedValue<bool> overwrite_{FileOverWrite, true};
    ScopedValue<bool> transparent_{SculptTransparent, false};
    ScopedValue<TDbl3D> size_{ObjectSize, TDbl3D{1, 1, 1}};
    TempFolder dir_;
};

TEST(SculptMapScale, ColourValuesOfCoordinates) {
    ScopedValue symmetry(MaximizeWithSymmetry, false);
    EXPECT_EQ(F256(1.0), 255);
    EXPECT_EQ(F256(-0.9921875), 0);
    EXPECT_EQ(F256(0.0), 127);
    EXPECT_EQ(F256(0.5 / 128), 127);   // halves go to the even neighbour
    EXPECT_EQ(F256(1.5 / 128), 129);
    // Past the range the value is held at the end of the scale instead of wrapping round to the other end.
    EXPECT_EQ(F256(1.01), 255);
    EXPECT_EQ(F256(-1.5), 0);
    EXPECT_EQ(D256(0.3, 0.3, 0.3), 127);
    EXPECT_EQ(D256(1.0, 1.0, -1.0), 255);
    EXPECT_EQ(D256(-1.0, 1.0, -1.0), 0);
    ScopedValue withSymmetry(MaximizeWithSymmetry, true);
    EXPECT_EQ(D256(1.0, 1.0, -1.0), 254);
    EXPECT_EQ(RenderRGB({1.0, 0.0, -0.9921875}), 0xFFFF7F00u);
}

TEST(SculptMapScale, RegionOfAStretchedPiece) {
    ScopedValue size(ObjectSize, TDbl3D{1, 1, 1});
    ScopedValue symmetry(MaximizeWithSymmetry, false);
    std::string region;
    MaxSct({1.0, 0.25, 0.0}, {-0.9921875, 0.25, 0.0}, region);
    EXPECT_EQ(region, "<0.00196078,0.12549020,0.00000000>:<1.00000000,0.00000000,0.00000000>");
    ScopedValue withSymmetry(MaximizeWithSymmetry, true);
    ScopedValue bigger(ObjectSize, TDbl3D{2, 1, 1});
    MaxSct({1.0, 0.0, 0.0}, {-0.9921875, 0.0, -0.9921875}, region);
    EXPECT_EQ(region, "<0.00000000,0.00000000,-0.24999616>:<2.00787402,0.00000000,0.50000000>");
}

TEST_F(SculptMap, SphereRoundTripKeepsColoursAndType) {
    for (int size : {64, 128}) {
        ScopedValue tga(TgaSize, size);
        auto cs = Grid(SCTYPE_SPHERE, 33, 33);
        QString name = dir_.Path(QString("sphere%1.tga").arg(size));
        CPSaveToTGA(*cs, name);
        EXPECT_EQ(name, dir_.Path(QString("sphere%1.tga").arg(size)));

        Bitmap picture;
        QString author;
        TGALoadFromFile(name, picture, author);
        ASSERT_EQ(picture.Width(), size);
        ASSERT_EQ(picture.Height(), size);
        const int PS = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const TDbl3D& p = cs->CP[(x + PS / 2) / PS][32 - (y + PS / 2) / PS];
                ASSERT_EQ(picture.Pixel(x, y), FMXRGB(F256I(p[0]), F256I(p[1]), F256I(p[2]))) << x << "," << y;
            }

        auto back = Grid(SCTYPE_PLANE, 5, 5);
        EXPECT_TRUE(CSLoadFromBitmap(*back, name, 0).Ok());
        EXPECT_EQ(back->ScType, SCTYPE_SPHERE);
        ASSERT_EQ(back->CPMaxI, 33);
        ASSERT_EQ(back->CPMaxJ, 33);
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(back->CP[i][j][k], Quantised(cs->CP[i][j][k])) << i << "," << j;
    }
}

TEST_F(SculptMap, LongGridKeepsItsShapeAndPoints) {
    auto cs = Grid(SCTYPE_PLANE, 65, 17);
    QString name = dir_.Path("flat.tga");
    CPSaveToTGA(*cs, name);
    Bitmap picture;
    ASSERT_EQ(BitmapFromFile(name, picture), 0);
    EXPECT_EQ(picture.Width(), 128);
    EXPECT_EQ(picture.Height(), 32);
    auto back = Grid(SCTYPE_SPHERE, 33, 33);
    ASSERT_TRUE(CSLoadFromBitmap(*back, name, 2).Ok());
    ASSERT_EQ(back->CPMaxI, 65);
    ASSERT_EQ(back->CPMaxJ, 17);
    EXPECT_EQ(back->ScType, SCTYPE_PLANE);
    for (int i = 0; i < 65; ++i)
        for (int j = 0; j < 17; ++j) ASSERT_EQ(back->CP[i][j][0], Quantised(cs->CP[i][j][0])) << i << "," << j;
}

TEST_F(SculptMap, LargeGridIsWrittenInPiecesWithRegionText) {
    auto cs = Grid(SCTYPE_CYLINDER, 129, 129);
    QString name = dir_.Path("big.tga");
    CPSaveToTGA(*cs, name);
    EXPECT_EQ(name, dir_.Path("big.tga"));
    QStringList expected, lines;
    for (int n = 1; n <= 16; ++n) {
        const QString piece = QString("big-%1").arg(n, 2, 10, QChar('0'));
        expected << piece + ".tga";
        lines << piece + ":<0.0,0.0,0.0>:<1.0,1.0,1.0>:<0.0,0.0,0.0>:CYLINDER";
        Bitmap picture;
        ASSERT_EQ(BitmapFromFile(dir_.Path(piece + ".tga"), picture), 0);
        EXPECT_EQ(picture.Width(), 256);
        EXPECT_EQ(picture.Height(), 16);
        // The top picture row is the piece's highest grid row, which is the next piece's lowest.
        EXPECT_EQ(picture.Pixel(0, 0), RenderRGB(cs->CP[0][8 * n]));
    }
    expected << "big.txt";
    EXPECT_EQ(dir_.Files(), expected);
    QByteArray text = "\xEF\xBB\xBF";
    for (const QString& l : lines) text += l.toUtf8() + "\n";
    EXPECT_EQ(ReadFileBytes(dir_.Path("big.txt")), text);
}

TEST_F(SculptMap, PiecesAcrossTheColumnsAndStretchedRegions) {
    ScopedValue horizontal(DividedHorizontal, false);
    ScopedValue maximize(AutoMaximize, true);
    auto cs = Grid(SCTYPE_PLANE, 257, 257);
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) cs->CP[i][j][2] = 0.25;  // flat: every piece has size 0 on z
    QString name = dir_.Path("wide.tga");
    CPSaveToTGA(*cs, name);
    const QStringList files = dir_.Files();
    ASSERT_EQ(files.size(), 65);
    Bitmap picture;
    ASSERT_EQ(BitmapFromFile(dir_.Path("wide-64.tga"), picture), 0);
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(picture.Height(), 512);
    for (int y = 0; y < 512; y += 37) EXPECT_EQ(picture.Pixel(5, y) & 0xFF, 127u) << "one z throughout";
    const QStringList lines = LoadLines(dir_.Path("wide.txt"));
    ASSERT_EQ(lines.size(), 64);
    EXPECT_TRUE(lines[0].startsWith("wide-01:<")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(",0.00000000>:<0.0,0.0,0.0>:PLANE")) << lines[0].toStdString();
}

TEST_F(SculptMap, NumberedPieceNamesWhenReplacingIsOff) {
    ScopedValue overwrite(FileOverWrite, false);
    auto cs = Grid(SCTYPE_SPHERE, 129, 129);
    dir_.Touch("model-03.tga");
    dir_.Touch("model.txt");
    FileNameNewMsg.clear();
    QString name = dir_.Path("model.tga");
    CPSaveToTGA(*cs, name);
    const QStringList lines = LoadLines(dir_.Path("model_001.txt"));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_TRUE(lines[2].startsWith("model-03_001:")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("model-04:"));
    EXPECT_EQ(FileNameNewMsg,
              "File name was renamed to \"model-03_001.tga\".\r\nFile name was renamed to \"model_001.txt\".");
    FileNameNewMsg.clear();

    ScopedValue pelma(OutputTextForPELMA, false);
    QString other = dir_.Path("other.tga");
    CPSaveToTGA(*cs, other);
    EXPECT_FALSE(QFileInfo::exists(dir_.Path("other.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir_.Path("other-16.tga")));
}

TEST_F(SculptMap, OddGridPiecesStopAtTheGridEdge) {
    // 34 x 33 points: 1056 cells, pieces of 32 rows, so the second piece has only the last two rows.
    auto cs = Grid(SCTYPE_PLANE, 34, 33);
    QString name = dir_.Path("odd.tga");
    CPSaveToTGA(*cs, name);
    Bitmap picture;
    ASSERT_EQ(BitmapFromFile(dir_.Path("odd-02.tga"), picture), 0);
    EXPECT_EQ(picture.Width(), 66);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.Pixel(0, 1), RenderRGB(cs->CP[0][31]));
    EXPECT_EQ(LoadLines(dir_.Path("odd.txt")).size(), 2);
}

TEST_F(SculptMap, ForeignPictureIsDecodedWithSwappedAxes) {
    QString name = dir_.Path("other.png");
    Filled(128, 128, FMXRGB(100, 50, 200)).SaveAsPng(name);
    auto cs = Grid(SCTYPE_PLANE, 5, 5);
    ASSERT_TRUE(CSLoadFromBitmap(*cs, name, 2).Ok());
    ASSERT_EQ(cs->CPMaxI, 33);
    ASSERT_EQ(cs->CPMaxJ, 33);
    const TDbl3D expected{(128 - 50) / 128.0, (128 - 100) / 128.0, (128 - 200) / 128.0};
    EXPECT_EQ(cs->CP[0][0], expected);
    EXPECT_EQ(cs->CP[32][32], expected);
}

TEST_F(SculptMap, PicturesThatAreNoSculptMapGiveTheDefaultGrid) {
    auto fallback = std::make_unique<TCS>();
    CSInit32(*fallback);
    // Headers that promise 65535 x 65535 pixels (no sculpt map's size, refused by the header alone) and 64 x 64
    // pixels (a sculpt map's), and carry no pixels.
    QByteArray huge(18, '\0');
    huge[2] = 2;
    huge[12] = huge[13] = huge[14] = huge[15] = char(0xFF);
    huge[16] = 32;
    SaveBytes(dir_.Path("huge.tga"), huge);
    huge[12] = huge[14] = 64;
    huge[13] = huge[15] = 0;
    SaveBytes(dir_.Path("nopixels.tga"), huge);
    // The headers alone of a 96 x 96 PNG (up to its first pixel data) and a 16384 x 16384 PSD: the size is known
    // before any pixel is looked for.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Filled(96, 96, 0xFF808080u).Image().save(&buffer, "png"));
    SaveBytes(dir_.Path("header.png"), png.left(png.indexOf("IDAT") + 8));
    QByteArray psd = QByteArray("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\x40\0\0\0\x40\0\0\x08\0\3", 26);
    SaveBytes(dir_.Path("header.psd"), psd);
    SaveBytes(dir_.Path("empty.tga"), "");
    SaveBytes(dir_.Path("garbage.png"), "garbage");
    SaveBytes(dir_.Path("note.xyz"), "abc");
    // Pictures of a sculpt map's size in formats the program does not name, under names of formats it reads.
    QByteArray xbm;
    QBuffer xbmBuffer(&xbm);
    xbmBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Filled(64, 64, 0xFF808080u).Image().convertToFormat(QImage::Format_Mono).save(&xbmBuffer, "xbm"));
    SaveBytes(dir_.Path("xbm.png"), xbm);
    SaveBytes(dir_.Path("ppm.bmp"), QByteArray("P6\n64 64\n255\n") + QByteArray(64 * 64 * 3, '\x80'));
    // A picture of the wrong size and a file without a picture say which they are.
    const struct {
        QString name;
        int width, height;  // 0: the file is made above
        const QString& reason;
    } cases[] = {{"step3.png", 96, 96, kNoSculptMapSize},  {"step1.png", 32, 32, kNoSculptMapSize},
                 {"one.png", 1, 1, kNoSculptMapSize},      {"big.png", 4096, 4096, kNoSculptMapSize},
                 {"shape.png", 100, 30, kNoSculptMapSize}, {"odd.png", 130, 130, kNoSculptMapSize},
                 {"tall.tga", 2, 150, kNoSculptMapSize},   {"huge.tga", 0, 0, kNoSculptMapSize},
                 {"nopixels.tga", 0, 0, kNoPicture},       {"empty.tga", 0, 0, kNoPicture},
                 {"header.png", 0, 0, kNoSculptMapSize},   {"header.psd", 0, 0, kNoSculptMapSize},
                 {"garbage.png", 0, 0, kNoPicture},        {"note.xyz", 0, 0, kNoPicture},
                 {"missing.png", 0, 0, kNoPicture},        {"xbm.png", 0, 0, kNoPicture},
                 {"ppm.bmp", 0, 0, kNoPicture}};
    for (const auto& c : cases) {
        if (c.width > 0) {
            const Bitmap picture = Filled(c.width, c.height, 0xFF808080u);
            if (c.name.endsWith(".png")) picture.SaveAsPng(dir_.Path(c.name));
            else TGASaveToFile(dir_.Path(c.name), picture, "", true);
        }
        auto cs = Grid(SCTYPE_PLANE, 5, 9);
        EXPECT_EQ(CSLoadFromBitmap(*cs, dir_.Path(c.name), 0).Reason(), c.reason) << c.name.toStdString();
        EXPECT_EQ(cs->CPMaxI, 33) << c.name.toStdString();
        EXPECT_EQ(cs->CPMaxJ, 33) << c.name.toStdString();
        EXPECT_EQ(cs->ScType, SCTYPE_SPHERE);
        EXPECT_EQ(cs->CP[5][7], fallback->CP[5][7]) << c.name.toStdString();
    }
}

// A top-down BMP (rows stored from the top, its height negative in its header) is read as a sculpt map, giving the
// grid the same picture stored bottom-up gives.
TEST_F(SculptMap, TopDownBmpIsReadAsTheBottomUpOne) {
    for (const int bits : {8, 24, 32}) {
        SaveBytes(dir_.Path("top.bmp"), PlainBmp(64, 64, bits, true));
        SaveBytes(dir_.Path("bottom.bmp"), PlainBmp(64, 64, bits, false));
        auto top = Grid(SCTYPE_PLANE, 5, 9), bottom = Grid(SCTYPE_PLANE, 5, 9);
        ASSERT_TRUE(CSLoadFromBitmap(*top, dir_.Path("top.bmp"), 2).Ok()) << bits;
        ASSERT_TRUE(CSLoadFromBitmap(*bottom, dir_.Path("bottom.bmp"), 2).Ok()) << bits;
        EXPECT_EQ(top->CPMaxI, 33);
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j) ASSERT_EQ(top->CP[i][j], bottom->CP[i][j]) << bits << " " << i << "," << j;
        // Grid row 32 comes from the top pixel row: colour (0, 0) of the picture at point 0.
        TDbl3D expected;
        RgbToDblVectorN(PlainBmpColour(0, 0, bits), expected);
        EXPECT_EQ(top->CP[0][32], expected) << bits;
    }
}

// A sound picture of a sculpt map's size that would take too long to read says so, not that it is broken.
TEST_F(SculptMap, APictureTooCostlyToReadSaysSo) {
    test::JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    recipe.samples = recipe.stored = JCS_GRAYSCALE;
    recipe.scans = 501;  // more scans than any encoder writes
    SaveBytes(dir_.Path("scans.jpg"), test::EncodeJpeg(recipe));
    auto cs = Grid(SCTYPE_PLANE, 5, 9);
    EXPECT_EQ(CSLoadFromBitmap(*cs, dir_.Path("scans.jpg"), 0).Reason(), "It would take too long to read.");
    EXPECT_EQ(cs->CPMaxI, 33);
    recipe.scans = 500;
    SaveBytes(dir_.Path("scans.jpg"), test::EncodeJpeg(recipe));
    EXPECT_TRUE(CSLoadFromBitmap(*cs, dir_.Path("scans.jpg"), 0).Ok());
}

// PNG sculpt maps: chunks past the bound before the picture's header take too long to read, and the same file cut
// short holds no picture; compressed text of GB, which is never unpacked, leaves the map read.
TEST_F(SculptMap, PngsOfCostlyChunksAreReadOrRefusedAsThePlatformReadsThem) {
    test::PngRecipe map;
    map.width = map.height = 64;
    map.sample = [](int x, int y, int c) { return uint32_t(c == 0 ? x * 4 : c == 1 ? y * 4 : 128); };
    const QByteArray png = test::PngFile(map);
    QByteArray chunks;
    for (int k = 0; k < kMaxPngChunks + 200; ++k) chunks += PngChunk("quIt");
    const QByteArray bomb = PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(8 << 20, ' ')).mid(4));
    QByteArray bombs;
    for (int k = 0; k < 100; ++k) bombs += bomb;
    SaveBytes(dir_.Path("plain.png"), png);
    SaveBytes(dir_.Path("before.png"), png.left(8) + chunks + png.mid(8));
    SaveBytes(dir_.Path("cut.png"), (png.left(8) + chunks + png.mid(8)).chopped(12));
    SaveBytes(dir_.Path("text.png"), png.left(33) + bombs + png.mid(33));
    auto plain = Grid(SCTYPE_PLANE, 5, 9), cs = Grid(SCTYPE_PLANE, 5, 9);
    ASSERT_TRUE(CSLoadFromBitmap(*plain, dir_.Path("plain.png"), 0).Ok());
    EXPECT_EQ(CSLoadFromBitmap(*cs, dir_.Path("before.png"), 0).Reason(), "It would take too long to read.");
    EXPECT_EQ(CSLoadFromBitmap(*cs, dir_.Path("cut.png"), 0).Reason(), kNoPicture);
    ASSERT_TRUE(CSLoadFromBitmap(*cs, dir_.Path("text.png"), 0).Ok());
    EXPECT_EQ(cs->CP[5][7], plain->CP[5][7]);
}

}  // namespace
