#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text_buffer.h"
#include "platform/textfile.h"
#include "support/guarded_fifo.h"

using namespace vortel;

namespace {

QStringList LinesInPlace(const QByteArray& bytes) {
    const QByteArray utf8 = TextToUtf8(bytes);
    TextLines lines(std::string_view(utf8.constData(), size_t(utf8.size())));
    QStringList out;
    std::string_view line;
    while (lines.Next(line)) out << TextOf(line);
    return out;
}

// Readers that walk a file in place see the same lines as readers of line lists, whatever the encoding, marks and
// line ends.
TEST(TextBytes, InPlaceLinesAreTheLinesOfALineList) {
    const QString text = QString::fromUtf8("a\xC3\xA9 b\r\n\r\nc\rd\n\n\xEF\xBB\xBFx\n\xE3\x80\x80 y");
    QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    QStringEncoder le32(QStringEncoder::Utf32LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf8 = text.toUtf8(), bom("\xEF\xBB\xBF");
    const QByteArray cases[] = {
        utf8, bom + utf8, bom + bom + utf8, bom + bom + bom + utf8, bom + bom + bom + bom + utf8, bom, bom + bom,
        le(text), be(text), le32(text), "", "\n", "\r\n\r", "no end", "a\rb\r", QByteArray("\xFF\xFE", 2),
        QByteArray("z\0\nx\xFF\xE3\x80\ny", 9), "\xEF\xBB", "\xEF\xBB\xBF\r\n",
    };
    for (const QByteArray& bytes : cases) EXPECT_EQ(LinesInPlace(bytes), SplitTextLines(bytes)) << bytes.toHex().data();
}

// Trimming in place takes off exactly what QString::trimmed takes off: every white-space character Qt knows, at
// either end, in any number, and nothing inside.
TEST(TextBytes, TrimmingMatchesQString) {
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString line = one + one + "a" + one + "b" + one;
        const QByteArray utf8 = line.toUtf8();
        const std::string_view got = TrimSpaces(std::string_view(utf8.constData(), size_t(utf8.size())));
        ASSERT_EQ(TextOf(got), line.trimmed()) << "U+" << std::hex << unsigned(c);
    }
    // Broken UTF-8 is not white space, even when a space's bytes follow it.
    EXPECT_EQ(TrimSpaces("\xA0x\x80"), "\xA0x\x80");
    EXPECT_EQ(TrimSpaces("x\xE3\xE3\x80\x80"), "x\xE3");
    EXPECT_EQ(TrimSpaces(" \t\r\n"), "");
}

// The size is checked before reading: no file can make a reader take more memory than the limit (and a device such
// as /dev/zero, which never ends, is not read at all).
TEST(TextBytes, FilesBeyondTheLimitAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(1001));
    }
    EXPECT_EQ(ReadFileBytes(path, 1001).size(), 1001);
    try {
        ReadFileBytes(path, 1000);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const VortelError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + path.toStdString() + "\". The file is too large.");
    }
    EXPECT_THROW(ReadFileBytes("/dev/zero", 3 << 20), VortelError);
    EXPECT_THROW(LoadTextUtf8(path, 1000), VortelError);
    EXPECT_EQ(LoadTextUtf8(path, 1001), QByteArray(1001, '\0'));
}

// Only a regular file is read: a folder, a named pipe or a device is refused with one message before anything is read
// (a pipe without a writer would hold the reader for good, a device may never end), and the reason the user is told
// for a name is found without opening it. A link is followed to what it leads to.
TEST(TextBytes, OnlyARegularFileIsOpened) {
    QTemporaryDir dir;
    const QString file = dir.filePath("file.txt"), pipe = dir.filePath("pipe.txt");
    SaveBytes(file, "words");
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.txt")));
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("pipe-link.txt")));
    const GuardedFifo fifo(pipe);
    ASSERT_TRUE(fifo.Made());
    const QString notAFile = QStringLiteral("It is not a file.");
    const struct {
        QString name, reason;
    } names[] = {
        {file, QString()},
        {dir.filePath("link.txt"), QString()},
        {pipe, notAFile},
        {dir.filePath("pipe-link.txt"), notAFile},
        {dir.path(), notAFile},
        {QStringLiteral("/dev/null"), notAFile},
        {dir.filePath("gone.txt"), QStringLiteral("It is no longer there: it was moved or deleted.")},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name.toStdString());
        EXPECT_EQ(NotAFileReason(n.name), n.reason);
        try {
            EXPECT_EQ(ReadFileBytes(n.name), "words");
            EXPECT_TRUE(n.reason.isEmpty()) << "read";
        } catch (const VortelError& e) {
            EXPECT_FALSE(n.reason.isEmpty()) << e.what();
            if (n.reason == notAFile) {
                EXPECT_EQ(std::string(e.what()),
                          "Cannot open file \"" + n.name.toStdString() + "\". It is not a file.");
            }
        }
    }
}

// The buffer writes numbers as the number module does and grows past its first guess.
TEST(TextBytes, BufferHoldsWhatWasAppended) {
    TextBuffer out(1);
    std::string want = "\xEF\xBB\xBF";
    for (int k = 0; k < 500; ++k) {
        out << "v ";
        out.Fixed(-k / 7.0, 8) << ' ';
        out.Int(-k) << '\n';
        want += "v " + FormatFixed(-k / 7.0, 8) + ' ' + std::to_string(-k) + '\n';
    }
    out.Fixed(1e300, 1);
    want += FormatFixed(1e300, 1);
    EXPECT_EQ(out.View(), want);
    EXPECT_EQ(TextBuffer(0, false).View(), "");
}

}  // namespace
