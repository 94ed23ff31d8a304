#include <atomic>
#include <thread>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/imaging_fixtures.h"
#include "platform/bitmap.h"
#include "platform/png_codec.h"
#include "support/allowance_percent.h"
#include "support/png_files.h"

using namespace vortel;
using vortel::test::AllowancePercent;
using vortel::test::PngFile;
using vortel::test::PngRecipe;

namespace {

// Samples of every value a depth allows, in a pattern that differs from pixel to pixel and channel to channel.
uint32_t PatternOf(int x, int y, int c, int depth) {
    const uint32_t v = uint32_t(x * 7 + y * 13 + c * 51 + (x * y) / 3);
    return depth == 16 ? (v * 4099u + uint32_t(c) * 977u) & 0xFFFF : v & ((1u << depth) - 1);
}

QByteArray PaletteWithTransparency(int entries) {
    QByteArray palette, alpha;
    for (int i = 0; i < entries; ++i) palette += Bytes({i * 37 & 0xFF, 255 - (i * 11 & 0xFF), i * 5 & 0xFF});
    for (int i = 0; i < entries / 2 + 1; ++i) alpha += char(i * 97 & 0xFF);
    return PngChunk("PLTE", palette) + PngChunk("tRNS", alpha);
}

QByteArray Be16Of(uint32_t v) {
    QByteArray out;
    Be16(out, v);
    return out;
}

struct Kind {
    const char* what;
    PngRecipe recipe;
    bool pillow = true;  // Pillow reads grey 16-bit samples clipped, not scaled
    bool qt = true;      // Qt's plugin made black the pixels of a transparent grey; they keep their grey, as in Pillow
};

Kind MakeKind(const char* what, int colour, int depth, bool interlaced = false, QByteArray before = QByteArray()) {
    Kind k{what, PngRecipe{}};
    k.recipe.colour = colour;
    k.recipe.depth = depth;
    k.recipe.interlaced = interlaced;
    k.recipe.sample = [depth](int x, int y, int c) { return PatternOf(x, y, c, depth); };
    if (colour == 3) before = PaletteWithTransparency(1 << depth) + before;
    k.recipe.before = before;
    return k;
}

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds = {
        MakeKind("grey, 1 bit", 0, 1),
        MakeKind("grey, 2 bits", 0, 2),
        MakeKind("grey, 4 bits", 0, 4),
        MakeKind("grey, 8 bits", 0, 8),
        MakeKind("grey, 16 bits", 0, 16),
        MakeKind("grey and alpha, 8 bits", 4, 8),
        MakeKind("grey and alpha, 16 bits", 4, 16),
        MakeKind("palette of 2 with transparency", 3, 1),
        MakeKind("palette of 4 with transparency", 3, 2),
        MakeKind("palette of 16 with transparency", 3, 4),
        MakeKind("palette of 256 with transparency", 3, 8),
        MakeKind("RGB, 8 bits", 2, 8),
        MakeKind("RGB, 16 bits", 2, 16),
        MakeKind("RGBA, 8 bits", 6, 8),
        MakeKind("RGBA, 16 bits", 6, 16),
        MakeKind("grey, 8 bits, one grey transparent", 0, 8, false, PngChunk("tRNS", Be16Of(20))),
        MakeKind("RGB, 8 bits, one colour transparent", 2, 8, false,
                 PngChunk("tRNS", Be16Of(PatternOf(0, 0, 0, 8)) + Be16Of(PatternOf(0, 0, 1, 8)) +
                                      Be16Of(PatternOf(0, 0, 2, 8)))),
        MakeKind("interlaced RGBA, 8 bits", 6, 8, true),
        MakeKind("interlaced grey, 2 bits", 0, 2, true),
        MakeKind("interlaced palette of 16", 3, 4, true),
        MakeKind("interlaced RGB, 16 bits", 2, 16, true),
        MakeKind("gamma, chromaticities and a background colour", 2, 8, false,
                 PngChunk("gAMA", Bytes({0, 0, 0xB1, 0x8F})) +
                     PngChunk("cHRM", Bytes({0, 0, 0x7A, 0x26, 0, 0, 0x80, 0x84, 0, 0, 0xFA, 0, 0, 0, 0x80, 0xE8,
                                             0, 0, 0x75, 0x30, 0, 0, 0xEA, 0x60, 0, 0, 0x3A, 0x98, 0, 0, 0x17, 0x6F})) +
                     PngChunk("bKGD", Bytes({0, 1, 0, 2, 0, 3}))),
        MakeKind("significant bits of grey and alpha", 4, 8, false, PngChunk("sBIT", Bytes({5, 3}))),
        MakeKind("text chunks", 2, 8, false,
                 PngChunk("tEXt", QByteArray("Title\0a title", 13)) +
                     PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(5000, 'z')).mid(4)) +
                     PngChunk("iTXt", QByteArray("Author\0\0\0\0\0someone", 19))),
    };
    for (Kind& k : kinds) {
        k.pillow = QByteArray(k.what) != "grey, 16 bits";
        k.qt = !QByteArray(k.what).contains("grey transparent");
    }
    Kind small = MakeKind("image data in chunks of 7 bytes", 6, 8);
    small.recipe.idatBytes = 7;
    kinds.push_back(small);
    // One frame of an animation, then a second: the picture is the first.
    Kind animated = MakeKind("animated, two frames", 2, 8, false,
                             PngChunk("acTL", Bytes({0, 0, 0, 2, 0, 0, 0, 0})) +
                                 PngChunk("fcTL", Bytes({0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 1, 0, 10, 0, 0})));
    kinds.push_back(animated);
    for (Kind& k : kinds) k.recipe.width = 13, k.recipe.height = 11;
    return kinds;
}

