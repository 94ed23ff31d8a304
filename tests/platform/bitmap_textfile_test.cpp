/*
 * Checks Bitmap's pixel storage, resizing, PNG round trip, change key and copied resolution, then
 * the text-file helpers that split lines, detect byte order marks, save UTF-8 and raise
 * VortelError when a read or write fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/textfile.h"

using namespace vortel;

TEST(Bitmap, RowsHoldRedGreenBlueAlphaAndResizeRules) {
    Bitmap b(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), 0u);  // a new picture is filled with 0
    b.SetPixel(1, 1, 0x80112233u);
    // Each pixel takes 4 bytes in red, green, blue, alpha order, so pixel 1 of a row starts 4
    // bytes in.
    const uint8_t* row = b.ScanLine(1) + 4;
    EXPECT_EQ(row[0], 0x11);
    EXPECT_EQ(row[1], 0x22);
    EXPECT_EQ(row[2], 0x33);
    EXPECT_EQ(row[3], 0x80);  // not premultiplied
    EXPECT_EQ(b.Pixel(1, 1), 0x80112233u);
    b.SetSize(3, 2);
    EXPECT_EQ(b.Pixel(1, 1), 0x80112233u);  // same size keeps the pixels
    // A change of size drops the old pixels and fills the picture with 0.
    b.SetSize(4, 2);
    EXPECT_EQ(b.Pixel(1, 1), 0u);
    b.SetSize(0, 5);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Bitmap, PngRoundTripKeepsPartialAlpha) {
    QTemporaryDir dir;
    Bitmap b(2, 1);
    b.SetPixel(0, 0, 0x40FF8000u);
    b.SetPixel(1, 0, 0xFF0000FFu);
    const QString path = dir.filePath("a.png");
    b.SaveAsPng(path);
    Bitmap c;
    ASSERT_TRUE(c.LoadWithPlatformCodec(path));
    EXPECT_EQ(c.Pixel(0, 0), 0x40FF8000u);
    EXPECT_EQ(c.Pixel(1, 0), 0xFF0000FFu);
    // A failed load returns false and leaves the earlier picture in place.
    EXPECT_FALSE(c.LoadWithPlatformCodec(dir.filePath("missing.png")));
    EXPECT_EQ(c.Width(), 2);
}

TEST(Bitmap, ContentKeyFollowsEveryChangeAndTheResolutionTravelsWithACopy) {
    Bitmap b(4, 3);
    const int64_t fresh = b.ContentKey();
    EXPECT_EQ(b.ContentKey(), fresh);  // reading keeps the key
    b.SetPixel(1, 1, 0xFF102030u);
    const int64_t drawn = b.ContentKey();
    // A pixel write gives a new key, and so does a resize.
    EXPECT_NE(drawn, fresh);
    b.SetSize(5, 3);
    EXPECT_NE(b.ContentKey(), drawn);

    b.SetDotsPerMeter(2835, 3780);
    EXPECT_EQ(b.DotsPerMeterX(), 2835);
    EXPECT_EQ(b.DotsPerMeterY(), 3780);
    Bitmap copy;
    copy.Assign(b);
    EXPECT_EQ(copy.DotsPerMeterX(), 2835);
    EXPECT_EQ(copy.DotsPerMeterY(), 3780);
}

TEST(TextFile, SplitsEveryLineEndAndDetectsByteOrderMarks) {
    // A lone carriage return also ends a line.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    // A final line end adds no empty last line, but an empty line between two others is kept.
    EXPECT_EQ(SplitTextLines("a\n\nb\n"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitTextLines(QByteArray("\xEF\xBB\xBFx\xC3\xA9", 6)), QStringList({QString::fromUtf8("x\xC3\xA9")}));
    // FF FE marks UTF-16 little-endian, so each letter is followed by a zero byte.
    EXPECT_EQ(SplitTextLines(QByteArray("\xFF\xFEh\0i\0\n\0", 8)), QStringList({"hi"}));
    EXPECT_TRUE(SplitTextLines("").isEmpty());
}

TEST(TextFile, SavesUtf8WithMarkAndFinalLineFeed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    SaveLines(path, {"one", QString::fromUtf8("tw\xC3\xB6")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends every line, the last included, with
    // a line feed.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFone\ntw\xC3\xB6\n"));
    EXPECT_EQ(LoadLines(path), QStringList({"one", QString::fromUtf8("tw\xC3\xB6")}));
}

TEST(TextFile, FailedWriteRaisesAndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    EXPECT_THROW(SaveLines(dir.filePath("no/such/folder/t.txt"), {"x"}), VortelError);
    EXPECT_THROW(LoadLines(dir.filePath("missing.txt")), VortelError);
    // A folder where the file should go: the write fails and nothing is reported as saved.
    QDir(dir.path()).mkdir("taken");
    EXPECT_THROW(SaveLines(dir.filePath("taken"), {"new"}), VortelError);
    // The folder is still there after the failed write.
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
}
