#include <gtest/gtest.h>

#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/plane_pane.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/fileio_fixture.h"
#include "fileio/output_names.h"
#include "fileio/texture_files.h"
#include "imaging/imaging_fixtures.h"
#include "imaging/tga.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

TEST(IEBright, FadesColoursTowardWhiteAndKeepsAlpha) {
    Bitmap b(3, 1);
    b.SetPixel(0, 0, 0x40000000u);
    b.SetPixel(1, 0, 0xFFFFFFFFu);
    b.SetPixel(2, 0, 0x80640A01u);  // 100, 10, 1
    IEBright(b);
    EXPECT_EQ(b.Pixel(0, 0), 0x40999999u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(2, 0), 0x80C19D99u);  // 193, 157, 153
}

TEST(BackgroundPicture, LoadsAnyShapeAt511SquareOrKeepsTheEarlierOne) {
    TempFolder dir;
    Filled(3, 7, 0xFF000000u).SaveAsPng(dir.Path("black.png"));
    SaveBytes(dir.Path("broken.jpg"), "no picture");
    SaveBytes(dir.Path("note.xyz"), "no picture");
    TPlanePane pane;
    ASSERT_TRUE(ViewLoadBkImg(pane, dir.Path("black.png")));
    EXPECT_TRUE(pane.isBitmap && pane.bkLoaded);
    ASSERT_EQ(pane.bgBitmap.Width(), 511);
    ASSERT_EQ(pane.bgBitmap.Height(), 511);
    EXPECT_EQ(pane.bgBitmap.Pixel(255, 400), 0xFF999999u);

    const QImage earlier = pane.bgBitmap.Image();
    pane.isBitmap = false;
    // A file whose kind no reader knows holds no picture: it fails like an unreadable one.
    for (const char* name : {"broken.jpg", "note.xyz", "missing.png"}) {
        EXPECT_FALSE(ViewLoadBkImg(pane, dir.Path(name))) << name;
        EXPECT_FALSE(pane.isBitmap);
        EXPECT_EQ(pane.bgBitmap.Image(), earlier);
    }
}

// The texture pictures and the size-derived values belong to the program: each test puts them back.
class Textures : public ::testing::Test {
protected:
    ScopedValue<Bitmap> base_{TxBaseBmp, TxBaseBmp};
    ScopedValue<Bitmap> tx_{TxBmp, TxBmp};
    ScopedValue<int32_t> w_{TxW, 32};
    ScopedValue<int32_t> h_{TxH, 64};
    ScopedValue<bool> horizontal_{DividedHorizontal, true};
    ScopedValue<bool> overwrite_{FileOverWrite, true};
    TempFolder dir_;
};

TEST_F(Textures, TextureFileIsReadAtTheTextureSize) {
    Filled(5, 5, 0xFF204060u).SaveAsPng(dir_.Path("t.png"));
    TxBaseBmpFromFile(dir_.Path("t.png"));
    EXPECT_EQ(TxBaseBmp.Width(), 32);
    EXPECT_EQ(TxBaseBmp.Height(), 64);
    EXPECT_EQ(TxBmp.Image(), TxBaseBmp.Image());
    EXPECT_EQ(TxBmp.Pixel(20, 50), 0xFF204060u);

    // A file that holds no picture is an error, and the textures stay as they were.
    SaveBytes(dir_.Path("t.xyz"), "x");
    const QImage before = TxBmp.Image();
    EXPECT_THROW(TxBaseBmpFromFile(dir_.Path("t.xyz")), VortelError);
    EXPECT_THROW(TxBaseBmpFromFile(dir_.Path("missing.png")), VortelError);
    EXPECT_EQ(TxBmp.Image(), before);
    Bitmap picture = Filled(1, 1, 0xFF000000u);
    EXPECT_FALSE(DivTxLoad(dir_.Path("t.xyz"), picture));
    EXPECT_EQ(picture.Width(), 1);
}

TEST_F(Textures, DividedTextureMatchesTheSculptMapPieces) {
    // Row y of the texture carries y in its red channel; a half-transparent picture is written opaque.
    TxBmp.SetSize(32, 64);
    for (int y = 0; y < 64; ++y) TxBmp.FillRect(0, y, 32, 1, 0x80000000u | uint32_t(y) << 16);
    const QString base = dir_.Path("m-tx");
    EXPECT_EQ(DivTxSave(base, ".tga", dir_.Path("missing.png"), 128, 128), 0);
    QStringList expected;
    for (int n = 1; n <= 16; ++n) expected << QString("m-tx-%1.tga").arg(n, 2, 10, QChar('0'));
    ASSERT_EQ(dir_.Files(), expected);
    Bitmap band;
    ASSERT_EQ(BitmapFromFile(dir_.Path("m-tx-03.tga"), band), 0);
    EXPECT_EQ(band.Width(), 32);
    ASSERT_EQ(band.Height(), 4);
    EXPECT_EQ(band.Pixel(7, 0), 0xFF080000u);
    EXPECT_EQ(band.Pixel(7, 3), 0xFF0B0000u);

    ScopedValue vertical(DividedHorizontal, false);
    Filled(64, 16, 0xFF00FF00u).SaveAsPng(dir_.Path("tex.png"));
    DivTxSave(dir_.Path("v"), ".png", dir_.Path("tex.png"), 8, 256);  // read at 32 x 64, two bands of columns
    ASSERT_EQ(BitmapFromFile(dir_.Path("v-02.png"), band), 1);
    EXPECT_EQ(band.Width(), 16);
    EXPECT_EQ(band.Height(), 64);
    EXPECT_EQ(band.Pixel(0, 10), 0xFF00FF00u);
    EXPECT_FALSE(QFileInfo::exists(dir_.Path("v-03.png")));
}