// The second frame of an animation, after the first picture's image data.
QByteArray WithSecondFrame(const QByteArray& png) {
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    const QByteArray frame = PngChunk("fcTL", Bytes({0, 0, 0, 1, 0, 0, 0, 13, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                     0, 10, 0, 0})) +
                             PngChunk("fdAT", Bytes({0, 0, 0, 2}) + qCompress(QByteArray(11 * 40, '\xEE')).mid(4));
    return png.left(end) + frame + png.mid(end);
}

// What Pillow reads of each file, as RGBA bytes in hex ("" when it reads none), by the file's name.
QMap<QString, QByteArray> PillowPixels(const QString& folder, const QStringList& names) {
    QProcess run;
    run.start(QStringLiteral("/usr/bin/python3"),
              QStringList{QStringLiteral("-c"),
                          QStringLiteral("import sys, os\nfrom PIL import Image\nfor n in sys.argv[2:]:\n"
                                         "    im = Image.open(os.path.join(sys.argv[1], n)); im.load()\n"
                                         "    print(n, im.convert('RGBA').tobytes().hex())\n"),
                          folder} +
                  names);
    EXPECT_TRUE(run.waitForFinished(60000));
    QMap<QString, QByteArray> pixels;
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) pixels[QString::fromLatin1(parts[0])] = QByteArray::fromHex(parts[1]);
    }
    return pixels;
}

QByteArray RgbaBytes(const QImage& image) {
    QByteArray out;
    for (int y = 0; y < image.height(); ++y)
        out += QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return out;
}

// Whether two pictures' samples differ by at most `tolerance`.
bool Near(const QByteArray& a, const QByteArray& b, int tolerance) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))) > tolerance) return false;
    return true;
}

}  // namespace

