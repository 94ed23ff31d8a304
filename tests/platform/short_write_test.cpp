/*
 * Checks that a write cut short by a file-size limit throws VortelError, whatever the path: bytes,
 * lines, a PNG or a file streamed in pieces. The first test checks that the old contents stay and
 * no other file is left behind. The second checks that the message carries the system's own text
 * for EFBIG.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <functional>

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
    // Every pixel differs, so the encoded PNG cannot compress under the 64-byte limit.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131071));
    {
        // The limit lives only for this block, so the reads below are not bounded by it.
        FileSizeLimit limit(64);
        EXPECT_THROW(SaveBytes(text, QByteArray(1000, 'x')), VortelError);
        EXPECT_THROW(SaveLines(text, QStringList(100, "line")), VortelError);
        EXPECT_THROW(picture.SaveAsPng(png), VortelError);
    }
    EXPECT_EQ(ReadFileBytes(text), "old");
    EXPECT_EQ(ReadFileBytes(png), "old");
    // Only a.txt and a.png remain: no temporary or hidden file outlives the failed writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A write cut short by the file-size limit says so in the system's words, never "Unknown error"; so does a
// file written in pieces (as TGA files are) and one encoded by the platform's codec (PNG).
TEST(ShortWrite, ReportsWhatHappened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bitmap picture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131071));
    // The text the C library gives for EFBIG, which each message must contain.
    const std::string tooLarge = std::strerror(EFBIG);
    const std::function<void()> writes[] = {
        [&] { SaveBytes(dir.filePath("a.bin"), QByteArray(1000, 'x')); },
        [&] { SaveLines(dir.filePath("a.txt"), QStringList(100, "line")); },
        [&] { picture.SaveAsPng(dir.filePath("a.png")); },
        [&] {
            SaveFileStream file(dir.filePath("a.tga"));
            // Ten pieces of 16 bytes make 160, so the limit is crossed after the fourth piece.
            for (int k = 0; k < 10; ++k) file.Write("0123456789abcdef", 16);
            file.Commit();
        },
    };
    FileSizeLimit limit(64);
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a short write passed as done";
        } catch (const VortelError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(tooLarge), std::string::npos) << message;
            EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
        }
    }
}
