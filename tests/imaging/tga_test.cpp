/*
 * Checks the TGA writer and reader against files built byte by byte in the test. The helpers
 * assemble the 18-byte header, pixels stored blue, green, red, alpha and the 26-byte footer, so a
 * written file can be compared exactly or a hand-made file fed to ReadTGAStream. The writer tests
 * cover the exact layout, cutting the author, splitting run-length packets and failed saves. The
 * reader tests cover packets that cross row ends, mirrored and bottom-up rows, a skipped ID and
 * colour map, refused or cut files and the extension area. A refused read must leave the caller's
 * 1 by 1 kMarker picture unchanged.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "file_size_limit.h"

#include "imaging/tga.h"
#include "imaging_fixtures.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

// Builds the TGA header in field order: ID length, colour-map type, image type, a zero first
// colour-map index, colour-map length and entry size, origin, width, height, bits per pixel and
// descriptor, 18 bytes in all, which Packets and the size checks rely on. Image type 2 is
// uncompressed true colour and 10 its run-length form; descriptor bit 0x20 puts row 0 at the top,
// 0x10 stores each row right to left and the low four bits count alpha bits, so 0x28 is top-down
// with 8 alpha bits.
QByteArray TgaHeader(int type, int width, int height, int depth, int descriptor, int idLength = 0,
                     int colourMapType = 0, int colourMapLength = 0, int colourMapBits = 0) {
    QByteArray h = Bytes({idLength, colourMapType, type, 0, 0});
    Le16(h, colourMapLength);
    h.append(char(colourMapBits));
    h.append(4, '\0');  // X and Y origin
    Le16(h, width);
    Le16(h, height);
    h.append(char(depth));
    h.append(char(descriptor));
    return h;
}

// A pixel as the file stores it: blue, green, red (and alpha).
QByteArray Stored(TAlphaColor c, int depth = 32) {
    QByteArray p = Bytes({int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)});
    if (depth == 32) p.append(char(c >> 24));
    return p;
}

// Builds the TGA 2.0 footer: the extension-area offset as two 16-bit halves, a zero
// developer-directory offset, then the signature and its NUL, 2 + 2 + 4 + 17 + 1 = 26 bytes; an
// offset of 0 says there is no extension area.
QByteArray Footer(uint32_t extensionOffset) {
    QByteArray f;
    Le16(f, int(extensionOffset & 0xFFFF));
    Le16(f, int(extensionOffset >> 16));
    f.append(4, '\0');
    f.append("TRUEVISION-XFILE.", 17);
    f.append('\0');
    return f;
}

// Placed in a picture before a read that must fail; finding it afterwards shows the reader did not
// touch the picture.
const TAlphaColor kMarker = 0x12345678u;

// The packets of a written 24-bit row: run length (positive) or raw length (negative).
std::vector<int> Packets(const QByteArray& file, int width) {
    std::vector<int> out;
    // The first packet follows the 18-byte header and the image ID, whose length is byte 0. A
    // packet byte holds the count minus one in its low 7 bits and the run flag in the top bit; a
    // run is followed by one 3-byte pixel, a raw packet by n of them, so 0x83 gives 4 and 0x03
    // gives -4. The walk stops once the counts reach width.
    int pos = 18 + uint8_t(file[0]);
    for (int x = 0; x < width;) {
        const uint8_t h = uint8_t(file[pos]);
        const int n = (h & 0x7F) + 1;
        out.push_back(h & 0x80 ? n : -n);
        pos += 1 + (h & 0x80 ? 3 : 3 * n);
        x += n;
    }
    return out;
}

}  // namespace

TEST(TgaWriter, TinyPictureIsWrittenByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tiny.tga");
    TGASaveToFile(path, MakePicture(2, 1, {0x44112233u, 0x80AABBCCu}), "Me", true);

    // Alpha on gives type 2 at 32 bits with descriptor 0x28, and the image ID is a single NUL
    // byte; the author goes into the extension area instead.
    QByteArray expected = TgaHeader(2, 2, 1, 32, 0x28, 1);
    expected.append('\0');  // the image ID: one NUL byte
    // The two pixels 0x44112233 and 0x80AABBCC in blue, green, red, alpha order, with their
    // partial alphas kept as given.
    expected += Bytes({0x33, 0x22, 0x11, 0x44, 0xCC, 0xBB, 0xAA, 0x80});
    QByteArray ext(495, '\0');
    ext[0] = char(0xEF);  // extension size 495
    ext[1] = 1;
    // The author field starts at offset 2 of the extension area; its unused bytes stay zero.
    ext.replace(2, 2, "Me");
    ext[367] = 12;  // month 12, day 30, year 1899: the zero date-time value
    ext[369] = 30;
    ext[371] = char(0x6B);
    ext[372] = 7;
    ext[476] = 0x10;  // aspect ratio 0 / 10000, gamma 0 / 10000
    ext[477] = 0x27;
    ext[480] = 0x10;
    ext[481] = 0x27;
    expected += ext;
    // The extension area begins after 18 header bytes, 1 ID byte and 8 pixel bytes, at offset 27.
    expected += Footer(18 + 1 + 8);
    EXPECT_EQ(FileBytes(path), expected);
}

TEST(TgaWriter, RoundTripKeepsPartialAlphaAndCutsTheAuthorAtForty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("alpha.tga");
    const Bitmap source = PatternPicture(7, 5);
    const QString author = QString(45, u'x');
    TGASaveToFile(path, source, author, true);
    // 18 header + 1 ID + 7 × 5 × 4 pixel bytes + 495 extension + 26 footer = 680 bytes of
    // uncompressed 32-bit data.
    EXPECT_EQ(FileBytes(path).size(), 18 + 1 + 7 * 5 * 4 + 495 + 26);

    Bitmap back;
    QString readAuthor;
    TGALoadFromFile(path, back, readAuthor);
    EXPECT_TRUE(SamePixels(back, source));
    // The author field holds 40 characters plus a terminator, so the 45 letters come back as 40.
    EXPECT_EQ(readAuthor, QString(40, u'x'));
}

TEST(TgaWriter, AuthorTextIsNotCutInsideACharacter) {
    TTGAParamsVals rec;
    rec.fAlphaUsed = true;
    rec.fTGA_Author = (QString(39, u'a') + QString::fromUtf8("\xC3\xA9")).toUtf8();  // 41 bytes
    QByteArray file;
    WriteTGAStream(file, MakePicture(1, 1, {0xFF000000u}), rec);
    TTGAParamsVals read;
    Bitmap b;
    ASSERT_TRUE(ReadTGAStream(file, b, read));
    // Cutting at 40 bytes would split the two-byte é, so the whole character is dropped and only
    // the 39 letters remain.
    EXPECT_EQ(read.fTGA_Author, QByteArray(39, 'a'));
}

TEST(TgaWriter, TwentyFourBitRunLengthRoundTripIsOpaque) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rle.tga");
    Bitmap source(9, 3);
    source.Clear(0x40FF0000u);
    // Row 1 alternates distinct, nearly transparent values in even columns with the background in
    // odd ones, so it needs raw packets while rows 0 and 2 are mostly runs.
    for (int x = 0; x < 9; x += 2) source.SetPixel(x, 1, 0x20000000u | uint32_t(x * 20));
    source.SetPixel(8, 2, 0x00FFFFFFu);
    TGASaveToFile(path, source, "", false);
    const QByteArray file = FileBytes(path);
    // Without alpha the writer picks run-length type 10, 24 bits a pixel and descriptor 0x20:
    // top-down with no alpha bits.
    EXPECT_EQ(uint8_t(file[2]), 10);
    EXPECT_EQ(uint8_t(file[16]), 24);
    EXPECT_EQ(uint8_t(file[17]), 0x20);

    Bitmap back;
    QString author = "was set";
    TGALoadFromFile(path, back, author);
    ASSERT_EQ(back.Width(), 9);
    ASSERT_EQ(back.Height(), 3);
    // 24-bit data holds no alpha, so each pixel reads back with its colour unchanged and alpha
    // 0xFF.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(back.Pixel(x, y), source.Pixel(x, y) | 0xFF000000u) << x << "," << y;
    // The loader replaces the caller's author even when the file holds none.
    EXPECT_EQ(author, "");
}

TEST(TgaWriter, RunLengthPacketsFollowTheTable) {
    struct Case {
        int width;
        bool equal;
        std::vector<int> packets;
    };
    // Runs of equal pixels are at most 128 long (300 gives 128, 128, 44); distinct pixels go into
    // raw packets of 127 with the last taking up to 128, so 128 fits one packet while 129 becomes
    // 127 and 2. A lone pixel is raw 1, and two equal pixels already make a run.
    const Case cases[] = {
        {300, true, {128, 128, 44}},   {300, false, {-127, -127, -46}}, {128, false, {-128}},
        {129, false, {-127, -2}},      {1, false, {-1}},                {2, true, {2}},
    };
    for (const Case& c : cases) {
        Bitmap row(c.width, 1);
        // The distinct values carry x in their low bits, which stay distinct up to 300 because x
        // spills into the green byte.
        for (int x = 0; x < c.width; ++x) row.SetPixel(x, 0, c.equal ? 0xFF102030u : 0xFF000000u | uint32_t(x));
        TTGAParamsVals rec;
        rec.fTGA_Compressed = true;
        QByteArray file;
        WriteTGAStream(file, row, rec);
        EXPECT_EQ(Packets(file, c.width), c.packets) << c.width << (c.equal ? " equal" : " distinct");
    }
    // A pair of equal pixels inside distinct ones ends the raw packet before it.
    TTGAParamsVals rec;
    rec.fTGA_Compressed = true;
    QByteArray file;
    WriteTGAStream(file, MakePicture(4, 1, {0xFF000001u, 0xFF000002u, 0xFF000002u, 0xFF000003u}), rec);
    // The equal pair becomes a run of 2, splitting the other pixels into two raw packets of 1.
    EXPECT_EQ(Packets(file, 4), (std::vector<int>{-1, 2, -1}));
}

TEST(TgaWriter, FailedWritesRaiseAndLeaveAnEarlierFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.tga");
    WriteFile(path, "earlier");
    // Sides over 65535 are refused, never cut to 16 bits.
    EXPECT_THROW(TGASaveToFile(path, Bitmap(65536, 1), "", true), VortelError);
    EXPECT_EQ(FileBytes(path), QByteArray("earlier"));
    {
        FileSizeLimit limit(4096);  // a short write, as on a full disk
        // 300 × 300 × 4 bytes is far past the 4096-byte limit, so the write fails partway and must
        // throw.
        EXPECT_THROW(TGASaveToFile(path, PatternPicture(300, 300), "", true), VortelError);
    }
    EXPECT_EQ(FileBytes(path), QByteArray("earlier"));
    // Only old.tga is in the folder, hidden files included, so a failed save leaves no partial or
    // temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A save into a folder that does not exist also throws.
    EXPECT_THROW(TGASaveToFile(dir.filePath("missing/folder/x.tga"), Bitmap(1, 1), "", true), VortelError);
}

TEST(TgaReader, PacketsRunAcrossRowEnds) {
    const TAlphaColor a = 0x80102030u, b = 0x01020304u, c = 0xFF0000FFu, d = 0x00FFFFFFu, e = 0x7F7F7F7Fu,
                      f = 0xC0A0B0D0u;
    // Type 10 at 32 bits, 3 by 3, rows top-down.
    QByteArray file = TgaHeader(10, 3, 3, 32, 0x28);
    file += Bytes({0x83}) + Stored(a);                                       // a run of 4: row 0 and one pixel more
    file += Bytes({0x03}) + Stored(b) + Stored(c) + Stored(d) + Stored(e);  // raw 4, across the next row end
    // A run of one holds the last pixel.
    file += Bytes({0x80}) + Stored(f);
    Bitmap picture;
    TTGAParamsVals rec;
    ASSERT_TRUE(ReadTGAStream(file, picture, rec));
    EXPECT_TRUE(SamePixels(picture, MakePicture(3, 3, {a, a, a, a, b, c, d, e, f})));
    EXPECT_TRUE(rec.fTGA_Compressed);
    EXPECT_EQ(rec.fSamplesPerPixel, 4);

    // A 24-bit run longer than a whole row, stored bottom row first.
    QByteArray bottomUp = TgaHeader(10, 2, 3, 24, 0x00);
    // 0x84 is a run of 5 and 0x00 raw 1; with descriptor 0 the first two pixels fill the bottom
    // row, the next two the middle, and the fifth starts the top row before the raw pixel ends it.
    bottomUp += Bytes({0x84}) + Stored(0x112233u, 24) + Bytes({0x00}) + Stored(0x445566u, 24);
    ASSERT_TRUE(ReadTGAStream(bottomUp, picture, rec));
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 3, {0xFF112233u, 0xFF445566u, 0xFF112233u, 0xFF112233u,
                                                       0xFF112233u, 0xFF112233u})));
    EXPECT_EQ(rec.fSamplesPerPixel, 3);
}

TEST(TgaReader, MirrorBitKeepsEachAlphaWithItsPixel) {
    const TAlphaColor p = 0x10AA0000u, q = 0x2000BB00u, r = 0x300000CCu, s = 0x40111111u, t = 0x50222222u,
                      u = 0x60333333u;
    const QByteArray pixels = Stored(p) + Stored(q) + Stored(r) + Stored(s) + Stored(t) + Stored(u);
    Bitmap picture;
    TTGAParamsVals rec;
    // Descriptor 0x38 is top-down with the right-to-left bit, so each row is reversed: p, q, r
    // becomes r, q, p, each alpha staying with its colour.
    ASSERT_TRUE(ReadTGAStream(TgaHeader(2, 3, 2, 32, 0x38) + pixels, picture, rec));
    EXPECT_TRUE(SamePixels(picture, MakePicture(3, 2, {r, q, p, u, t, s})));
    // 0x18 is bottom-up and right to left, so the rows swap as well and the whole order is
    // reversed.
    ASSERT_TRUE(ReadTGAStream(TgaHeader(2, 3, 2, 32, 0x18) + pixels, picture, rec));
    EXPECT_TRUE(SamePixels(picture, MakePicture(3, 2, {u, t, s, r, q, p})));
}

TEST(TgaReader, SkipsTheIdAndColourMap) {
    // A 3-byte ID and a colour map of two 24-bit entries come before the pixels; the reader must
    // skip 3 + 6 bytes to reach the single pixel even though the image is true colour.
    QByteArray file = TgaHeader(2, 1, 1, 24, 0x20, 3, 1, 2, 24);
    file += "abc";
    file += QByteArray(6, char(0xEE));  // two 24-bit colour-map entries
    file += Stored(0x0A0B0Cu, 24);
    Bitmap picture;
    TTGAParamsVals rec;
    ASSERT_TRUE(ReadTGAStream(file, picture, rec));
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF0A0B0Cu);
    // The ID bytes are handed back in fTGA_Descriptor.
    EXPECT_EQ(rec.fTGA_Descriptor, QByteArray("abc"));
}

TEST(TgaReader, UnacceptableFilesLeaveThePictureUnchanged) {
    const QByteArray pixel = Stored(0xFF010203u);
    struct Case {
        const char* what;
        QByteArray file;
    };
    // Types 1, 3 and 9, 16-bit pixels and zero sides fail on the header; the other cases declare
    // pixels, runs, an ID or a colour map needing more bytes than the file has, such as one
    // 128-pixel run for 300 × 300 pixels.
    const Case cases[] = {
        {"colour-mapped type 1", TgaHeader(1, 1, 1, 32, 0x28) + pixel},
        {"black-and-white type 3", TgaHeader(3, 1, 1, 32, 0x28) + pixel},
        {"colour-mapped run-length type 9", TgaHeader(9, 1, 1, 32, 0x28) + pixel},
        {"16 bits a pixel", TgaHeader(2, 1, 1, 16, 0x28) + pixel},
        {"shorter than its header", TgaHeader(2, 1, 1, 32, 0x28).left(17)},
        {"zero width", TgaHeader(2, 0, 1, 32, 0x28) + pixel},
        {"zero height", TgaHeader(2, 1, 0, 32, 0x28) + pixel},
        {"wider than the largest picture", TgaHeader(10, 16385, 1, 32, 0x28) + QByteArray(1000, char(0xFF))},
        {"pixels the file cannot hold", TgaHeader(2, 2, 1, 32, 0x28) + pixel},
        {"runs the file cannot hold", TgaHeader(10, 300, 300, 24, 0x28) + Bytes({0xFF, 1, 2, 3})},
        {"ID past the end", TgaHeader(2, 1, 1, 32, 0x28, 200) + pixel},
        {"colour map larger than the file", TgaHeader(2, 1, 1, 32, 0x28, 0, 1, 65535, 32) + pixel},
    };
    for (const Case& c : cases) {
        // A fresh marker picture for each case, compared after the read.
        Bitmap picture = MakePicture(1, 1, {kMarker});
        TTGAParamsVals rec;
        EXPECT_FALSE(ReadTGAStream(c.file, picture, rec)) << c.what;
        EXPECT_TRUE(SamePixels(picture, MakePicture(1, 1, {kMarker}))) << c.what;
    }
}

// Pixel data that ends before the last pixel is a file cut short: it holds no picture, and the picture given stays as
// it was (the rows decoded so far are not handed on with the rest made up).
TEST(TgaReader, DataCutShortIsRefused) {
    // Rows of 2 pixels, 3 rows, top-down 24-bit run-length data.
    QByteArray file = TgaHeader(10, 2, 3, 24, 0x20);
    file += Bytes({0x81}) + Stored(0x0000FFu, 24);  // row 0
    file += Bytes({0x01}) + Stored(0x00FF00u, 24);  // row 1: one raw pixel of two, then the data ends
    const QByteArray cases[] = {
        file,
        // The whole pixel data is one raw packet cut short.
        TgaHeader(10, 2, 1, 24, 0x20) + Bytes({0x01}) + Stored(0x00FF00u, 24),
    };
    for (const QByteArray& cut : cases) {
        Bitmap picture = MakePicture(1, 1, {kMarker});
        TTGAParamsVals rec;
        EXPECT_FALSE(ReadTGAStream(cut, picture, rec));
        // A failed read must not hand back the rows decoded before the data ran out.
        EXPECT_TRUE(SamePixels(picture, MakePicture(1, 1, {kMarker})));
    }
    // With the missing pixel the same file is read.
    Bitmap picture;
    TTGAParamsVals rec;
    // The missing raw pixel completes row 1 and two runs of 1 fill row 2; the 24-bit colours read
    // back opaque.
    ASSERT_TRUE(ReadTGAStream(file + Stored(0x00FF00u, 24) + Bytes({0x80}) + Stored(0xFF0000u, 24) +
                                  Bytes({0x80}) + Stored(0xFF0000u, 24),
                              picture, rec));
    EXPECT_TRUE(SamePixels(picture, MakePicture(2, 3, {0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u, 0xFFFF0000u,
                                                       0xFFFF0000u})));
}

// A picture larger than the platform codecs' allocation limit lets is refused from its header, before anything is
// allocated for it, however much data the file holds.
TEST(TgaReader, PicturesPastTheAllocationLimitAreRefused) {
    // At 4 bytes a pixel, 512 rows of 512 take 1048576 bytes and 513 rows 2048 more; under this
    // limit the first is read and the second refused.
    const AllocationLimit limit(1);
    for (int height : {512, 513}) {
        const QByteArray file = TgaHeader(2, 512, height, 32, 0x28) + QByteArray(512 * height * 4, '\x7F');
        Bitmap picture = MakePicture(1, 1, {kMarker});
        TTGAParamsVals rec;
        EXPECT_EQ(ReadTGAStream(file, picture, rec), height == 512);
        // Height 1 is the marker picture left untouched.
        EXPECT_EQ(picture.Height(), height == 512 ? 512 : 1);
    }
}

TEST(TgaReader, ExtensionAreaValuesAndFooterCases) {
    TTGAParamsVals out;
    out.fAlphaUsed = true;
    out.fTGA_Author = "Someone";
    out.fTGA_ImageName = "job";
    out.fTGA_Date = TTGADateTime{2021, 2, 28, 13, 14, 15};
    out.fTGA_Background = CreateRGB(1, 2, 3);
    // Aspect ratio and gamma are stored as ratios, and 1.5 and 2.2 must come back exactly as these
    // doubles.
    out.fTGA_AspectRatio = 1.5;
    out.fTGA_Gamma = 2.2;
    QByteArray file;
    WriteTGAStream(file, MakePicture(1, 1, {0xFF000000u}), out);

    Bitmap picture;
    TTGAParamsVals in;
    ASSERT_TRUE(ReadTGAStream(file, picture, in));
    EXPECT_EQ(in.fTGA_Author, "Someone");
    EXPECT_EQ(in.fTGA_ImageName, "job");
    EXPECT_EQ(in.fTGA_Date, (TTGADateTime{2021, 2, 28, 13, 14, 15}));
    EXPECT_TRUE(EqualRGB(in.fTGA_Background, CreateRGB(1, 2, 3)));
    EXPECT_EQ(in.fTGA_AspectRatio, 1.5);
    EXPECT_EQ(in.fTGA_Gamma, 2.2);

    // Offsets count from the position the stream had when the read began.
    QByteArray shifted = QByteArray("junk!!!") + file;
    QBuffer buffer(&shifted);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Skips the 7 junk bytes, so the TGA data starts at stream position 7.
    buffer.seek(7);
    TTGAParamsVals fromBuffer;
    ASSERT_TRUE(ReadTGAStream(buffer, picture, fromBuffer));
    EXPECT_EQ(fromBuffer.fTGA_Author, "Someone");
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF000000u);

    const QDate today = QDate::currentDate();
    const TTGADateTime todayStamp{today.year(), today.month(), today.day(), 0, 0, 0};
    // The extension area starts 495 + 26 bytes before the end, just ahead of the footer.
    const qsizetype extension = file.size() - 26 - 495;
    QByteArray impossibleDate = file;
    impossibleDate[extension + 367] = 2;  // 30 February
    impossibleDate[extension + 369] = 30;
    ASSERT_TRUE(ReadTGAStream(impossibleDate, picture, in));
    // A date that cannot exist is replaced by today at midnight, and the rest of the extension
    // area is still read.
    EXPECT_EQ(in.fTGA_Date, todayStamp);
    EXPECT_EQ(in.fTGA_Author, "Someone");

    // No usable extension area: the author is empty.
    const QByteArray body = file.left(extension);
    const QByteArray noExtension[] = {
        body,                                        // no footer
        body + QByteArray(495, 'x') + Footer(0),     // offset 0
        body + Footer(uint32_t(body.size()) + 10),   // offset past the end
        file.left(file.size() - 1) + Bytes({'X'}),   // signature spoiled
    };
    for (const QByteArray& f : noExtension) {
        // Each of these files still holds a whole picture, so the read succeeds; the author is
        // cleared while the gamma already in in from the earlier read is left as it was.
        ASSERT_TRUE(ReadTGAStream(f, picture, in));
        EXPECT_EQ(in.fTGA_Author, "");
        EXPECT_EQ(in.fTGA_Gamma, 2.2);
    }
    // A file shorter than a footer is simply not a picture.
    EXPECT_FALSE(ReadTGAStream(QByteArray(20, 'T'), picture, in));
}

TEST(TgaReader, EveryCutOfAFileReadsWithoutFault) {
    const Bitmap source = PatternPicture(6, 4);
    for (bool alpha : {true, false}) {
        TTGAParamsVals rec;
        rec.fAlphaUsed = alpha;
        // Alpha on gives uncompressed 32-bit data and alpha off run-length 24-bit data, so both
        // layouts are cut.
        rec.fTGA_Compressed = !alpha;
        rec.fTGA_Author = "cut";
        QByteArray file;
        WriteTGAStream(file, source, rec);
        // The pixel data ends where the extension area begins (the footer gives its offset).
        const qsizetype pixelsEnd = qsizetype(uint8_t(file[file.size() - 26])) | qsizetype(uint8_t(file[file.size() - 25])) << 8;
        // Every prefix from empty to the whole file: a prefix reaching the end of the pixel data
        // reads even without its extension area or footer, and any shorter one fails and keeps the
        // marker.
        for (qsizetype n = 0; n <= file.size(); ++n) {
            Bitmap picture = MakePicture(1, 1, {kMarker});
            TTGAParamsVals in;
            const bool read = ReadTGAStream(QByteArrayView(file).first(n), picture, in);
            EXPECT_EQ(read, n >= pixelsEnd) << n;
            EXPECT_EQ(picture.Width(), read ? 6 : 1) << n;
        }
    }
}
