#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/errors.h"
#include "platform/file_set.h"
#include "platform/textfile.h"

using namespace vortel;

namespace {

class FileSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SaveBytes(Path("a.txt"), "old a");
        SaveBytes(Path("b.png"), "old b");
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Every name in the folder, hidden temporaries included.
    QStringList Names() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void ExpectUntouched() const {
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), "old a");
        EXPECT_EQ(ReadFileBytes(Path("b.png")), "old b");
    }

    QTemporaryDir dir_;
};

TEST_F(FileSetTest, CommitReplacesEveryFileAndKeepsPermissions) {
    QFile::setPermissions(Path("a.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    FileSet files;
    files.AddBytes(Path("a.txt"), "new a");
    // A writer that picks its codec by the name's extension sees the target's own ending.
    files.Add(Path("b.png"), [](const QString& name) {
        EXPECT_TRUE(name.endsWith("b.png"));
        SaveBytes(name, "new b");
    });
    files.AddLines(Path("c.mtl"), {"newmtl x"});
    ExpectUntouched();  // nothing is replaced before the commit
    files.Commit();
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
    EXPECT_EQ(ReadFileBytes(Path("b.png")), "new b");
    EXPECT_EQ(ReadFileBytes(Path("c.mtl")), "\xEF\xBB\xBFnewmtl x\n");
    EXPECT_EQ(QFile::permissions(Path("a.txt")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "c.mtl"}));
}

// A writer failing after others have written, a set dropped without commit, and a rename failing halfway (the last
// target is a folder) all leave every earlier file as it was and no temporary behind.
TEST_F(FileSetTest, FailureLeavesEveryEarlierFile) {
    EXPECT_THROW(
        {
            FileSet files;
            files.AddBytes(Path("a.txt"), "new a");
            files.Add(Path("b.png"), [](const QString&) { throw VortelError("the picture could not be encoded"); });
        },
        VortelError);
    ExpectUntouched();
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png"}));

    {
        FileSet files;
        files.AddBytes(Path("a.txt"), "new a");
        files.AddBytes(Path("new.txt"), "new");
    }
    ExpectUntouched();
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png"}));

    ASSERT_TRUE(QDir(dir_.path()).mkpath("d.txt/inside"));
    FileSet files;
    files.AddBytes(Path("a.txt"), "new a");
    files.AddBytes(Path("new.txt"), "new");
    files.AddBytes(Path("b.png"), "new b");
    files.AddBytes(Path("d.txt"), "new d");
    EXPECT_THROW(files.Commit(), VortelError);
    ExpectUntouched();
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "d.txt"}));
}

}  // namespace
