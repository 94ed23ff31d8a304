/*
 * Tests the PSD reader and writer. PsdFile builds documents field by field, so the refusal cases
 * can patch single header fields at fixed offsets. Each reading test checks both
 * PSDLoadFromBytes's result and the picture it fills. Pictures are set to kMarker before reads
 * that should fail, which shows such reads leave them untouched. Writer tests compare
 * PSDSaveToBytes output byte for byte, call PSDCompressBytes on single rows, and round-trip a file
 * through PSDLoadFrmoFile.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "imaging/psd.h"
#include "imaging_fixtures.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

enum { kBitmap = 0, kGrey = 1, kRgb = 3 };

// A document whose merged image holds `rows` (channel 0's rows from the top, then channel 1's, ...),
// raw or already PackBits-packed.
QByteArray PsdFile(int mode, int depth, int channels, int width, int height, int compression,
                   const std::vector<QByteArray>& rows, const QByteArray& layerSection = {}) {
    // The refusal offsets follow from this layout: signature 0-3, version 4-5, zeros 6-11,
    // channels 12-13, height 14-17, width 18-21, depth 22-23, mode 24-25, colour-mode length
    // 26-29, resource length 30-33 and its six bytes 34-39, layer-section length 40-43, and, with
    // no layer section, compression 44-45.
    QByteArray f("8BPS");
    Be16(f, 1);
    f.append(6, '\0');
    Be16(f, uint32_t(channels));
    Be32(f, uint32_t(height));
    Be32(f, uint32_t(width));
    Be16(f, uint32_t(depth));
    Be16(f, uint32_t(mode));
    Be32(f, 0);  // colour-mode data
    Be32(f, 6);  // image resources, skipped unread
    f.append("junk!!");
    Be32(f, uint32_t(layerSection.size()));
    f += layerSection;
    Be16(f, uint32_t(compression));
    // Packed files carry a table of each row's byte count, 16 bits big-endian, before the rows;
    // with no layer section it starts at offset 46.
    if (compression == 1)
        for (const QByteArray& r : rows) Be16(f, uint32_t(r.size()));
    for (const QByteArray& r : rows) f += r;
    return f;
}

void Patch(QByteArray& f, int offset, std::initializer_list<int> bytes) {
    for (int b : bytes) f[offset++] = char(b);
}

// Put into a 1 x 1 picture before a read that should fail; finding it afterwards shows the read
// did not touch the picture.
const TAlphaColor kMarker = 0x12345678u;

}  // namespace

TEST(PsdReader, RgbChannelsGiveColourAndAlphaAndFurtherChannelsNothing) {
    const std::vector<QByteArray> rgb = {Bytes({10, 20}), Bytes({30, 40}), Bytes({50, 60})};
    Bitmap picture;
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kRgb, 8, 3, 2, 1, 0, rgb), picture));
    // Channels 0, 1 and 2 give red, green and blue, so pixel 0 reads 0x0A, 0x1E, 0x32 (10, 30,
    // 50), with alpha 0xFF when there is no fourth channel.
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0xFF0A1E32u, 0xFF14283Cu})));

    std::vector<QByteArray> rgba = rgb;
    rgba.push_back(Bytes({128, 0}));
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kRgb, 8, 4, 2, 1, 0, rgba), picture));
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0x800A1E32u, 0x0014283Cu})));

    rgba.push_back(Bytes({99, 99}));
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kRgb, 8, 5, 2, 1, 0, rgba), picture));
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0x800A1E32u, 0x0014283Cu})));
}

TEST(PsdReader, PackBitsRowsSkipTheNoOpHeaderAndZeroWhatTheyLeave) {
    const std::vector<QByteArray> rows = {
        Bytes({0x80, 0xFF, 7}),               // $80 is skipped, then a run of 2
        Bytes({0x01, 1, 2}),                  // literal of 2
        Bytes({0x00, 9}),                     // one byte only: the rest of the row is 0
        Bytes({0x00, 200, 0x80, 0x00, 100}),  // literal, no-op, literal
        Bytes({0x7F, 1}),                     // a fifth channel whose literal claims more than it holds
    };
    Bitmap picture;
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kRgb, 8, 5, 2, 1, 1, rows), picture));
    // Traced, red is the run 7, 7; green is 1, 2; blue is 9 and then a zero fill; alpha is 200 and
    // 100 on either side of the skipped $80. That gives 0xC8070109 and 0x64070200, and the fifth
    // channel's short literal does not fail the read.
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0xC8070109u, 0x64070200u})));
}

TEST(PsdReader, GreyscaleTakesChannelZeroAsGreyAndChannelThreeAsAlpha) {
    Bitmap picture;
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kGrey, 8, 1, 2, 1, 0, {Bytes({0, 200})}), picture));
    // The one grey byte goes to red, green and blue (200 gives 0xC8C8C8), and alpha is 0xFF.
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0xFF000000u, 0xFFC8C8C8u})));

    const std::vector<QByteArray> rows = {Bytes({0, 200}), Bytes({1, 1}), Bytes({2, 2}), Bytes({64, 32})};
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kGrey, 8, 4, 2, 1, 0, rows), picture));
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 1, {0x40000000u, 0x20C8C8C8u})));
}

TEST(PsdReader, BitmapRowsOfWidthTenIgnoreTheirSpareBits) {
    // Each row is the width of 10 rounded up to 2 bytes, read from the most significant bit. In
    // row 0, 0xA0 0x7F sets bits 0, 2 and 9, and the last six bits are spare. A set bit reads
    // black and a clear one white.
    const std::vector<QByteArray> rows = {Bytes({0xA0, 0x7F}), Bytes({0xFF, 0xC0})};
    Bitmap picture;
    ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kBitmap, 1, 1, 10, 2, 0, rows), picture));
    ASSERT_EQ(picture.Width(), 10);
    const char* expected[] = {"B.B......B", "BBBBBBBBBB"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(picture.Pixel(x, y), expected[y][x] == 'B' ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
}

TEST(PsdReader, ContinuesAfterTheLayerSectionAtItsStatedLength) {
    const std::vector<QByteArray> rows = {Bytes({1}), Bytes({2}), Bytes({3})};
    // Both an odd length of 3 and a length of 10 must be skipped exactly. Otherwise the
    // compression field and the pixel 1, 2, 3 would be read from the wrong place.
    for (const QByteArray& layers : {QByteArray("abc"), QByteArray(10, 'L')}) {
        Bitmap picture;
        ASSERT_TRUE(PSDLoadFromBytes(PsdFile(kRgb, 8, 3, 1, 1, 0, rows, layers), picture)) << layers.size();
        EXPECT_EQ(picture.Pixel(0, 0), 0xFF010203u);
    }
}

TEST(PsdReader, RefusesWhatItCannotReadAndLeavesThePicture) {
    const std::vector<QByteArray> rows = {Bytes({1, 2}), Bytes({3, 4}), Bytes({5, 6})};
    const QByteArray good = PsdFile(kRgb, 8, 3, 2, 1, 0, rows);
    struct Case {
        const char* what;
        int offset;
        std::initializer_list<int> bytes;
    };
    const Case cases[] = {
        {"another signature", 3, {'X'}},
        {"version 2", 4, {0, 2}},
        {"16 bits a channel", 22, {0, 16}},
        {"CMYK", 24, {0, 4}},
        {"Lab", 24, {0, 9}},
        {"indexed colour", 24, {0, 2}},
        {"duotone", 24, {0, 8}},
        {"1 bit in RGB", 22, {0, 1}},
        {"8 bits in bitmap mode", 24, {0, 0}},
        {"no channels", 12, {0, 0}},
        {"57 channels", 12, {0, 57}},
        {"zero width", 18, {0, 0, 0, 0}},
        {"negative height", 14, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"width over 16384", 18, {0, 0, 0x40, 0x01}},
        {"colour-mode data", 26, {0, 0, 0, 2}},
        {"image resources past the end", 30, {0, 1, 0, 0}},
        {"layer section past the end", 40, {0x7F, 0, 0, 0}},
        {"ZIP compression", 44, {0, 2}},
    };
    for (const Case& c : cases) {
        QByteArray file = good;
        Patch(file, c.offset, c.bytes);
        Bitmap picture = MakePicture(1, 1, {kMarker});
        EXPECT_FALSE(PSDLoadFromBytes(file, picture)) << c.what;
        EXPECT_TRUE(SamePixels(picture, MakePicture(1, 1, {kMarker}))) << c.what;
    }
    Bitmap picture = MakePicture(1, 1, {kMarker});
    EXPECT_TRUE(PSDLoadFromBytes(good, picture));

    // Tables and rows must fit the file.
    const QByteArray packed = PsdFile(kRgb, 8, 3, 2, 1, 1, {Bytes({1, 1, 2}), Bytes({1, 3, 4}), Bytes({1, 5, 6})});
    // The cuts are one byte off the last plain row; the packed file cut 3 bytes into its 6-byte
    // count table; the last packed row one byte short; and a 16384 x 16384 header with no pixel
    // data.
    const QByteArray shortFiles[] = {good.left(good.size() - 1), packed.left(46 + 3), packed.left(packed.size() - 1),
                                     PsdFile(kRgb, 8, 3, 16384, 16384, 0, {})};
    for (const QByteArray& f : shortFiles) {
        picture = MakePicture(1, 1, {kMarker});
        EXPECT_FALSE(PSDLoadFromBytes(f, picture)) << f.size();
        EXPECT_EQ(picture.Pixel(0, 0), kMarker);
    }
}

// A document larger than the platform codecs' allocation limit lets is refused from its header, before anything is
// allocated for it; its size can still be read.
TEST(PsdReader, DocumentsPastTheAllocationLimitAreRefused) {
    const AllocationLimit limit(1);
    for (int height : {512, 513}) {
        // 512 rows of 512 pixels at 4 bytes each come to exactly 1,048,576 bytes and are read. At
        // 513 rows the read is refused and the picture keeps its height of 1.
        const QByteArray file = PsdFile(kGrey, 8, 1, 512, height, 0, std::vector<QByteArray>(size_t(height), QByteArray(512, 'x')));
        Bitmap picture = MakePicture(1, 1, {kMarker});
        EXPECT_EQ(PSDLoadFromBytes(file, picture), height == 512);
        EXPECT_EQ(picture.Height(), height == 512 ? 512 : 1);
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QSize size;
        ASSERT_TRUE(PSDReadSize(buffer, size));
        EXPECT_EQ(size, QSize(512, height));
    }
}

TEST(PsdReader, EveryCutOfAFileReadsWithoutFault) {
    const Bitmap source = PatternPicture(9, 3);
    const QByteArray files[] = {
        PSDSaveToBytes(source),
        PsdFile(kGrey, 8, 4, 2, 2, 0, {Bytes({1, 2}), Bytes({3, 4}), Bytes({5, 6}), Bytes({7, 8}), Bytes({9, 10}),
                                       Bytes({11, 12}), Bytes({13, 14}), Bytes({15, 16})}),
    };
    for (const QByteArray& file : files) {
        for (qsizetype n = 0; n <= file.size(); ++n) {
            Bitmap picture = MakePicture(1, 1, {kMarker});
            const bool read = PSDLoadFromBytes(QByteArrayView(file).first(n), picture);
            EXPECT_EQ(read, n == file.size()) << n;
        }
    }
}

TEST(PsdWriter, WritesAnRgbDocumentWithOneResolutionResource) {
    const QByteArray file = PSDSaveToBytes(MakePicture(2, 1, {0x80405060u, 0x80405060u}));
    QByteArray expected("8BPS");
    Be16(expected, 1);
    expected.append(6, '\0');
    Be16(expected, 3);  // channels
    Be32(expected, 1);  // height
    Be32(expected, 2);  // width
    Be16(expected, 8);
    Be16(expected, 3);
    Be32(expected, 0);  // colour-mode data
    // The resource section is 28 bytes: 4 for the signature, 2 for the id 0x03ED, 2 for an empty
    // name, 4 for the length and 16 of data.
    Be32(expected, 28);
    expected.append("8BIM");
    Be16(expected, 0x03ED);
    Be16(expected, 0);
    Be32(expected, 16);
    for (int i = 0; i < 2; ++i) {
        Be32(expected, 0x012C0000);
        Be16(expected, 1);
        Be16(expected, 1);
    }
    Be32(expected, 0);  // no layers, no global mask
    Be16(expected, 1);  // PackBits
    // Alpha 0x80 is not written, so each of the three rows packs to 3 bytes: a literal header of 1
    // and its two values.
    for (int i = 0; i < 3; ++i) Be16(expected, 3);
    // Two equal bytes stay one literal packet of 2.
    expected += Bytes({1, 0x40, 0x40, 1, 0x50, 0x50, 1, 0x60, 0x60});
    EXPECT_EQ(file, expected);
}

TEST(PsdWriter, PackBitsRunsAndLiterals) {
    struct Case {
        std::vector<uint8_t> row;
        QByteArray packed;
    };
    std::vector<uint8_t> distinct(130);
    for (int i = 0; i < 130; ++i) distinct[size_t(i)] = uint8_t(i);
    QByteArray distinctPacked = Bytes({127});
    distinctPacked.append(reinterpret_cast<const char*>(distinct.data()), 128);
    distinctPacked += Bytes({1, 128, 129});
    // 200 nines become a run of 128 (0x81, which is -127) and a run of 72 (0xB9, -71). Four equal
    // bytes are the shortest run: 2, 2, 2, 2 becomes 0xFD 2 between two one-byte literals. 130
    // distinct bytes split into a literal of 128 (header 127) and a literal of 2.
    const Case cases[] = {
        {std::vector<uint8_t>(200, 9), Bytes({0x81, 9, 0xB9, 9})},
        {{1, 2, 2, 2, 3}, Bytes({4, 1, 2, 2, 2, 3})},  // three equal bytes stay literal
        {{1, 2, 2, 2, 2, 3}, Bytes({0, 1, 0xFD, 2, 0, 3})},
        {distinct, distinctPacked},
    };
    for (const Case& c : cases) {
        QByteArray out;
        PSDCompressBytes(c.row.data(), int(c.row.size()), out);
        EXPECT_EQ(out, c.packed) << c.row.size();
    }
}

TEST(PsdWriter, RoundTripGivesColourWithOpaqueAlpha) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.psd");
    // A width of 140 makes the writer split rows past 128 bytes, and making row 1 one colour turns
    // it into runs.
    Bitmap source = PatternPicture(140, 3);
    for (int x = 0; x < 140; ++x) source.SetPixel(x, 1, 0x10203040u);
    ASSERT_TRUE(PSDSaveToFile(path, source));
    Bitmap back;
    ASSERT_TRUE(PSDLoadFrmoFile(path, back));
    ASSERT_EQ(back.Width(), 140);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 140; ++x) ASSERT_EQ(back.Pixel(x, y), source.Pixel(x, y) | 0xFF000000u);
    // An empty picture and a missing file both end in a thrown VortelError rather than a false
    // result.
    EXPECT_THROW(PSDSaveToBytes(Bitmap()), VortelError);
    EXPECT_THROW(PSDLoadFrmoFile(dir.filePath("missing.psd"), back), VortelError);
}
