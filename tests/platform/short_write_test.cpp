#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "file_size_limit.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/textfile.h"

using namespace vortel;

TEST(ShortWrite, IsAnErrorAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath("a.txt"), png = dir.filePath("a.png");
    SaveBytes(text, "old");
    SaveBytes(png, "old");
    Bitmap picture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131071));
    {
        FileSizeLimit limit(64);
        EXPECT_THROW(SaveBytes(text, QByteArray(1000, 'x')), VortelError);
        EXPECT_THROW(SaveLines(text, QStringList(100, "line")), VortelError);
        EXPECT_THROW(picture.SaveAsPng(png), VortelError);
    }
    EXPECT_EQ(ReadFileBytes(text), "old");
    EXPECT_EQ(ReadFileBytes(png), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