TEST_F(Textures, SmallGridGivesNoBands) {
    TxBmp = Filled(32, 64, 0xFF000000u);
    DivTxSave(dir_.Path("s"), ".png", QString(), 16, 16);
    DivTxSave(dir_.Path("s"), ".png", QString(), 2048, 4);  // wider than one piece: nothing to match
    EXPECT_TRUE(dir_.Files().isEmpty());
}

}  // namespace

namespace {

// A top-down BMP is read as a background and as a texture, with the pixels of the same picture stored bottom-up.
TEST_F(Textures, TopDownBmpsAreReadAsBackgroundsAndTextures) {
    for (const int bits : {8, 24, 32}) {
        SaveBytes(dir_.Path("top.bmp"), PlainBmp(40, 24, bits, true));
        SaveBytes(dir_.Path("bottom.bmp"), PlainBmp(40, 24, bits, false));
        Bitmap top, bottom;
        ASSERT_EQ(BkBitmapFromFile(dir_.Path("top.bmp"), top), 0) << bits;
        ASSERT_EQ(BkBitmapFromFile(dir_.Path("bottom.bmp"), bottom), 0) << bits;
        EXPECT_TRUE(SamePixels(top, bottom)) << bits;
        TxBaseBmpFromFile(dir_.Path("bottom.bmp"));
        const QImage fromBottom = TxBaseBmp.Image();
        TxBaseBmpFromFile(dir_.Path("top.bmp"));
        EXPECT_EQ(TxBaseBmp.Image(), fromBottom) << bits;
    }
}

// A sound picture too large to read is told as such on the background and texture roads, in the form of their other
// messages, whichever reader refuses it (the platform's, the TGA reader's); a broken one holds no picture.
TEST_F(Textures, APictureTooLargeToReadSaysSo) {
    const Bitmap large = Filled(600, 600, 0xFF336699u);
    large.SaveAsPng(dir_.Path("large.png"));
    TGASaveToFile(dir_.Path("large.tga"), large, "", true);
    SaveBytes(dir_.Path("broken.png"), "no picture");
    const AllocationLimit limit(1);  // 512 x 512 pixels
    for (const char* name : {"large.png", "large.tga", "broken.png"}) {
        const QString path = dir_.Path(name);
        const QString words = QByteArray(name).startsWith("large") ? "is too large to read (600 x 600)"
                                                                   : "holds no picture that can be read";
        Bitmap background;
        PictureRefusal refusal;
        EXPECT_EQ(BkBitmapFromFile(path, background, &refusal), -1) << name;
        EXPECT_EQ(RefusalWords(refusal), words) << name;
        try {
            TxBaseBmpFromFile(path);
            ADD_FAILURE() << name << " was read";
        } catch (const VortelError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), '"' + path + "\" " + words + '.') << name;
        }
    }
}

// A PNG of more chunks before its image data than the bound lets says it would take too long to read, on the
// background and texture roads; cut short besides, it holds no picture. Compressed text of GB, never unpacked, and
// compressed data that goes on after the last row leave the picture read.
TEST_F(Textures, PngsOfCostlyChunksAreReadOrRefusedAsThePlatformReadsThem) {
    const Bitmap picture = Filled(40, 24, 0xFF336699u);
    picture.SaveAsPng(dir_.Path("plain.png"));
    const QByteArray png = FileBytes(dir_.Path("plain.png"));
    const QByteArray header = png.left(33), rest = png.mid(33);
    QByteArray chunks;
    for (int k = 0; k < kMaxPngChunks + 200; ++k) chunks += PngChunk("tEXt", QByteArray("Comment\0a", 9));
    const QByteArray bomb = PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(8 << 20, ' ')).mid(4));
    QByteArray bombs;
    for (int k = 0; k < 100; ++k) bombs += bomb;
    SaveBytes(dir_.Path("many.png"), header + chunks + rest);
    SaveBytes(dir_.Path("cut.png"), (header + chunks + rest).chopped(12));
    SaveBytes(dir_.Path("text.png"), header + bombs + rest);
    TxBaseBmpFromFile(dir_.Path("plain.png"));
    const QImage plain = TxBaseBmp.Image();
    const struct {
        const char* name;
        const char* words;  // nullptr: read
    } cases[] = {{"many.png", "would take too long to read"}, {"cut.png", "holds no picture that can be read"},
                 {"text.png", nullptr}};
    for (const auto& c : cases) {
        const QString path = dir_.Path(c.name);
        Bitmap background;
        PictureRefusal refusal;
        EXPECT_EQ(BkBitmapFromFile(path, background, &refusal), c.words ? -1 : 0) << c.name;
        try {
            TxBaseBmpFromFile(path);
            EXPECT_EQ(c.words, nullptr) << c.name << " was read";
            EXPECT_EQ(TxBaseBmp.Image(), plain) << c.name;
        } catch (const VortelError& e) {
            ASSERT_NE(c.words, nullptr) << e.what();
            EXPECT_EQ(QString::fromUtf8(e.what()), '"' + path + "\" " + c.words + '.') << c.name;
        }
        if (c.words != nullptr) {
            EXPECT_EQ(RefusalWords(refusal), c.words) << c.name;
        }
    }
}

}  // namespace