// Every kind of PNG is read with the pixels Qt's own PNG plugin gave (the platform's reader before this one), and
// with those Pillow reads: palettes and transparency expanded, grey as colour, 16-bit samples rounded (Pillow takes
// their high byte: one apart at most), interlaced pictures whole, whatever chunks come besides. The pixels of the grey
// a grey picture makes transparent keep it, as Pillow reads them (Qt's plugin made them black).
TEST(PngCodec, EveryKindReadsAsQtAndPillowRead) {
    QTemporaryDir dir;
    const std::vector<Kind> kinds = Kinds();
    QStringList names;
    for (size_t i = 0; i < kinds.size(); ++i) {
        QByteArray png = PngFile(kinds[i].recipe);
        if (QByteArray(kinds[i].what).startsWith("animated")) png = WithSecondFrame(png);
        names << QStringLiteral("k%1.png").arg(i);
        WriteFile(dir.filePath(names.last()), png);
    }
    const QMap<QString, QByteArray> pillow = PillowPixels(dir.path(), names);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        const QString file = dir.filePath(names[int(i)]);
        Bitmap picture;
        ASSERT_TRUE(picture.LoadWithPlatformCodec(file)) << k.what;
        ASSERT_EQ(picture.Width(), 13) << k.what;
        ASSERT_EQ(picture.Height(), 11) << k.what;
        const QByteArray ours = RgbaBytes(picture.Image());
        const QImage qt = QImage(file, "png").convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(qt.isNull()) << k.what;
        if (k.qt) {
            EXPECT_EQ(ours, RgbaBytes(qt)) << k.what;
        }
        if (k.pillow) {
            EXPECT_TRUE(Near(ours, pillow.value(names[int(i)]), k.recipe.depth == 16 ? 1 : 0)) << k.what;
        }
    }
}

// The resolution of a pHYs chunk in dots a metre is carried into the picture, as it was; one in no unit is not.
TEST(PngCodec, TheResolutionIsKept) {
    QTemporaryDir dir;
    for (const int unit : {1, 0}) {
        Kind k = MakeKind("with a resolution", 2, 8, false,
                          PngChunk("pHYs", Bytes({0, 0, 0x0B, 0x13, 0, 0, 0x16, 0x26, unit})));
        WriteFile(dir.filePath("r.png"), PngFile(k.recipe));
        Bitmap picture;
        ASSERT_TRUE(picture.LoadWithPlatformCodec(dir.filePath("r.png")));
        const QImage qt(dir.filePath("r.png"), "png");
        EXPECT_EQ(picture.DotsPerMeterX(), unit == 1 ? 2835 : qt.dotsPerMeterX()) << unit;
        EXPECT_EQ(picture.DotsPerMeterY(), unit == 1 ? 5670 : qt.dotsPerMeterY()) << unit;
    }
}

// The files whose cost their bytes do not show: chunks the program never uses are skipped unread, so that compressed
// text is never inflated and a chunk longer than the file is a file cut short; nothing after the last row is read, so
// compressed data that goes on past it costs nothing; damage of every kind holds no picture.
TEST(PngCodec, CostlyAndDamagedFilesAreReadOrRefusedUnread) {
    Kind base = MakeKind("base", 2, 8);
    base.recipe.width = base.recipe.height = 64;
    const QByteArray sound = PngFile(base.recipe);
    QTemporaryDir dir;
    WriteFile(dir.filePath("sound.png"), sound);
    Bitmap expected;
    ASSERT_TRUE(expected.LoadWithPlatformCodec(dir.filePath("sound.png")));

    // 200 zTXt chunks of 8 MB of text each (1.6 GB, were they inflated), and one whose compressed text is damage.
    const QByteArray bomb = PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(8 << 20, ' ')).mid(4));
    QByteArray bombs;
    for (int k = 0; k < 200; ++k) bombs += bomb;
    const QByteArray header = sound.left(33), rest = sound.mid(33);
    // Compressed data that goes on for 64 MB of zeros after the last row.
    PngRecipe zeros = base.recipe;
    const QByteArray rows = vortel::test::PngRows(zeros, 0, 0, 1, 1) + QByteArray(64 << 20, '\0');
    const QByteArray packed = qCompress(rows, 9).mid(4);
    QByteArray longData = sound.left(33);
    for (qsizetype k = 0; k < packed.size(); k += 8192) longData += PngChunk("IDAT", packed.mid(k, 8192));
    longData += PngChunk("IEND");
    // The same, the CRC of its last chunk wrong: damage, were it read.
    QByteArray unreadData = longData;
    unreadData[unreadData.lastIndexOf("IEND") - 5] = char(unreadData[unreadData.lastIndexOf("IEND") - 5] ^ 0x01);
    QByteArray longText = header;
    Be32(longText, 0x7FFFFFFFu);
    longText += QByteArray("tEXtComment\0", 12) + QByteArray(8192, 'a');
    QByteArray longProfile = header;
    Be32(longProfile, 0x7FFFFFFFu);
    longProfile += QByteArray("iCCPProfile\0\0", 13) + QByteArray(8192, 'a');
    QByteArray wrongCrc = sound;  // the image data whole, its CRC wrong
    wrongCrc[sound.lastIndexOf("IEND") - 5] = char(wrongCrc[sound.lastIndexOf("IEND") - 5] ^ 0x01);
    QByteArray badCrc = sound;
    badCrc[sound.indexOf("IDAT") + 10] = char(badCrc[sound.indexOf("IDAT") + 10] ^ 0x55);
    const struct {
        const char* what;
        QByteArray file;
        bool read;
    } cases[] = {
        {"200 compressed text chunks of 8 MB", header + bombs + rest, true},
        {"a compressed text chunk that is damage", header + PngChunk("zTXt", QByteArray("C\0\0\x78\x9c\xff\xff", 7)) + rest,
         true},
        {"64 MB of zeros inflated after the last row", longData, true},
        {"the same, the CRC of its last chunk wrong", unreadData, true},
        {"a text chunk whose length runs 2 GB past the end of the file", longText, false},
        {"a profile whose length runs 2 GB past the end of the file", longProfile, false},
        {"image data damaged, its CRC then wrong", badCrc, false},
        {"the CRC of the chunk of the last row wrong", wrongCrc, false},
        {"image data cut short", header + PngChunk("IDAT", rest.mid(8, 20)) + PngChunk("IEND"), false},
        {"an unknown critical chunk", header + PngChunk("QUIT") + rest, false},
        {"no header", sound.left(8) + rest, false},
        {"an unknown chunk before the header", sound.left(8) + PngChunk("quIt") + sound.mid(8), true},
    };
    for (const auto& c : cases) {
        WriteFile(dir.filePath("p.png"), c.file);
        Bitmap picture;
        PictureRefusal refusal;
        EXPECT_EQ(picture.LoadWithPlatformCodec(dir.filePath("p.png"), &refusal), c.read) << c.what;
        if (c.read) EXPECT_TRUE(SamePixels(picture, expected)) << c.what;
        else EXPECT_EQ(refusal.kind, PictureRefusal::NoPicture) << c.what;
    }
}

