#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "fileio/fileio_fixture.h"
#include "fileio/lathe_template.h"
#include "fileio/obj_grid.h"
#include "fileio/xml_object.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

// The peak memory of the process so far, in bytes.
long PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// A file of 100 MB that takes no room on disk: far larger than the largest file the program writes (about 10 MB),
// and than what a reader may load.
QString HugeFile(const QTemporaryDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(qint64(100) << 20));
    return file.fileName();
}

// Every reader that loads a whole file refuses one of 100 MB before reading it: the message names the file and says
// why, the grid stays exactly as it was, and the process's peak memory grows by far less than the file's size.
TEST(ReaderLimits, HugeFilesAreRefusedBeforeTheyAreRead) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<QString(TCS&, const QString&)> read;  // the reason a reader gives for no sculpt, if any
    };
    const Case cases[] = {
        {"sculpt.obj", [](TCS& cs, const QString& path) {
             QString material;
             return CSLoadFromOBJ(cs, path, material, -1).Reason();
         }},
        {"template.txt", [](TCS& cs, const QString& path) { return CSLoadFromTXT(cs, path).Reason(); }},
        {"library.mtl", [](TCS&, const QString& path) {
             QString texture;
             GetTxFileFromMTL(path, texture);
             return QString();
         }},
        {"object.xml", [](TCS& cs, const QString& path) { return CSLoadFromXML(cs, path, false).Reason(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = HugeFile(dir, c.name);
        auto cs = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 9, 5));
        cs->RP[2][3] = true;
        auto before = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*before, SCTYPE_TORUS, 9, 5));

        const long peak = PeakBytes();
        std::string message;
        try {
            message = c.read(*cs, path).toStdString();
        } catch (const VortelError& e) {
            message = e.what();
        }
        EXPECT_LT(PeakBytes() - peak, 16L << 20);

        EXPECT_NE(message.find("Cannot read file \"" + path.toStdString() + "\". The file is too large."),
                  std::string::npos)
            << message;
        EXPECT_EQ(cs->ScType, SCTYPE_TORUS);
        EXPECT_EQ(cs->CPMaxI, 9);
        EXPECT_EQ(cs->CPMaxJ, 5);
        EXPECT_EQ(cs->CP, before->CP);
        EXPECT_TRUE(cs->RP[2][3]);
    }
}

// Files made to blow up a reader that holds lists of lines or words (about 24 bytes a line, more a word): nothing
// but line ends, or one name line of millions of words. The readers walk them in place, each holding little more
// than the file (two reads here, and the sanitizer keeps freed memory for a while).
TEST(ReaderLimits, FilesOfEmptyLinesOrEndlessWordsTakeLittleMoreThanThemselves) {
    QTemporaryDir dir;
    constexpr long kBytes = 16L << 20;
    const QByteArray contents[] = {QByteArray(kBytes, '\n'), "mtllib" + QByteArray(kBytes - 6, ' ').replace("  ", " a")};
    for (const QByteArray& content : contents) {
        const QString path = dir.filePath("lines");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(content), kBytes);
        }
        auto cs = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 9, 5));
        auto before = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*before, SCTYPE_TORUS, 9, 5));
        const long peak = PeakBytes();
        QString material;
        EXPECT_EQ(CSLoadFromOBJ(*cs, path, material, -1).Reason(), kNoGridSize);
        EXPECT_FALSE(CSLoadFromTXT(*cs, path).Ok());
        EXPECT_LT(PeakBytes() - peak, 4 * kBytes);
        EXPECT_EQ(cs->CPMaxI, 9);
        EXPECT_EQ(cs->CP, before->CP);
    }
}

}  // namespace