// Each read keeps its state to itself: sound and damaged files read on two threads at once give what each gives alone.
TEST(PngCodec, ReadsOnTwoThreadsAtOnce) {
    Kind k = MakeKind("interlaced", 6, 8, true);
    const QByteArray sound = PngFile(k.recipe);
    QTemporaryDir dir;
    WriteFile(dir.filePath("sound.png"), sound);
    WriteFile(dir.filePath("damaged.png"), sound.left(40) + QByteArray(20, '\x55') + sound.mid(60));
    Bitmap alone;
    ASSERT_TRUE(alone.LoadWithPlatformCodec(dir.filePath("sound.png")));
    std::atomic<int> wrong{0};
    const auto reads = [&] {
        for (int n = 0; n < 20; ++n) {
            Bitmap a, b;
            if (!a.LoadWithPlatformCodec(dir.filePath("sound.png")) || !SamePixels(a, alone)) ++wrong;
            if (b.LoadWithPlatformCodec(dir.filePath("damaged.png"))) ++wrong;
        }
    };
    std::thread one(reads), two(reads);
    one.join();
    two.join();
    EXPECT_EQ(wrong, 0);
}

// libpng's own limits hold with ours: a header past the program's picture bound is too large, told before anything
// is decoded; the size comes from the header chunk alone.
TEST(PngCodec, SizesComeFromTheHeader) {
    Kind k = MakeKind("wide", 0, 1);
    k.recipe.width = 16385;
    k.recipe.height = 1;
    const QByteArray wide = PngFile(k.recipe);
    EXPECT_EQ(PngPictureSize(wide), QSize(16385, 1));
    PictureRefusal refusal;
    EXPECT_TRUE(ReadPng(wide, &refusal).isNull());
    EXPECT_EQ(refusal.kind, PictureRefusal::TooLarge);
    EXPECT_EQ(refusal.size, QSize(16385, 1));
    EXPECT_FALSE(PngPictureSize(wide.left(20)).isValid());
    QByteArray zero = wide;
    zero[16] = zero[17] = zero[18] = zero[19] = 0;
    EXPECT_FALSE(PngPictureSize(zero).isValid());
}

// The decoding takes no more processor time than its allowance: with none, a sound picture is refused as taking too
// long; image data that costs the inflater far more than its bytes (empty blocks, each of its own codes) is refused
// whether it comes before or among the rows, while a few thousand of them leave the picture as it was.
TEST(PngCodec, DecodingIsBoundedInTime) {
    EXPECT_EQ(DecodeAllowancePercent(), 100);
    Kind k = MakeKind("interlaced RGBA", 6, 16, true);
    k.recipe.width = k.recipe.height = 64;
    const QByteArray sound = PngFile(k.recipe);
    const QImage expected = ReadPng(sound);
    ASSERT_FALSE(expected.isNull());
    {
        const AllowancePercent none(0);
        PictureRefusal refusal;
        EXPECT_TRUE(ReadPng(sound, &refusal).isNull());
        EXPECT_EQ(refusal.kind, PictureRefusal::TooLong);
        QTemporaryDir dir;
        WriteFile(dir.filePath("p.png"), sound);
        EXPECT_FALSE(Bitmap().LoadWithPlatformCodec(dir.filePath("p.png"), &refusal));
        EXPECT_EQ(RefusalWords(refusal), QStringLiteral("would take too long to read"));
    }
    for (const bool among : {false, true}) {
        PngRecipe blocks = k.recipe;
        blocks.emptyAmongRows = among;
        blocks.emptyBlocks = 8000;  // 92 KB
        EXPECT_EQ(ReadPng(PngFile(blocks)), expected) << among;
        blocks.emptyBlocks = 1'400'000;  // 16 MB: some 1.5 s of the inflater's, allowed 0.4 s
        blocks.idatBytes = 1 << 20;
        PictureRefusal refusal;
        EXPECT_TRUE(ReadPng(PngFile(blocks), &refusal).isNull()) << among;
        EXPECT_EQ(refusal.kind, PictureRefusal::TooLong) << among;
    }
}

// The allowance grows with what the decoder works on: the image data it is given (never the chunks skipped before
// it), every row of every pass as inflated and the picture's row it goes into.
TEST(PngCodec, TheAllowanceCountsTheImageDataAndTheRows) {
    const QByteArray skipped =
        PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(1 << 20, 'z')).mid(4)) +
        PngChunk("quIt", QByteArray(1 << 20, 'q'));
    for (const Kind& k : {MakeKind("RGB", 2, 8), MakeKind("interlaced grey, 2 bits", 0, 2, true),
                          MakeKind("interlaced RGBA, 16 bits", 6, 16, true),
                          MakeKind("interlaced palette", 3, 4, true)}) {
        const QByteArray png = PngFile(k.recipe);
        DecodeAllowance work;
        ASSERT_FALSE(ReadPng(png, nullptr, &work).isNull()) << k.what;
        EXPECT_EQ(work.Units(kPngRowBytes), vortel::test::PngRaw(k.recipe).size()) << k.what;
        // Every row a pass puts pixels in counts whole: each of the 11 rows once, or 2 + 2 + 1 + 3 + 3 + 6 + 5 rows
        // of the seven passes.
        EXPECT_EQ(work.Units(kPngRowPixels), 13 * (k.recipe.interlaced ? 22 : 11)) << k.what;
        const int64_t data = work.Units(kPngDataBytes);
        EXPECT_GT(data, 0) << k.what;
        EXPECT_LE(data, png.size() - png.indexOf("IDAT") + 4) << k.what;

        PngRecipe withSkipped = k.recipe;
        withSkipped.before += skipped;
        ASSERT_FALSE(ReadPng(PngFile(withSkipped), nullptr, &work).isNull()) << k.what;
        EXPECT_EQ(work.Units(kPngDataBytes), data) << k.what;
        PngRecipe withBlocks = k.recipe;
        withBlocks.emptyBlocks = 800;  // 9200 bytes
        ASSERT_FALSE(ReadPng(PngFile(withBlocks), nullptr, &work).isNull()) << k.what;
        EXPECT_GE(work.Units(kPngDataBytes), data + 9200) << k.what;
    }
}
