#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../file_size_limit.h"
#include "platform/disk_calls.h"
#include "platform/errors.h"
#include "platform/file_names.h"
#include "platform/file_set.h"
#include "platform/textfile.h"
#include "support/acting_user.h"
#include "support/disk_faults.h"
#include "support/guarded_fifo.h"

using namespace vortel;

namespace {

// The message of the error a save ends with; empty when it ends well.
template <class F>
QString Failure(const F& save) {
    try {
        save();
    } catch (const VortelError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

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
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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

// A writer failing after others have written, a set dropped without commit, and a rename failing halfway (a folder
// took the last target's name after it was staged) all leave every earlier file as it was and no temporary behind.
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

    FileSet files;
    files.AddBytes(Path("a.txt"), "new a");
    files.AddBytes(Path("new.txt"), "new");
    files.AddBytes(Path("b.png"), "new b");
    files.AddBytes(Path("d.txt"), "new d");
    ASSERT_TRUE(QDir(dir_.path()).mkpath("d.txt/inside"));  // after its check
    EXPECT_THROW(files.Commit(), VortelError);
    ExpectUntouched();
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "d.txt"}));
}

// Every failure names the file as the caller gave it (a link by its own name), never the hidden temporary, and says
// why: the system's reason, or a folder that is not there (the folder a link leads into named).
TEST_F(FileSetTest, ErrorsNameTheFileAskedFor) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("folder.txt/inside"));
    ASSERT_TRUE(QFile::link("missing/y.txt", Path("lost.txt")));  // leads into a folder that does not exist
    ASSERT_TRUE(QFile::link("folder.txt", Path("tofolder.txt")));
    const struct {
        QString name, message;  // the message or its start
        bool small;  // written under a file-size limit of 2 bytes
    } cases[] = {
        {"missing/x.png", "Cannot create file \"%1\". Its folder does not exist.", false},
        {"lost.txt",
         "Cannot create file \"%1\". It leads into the folder \"" + Path("missing") + "\", which does not exist.",
         false},
        {"a.txt", "Cannot write file \"%1\". File too large.", true},
        {"folder.txt", "Cannot create file \"%1\". There is a folder of that name.", false},
        {"tofolder.txt", "Cannot create file \"%1\". There is a folder of that name.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString message;
        try {
            FileSet files;
            files.AddBytes(Path("b.png"), "new b");
            {
                std::unique_ptr<FileSizeLimit> limit;
                if (c.small) limit = std::make_unique<FileSizeLimit>(2);
                files.AddBytes(Path(c.name), "new");
            }
            files.Commit();
        } catch (const VortelError& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(message.startsWith(c.message.arg(Path(c.name)))) << message.toStdString();
        EXPECT_FALSE(message.contains("/.~")) << message.toStdString();
        ExpectUntouched();
    }
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "folder.txt", "lost.txt", "tofolder.txt"}));
}

// A file whose permissions deny writing is kept by every kind of save: a single-file save and a set (where a rename
// alone would replace it) refuse alike before anything is replaced, naming the file as asked for, also behind a link.
// A file no one may write is refused to the superuser as well, so this part runs the same for every user; a file only
// others may write is refused to its owner but not to the superuser, and the test checks what its user must see.
TEST_F(FileSetTest, AReadOnlyFileStopsEverySave) {
    SaveBytes(Path("shared.txt"), "old shared");
    ASSERT_TRUE(QFile::link("shared.txt", Path("link.txt")));
    // Permissions as the mode holds them: Qt's reading adds what the running user may do (the superuser may write),
    // and setting that again would give the owner the right to write.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup;
    const auto mode = [&](const char* name) { return QFile::permissions(Path(name)) & 0x7077; };
    for (const char* name : {"a.txt", "shared.txt"}) ASSERT_TRUE(QFile::setPermissions(Path(name), readOnly));
    const auto refusal = [&](const QString& name) {
        return "Cannot create file \"" + Path(name) + "\". It is read-only.";
    };
    for (const char* name : {"a.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Failure([&] { SaveBytes(Path(name), "new"); }), refusal(name));
        EXPECT_EQ(Failure([&] {
                      FileSet files;
                      files.AddBytes(Path("b.png"), "new b");
                      files.AddBytes(Path(name), "new");
                      files.Commit();
                  }),
                  refusal(name));
        ExpectUntouched();
        EXPECT_EQ(ReadFileBytes(Path("shared.txt")), "old shared");
        EXPECT_EQ(mode("a.txt"), readOnly);
    }
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "link.txt", "shared.txt"}));

    // Writable by others only: its owner may not write it, the superuser may (the system lets it, and the permissions
    // let someone write), and the new file keeps the permissions.
    const QFile::Permissions othersOnly = readOnly | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(Path("a.txt"), othersOnly));
    if (geteuid() == 0) {
        SaveBytes(Path("a.txt"), "new a");
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
        EXPECT_EQ(mode("a.txt"), othersOnly);
    } else {
        EXPECT_EQ(Failure([&] { SaveBytes(Path("a.txt"), "new a"); }), refusal("a.txt"));
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), "old a");
    }
    // Writable by its owner: replaced for every user.
    ASSERT_TRUE(QFile::setPermissions(Path("a.txt"), readOnly | QFile::WriteOwner));
    SaveBytes(Path("a.txt"), "newer a");
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "newer a");
}

// The system's own answer counts too: a file that the user who saves may not write (another user's file, here tried
// by a superuser acting as nobody) is not writable, though its permissions let its owner write.
TEST_F(FileSetTest, AFileOfAnotherUserIsNotWritable) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only the superuser can make here";
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const QString file = Path("a.txt");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    CheckReplaceable(file, file);  // writable by its owner, the superuser
    const ActingAsNobody nobody;
    if (!ActingAsNobody::Reaches(file)) GTEST_SKIP() << "nobody cannot reach the temporary folder";
    EXPECT_THROW(CheckReplaceable(file, file), VortelError);
    // Nor may nobody create a file in the superuser's folder: a save there is refused before it writes or asks.
    try {
        CheckReplaceable(Path("absent.txt"), Path("absent.txt"));
        ADD_FAILURE() << "a folder of another user taken as writable";
    } catch (const VortelError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Cannot create file \"" + Path("absent.txt") + "\". Its folder cannot be written to.");
    }
}

// A save never replaces what is not a file: a named pipe, or a link to one, is refused as a single file and as a file
// of a set, before anything is written, and stays a pipe (a save renamed its new file over it and reported success).
// A link to a device is refused by the same check; it is only checked here, never saved through.
TEST_F(FileSetTest, WhatIsNotAFileIsNeverReplaced) {
    const GuardedFifo pipe(Path("p.xml"));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(QFile::link(Path("p.xml"), Path("link.xml")));
    for (const char* name : {"p.xml", "link.xml"}) {
        SCOPED_TRACE(name);
        const QString refusal = "Cannot create file \"" + Path(name) + "\". It is not a file.";
        EXPECT_EQ(Failure([&] { SaveBytes(Path(name), "new"); }), refusal);
        EXPECT_EQ(Failure([&] { SaveLines(Path(name), {"new"}); }), refusal);
        EXPECT_EQ(Failure([&] {
                      FileSet files;
                      files.AddBytes(Path("b.png"), "new b");
                      files.AddBytes(Path(name), "new");
                      files.Commit();
                  }),
                  refusal);
        EXPECT_EQ(Failure([&] { CheckReplaceable(Path(name), SaveTarget(Path(name))); }), refusal);
        ExpectUntouched();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(Path("p.xml")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(pipe.Opens(), 0);
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", "link.xml", "p.xml"}));

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("null.xml")));
    EXPECT_EQ(Failure([&] { CheckReplaceable(Path("null.xml"), SaveTarget(Path("null.xml"))); }),
              "Cannot create file \"" + Path("null.xml") + "\". It is not a file.");
}

// A folder the user may not write takes no new file: every save into it is refused before it writes, in one sentence
// naming the file as asked for, a file there or not ("Permission denied", without a full stop, came from the
// temporary). Runs for any user: an ordinary user in a folder of its own made read-only, the superuser (who writes
// into any folder) as nobody in a folder of the superuser's.
TEST_F(FileSetTest, AFolderThatTakesNoFileIsRefusedFirst) {
    const bool root = geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), root ? 0755 : 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("a.txt")).constData(), 0666), 0);  // the file itself may be written
    const auto back = qScopeGuard([&] { ::chmod(QFile::encodeName(dir_.path()).constData(), 0700); });
    const ActingAsNobody user;
    if (!ActingAsNobody::Reaches(Path("a.txt"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
    for (const char* name : {"a.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        try {
            SaveBytes(Path(name), "new");
            ADD_FAILURE() << "saved";
        } catch (const VortelError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Cannot create file \"" + Path(name) + "\". Its folder cannot be written to.");
        }
    }
    ExpectUntouched();
    EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png"}));
}

// Every name the folder takes can be saved: the hidden temporary and old-copy names, which add up to 15 bytes to it,
// are cut at their start where they would be longer than the folder takes (a 250-byte name failed with "File name
// too long"). Names of characters of several bytes are cut between characters; the end of the name, its extension,
// stays for the writers that choose their format by it.
TEST_F(FileSetTest, NamesAsLongAsTheFolderTakesAreSaved) {
    const qsizetype limit = FolderNameMax(dir_.path());
    ASSERT_GE(limit, 64);
    const QString ascii = QString(limit - 4, u'n') + ".png";
    const QString wide = QString((limit - 4) / 2, QChar(0x00E9)) + ".png";   // two bytes each in UTF-8
    const QString wider = QString::fromUcs4(U"\U0001F600").repeated((limit - 4) / 4) + ".png";  // four bytes, a pair
    for (const QString& name : {ascii, wide, wider}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), limit);
        SaveBytes(Path(name), "first");   // a new file
        SaveBytes(Path(name), "second");  // replacing it: the old copy's name too
        EXPECT_EQ(ReadFileBytes(Path(name)), "second");
        FileSet files;
        files.Add(Path(name), [](const QString& temporary) {
            EXPECT_TRUE(temporary.endsWith(".png"));
            EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(".~"));
            SaveBytes(temporary, "third");
        });
        files.AddBytes(Path("a.txt"), "new a");
        files.Commit();
        EXPECT_EQ(ReadFileBytes(Path(name)), "third");
        EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png", name}));
        ASSERT_TRUE(QFile::remove(Path(name)));
        SaveBytes(Path("a.txt"), "old a");
    }
}

// Every file reaches the disk before it takes its place, and the rename reaches it with the folder. A flush that fails
// (a full or failing disk, a network file system) fails the save with the system's reason, names the user's file and
// leaves every file as it was: a single file written whole or in pieces, a file of a set, the folder after the renames
// (which are then undone), also where the file is new.
TEST_F(FileSetTest, AFailedFlushFailsTheSave) {
    {
        DiskFaults record;
        SaveBytes(Path("a.txt"), "new a");
        ASSERT_EQ(record.Calls.size(), 4);
        EXPECT_TRUE(record.Calls[0].startsWith("flush " + Path(".~")) && record.Calls[0].endsWith("-a.txt"))
            << record.Calls[0].toStdString();
        EXPECT_TRUE(record.Calls[1].startsWith("rename " + Path(".~"))) << record.Calls[1].toStdString();
        EXPECT_TRUE(record.Calls[1].endsWith("-a.txt " + Path("a.txt"))) << record.Calls[1].toStdString();
        EXPECT_EQ(record.Calls[2], "flush " + dir_.path());
        EXPECT_TRUE(record.Calls[3].startsWith("remove " + Path(".~")) && record.Calls[3].endsWith("-old-a.txt"))
            << record.Calls[3].toStdString();  // the old copy, once the file is in place
        SaveBytes(Path("a.txt"), "old a");
    }
    const auto set = [&](const QString& last) {
        FileSet files;
        files.AddBytes(Path("a.txt"), "new a");
        files.AddBytes(Path("b.png"), "new b");
        files.AddBytes(Path(last), "new");
        files.Commit();
    };
    const struct {
        QString flushed;  // the file whose temporary fails to flush, or the folder
        std::function<void()> save;
        QString named;
    } cases[] = {
        {"a.txt", [&] { SaveBytes(Path("a.txt"), "new a"); }, "a.txt"},
        {"a.txt",
         [&] {
             SaveFileStream file(Path("a.txt"));
             file.Write("new ", 4);
             file.Write("a", 1);
             file.Commit();
         },
         "a.txt"},
        {"b.png", [&] { set("c.txt"); }, "b.png"},
        {"c.txt", [&] { set("c.txt"); }, "c.txt"},
        {dir_.path(), [&] { SaveBytes(Path("a.txt"), "new a"); }, "a.txt"},
        {dir_.path(), [&] { SaveBytes(Path("c.txt"), "new c"); }, "c.txt"},
        {dir_.path(), [&] { set("c.txt"); }, "a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flushed.toStdString() + " for " + c.named.toStdString());
        DiskFaults faults(DiskFaults::FailingFlush(c.flushed));
        QString message;
        try {
            c.save();
        } catch (const VortelError& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(message, "Cannot write file \"" + Path(c.named) + "\". " + std::strerror(EIO) + ".");
        ExpectUntouched();
        EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png"}));
    }
}

// The renames of a set start failing halfway (the file system turned read-only), and putting back the files already
// replaced fails too: the error says that the save left new and old files together, names the new ones and where the
// old copies are kept, and those copies stay, holding the earlier contents. Nor can the failed file's temporary and
// second name be removed: the error names them too.
TEST_F(FileSetTest, ADoubleFaultNamesTheNewFilesAndTheOldCopies) {
    int renames = 0;
    DiskFaults faults([&](DiskCall call, const QString&, const QString&) {
        if (call == DiskCall::Flush || (call == DiskCall::Rename && ++renames < 3)) return 0;
        return EROFS;
    });
    QString message;
    try {
        FileSet files;
        files.AddBytes(Path("a.txt"), "new a");
        files.AddBytes(Path("n.txt"), "new n");  // no file before
        files.AddBytes(Path("b.png"), "new b");  // its rename fails
        files.Commit();
    } catch (const VortelError& e) {
        message = QString::fromUtf8(e.what());
    }
    const QStringList names = Names();
    ASSERT_EQ(names.size(), 6) << names.join(' ').toStdString();
    const QString copy = names.filter("-old-a.txt").value(0);
    const QString copyOfB = names.filter("-old-b.png").value(0);
    const QString newB = names.filter(QRegularExpression("^\\.~[0-9a-f]+-b\\.png$")).value(0);
    ASSERT_FALSE(copy.isEmpty() || copyOfB.isEmpty() || newB.isEmpty()) << names.join(' ').toStdString();
    EXPECT_EQ(names.filter(QRegularExpression("^[^.]")), (QStringList{"a.txt", "b.png", "n.txt"}));
    EXPECT_EQ(message, "Cannot write file \"" + Path("b.png") + "\". " + std::strerror(EROFS) + "." +
                           "\r\nThe save left new and old files together: putting the old ones back failed too. New: \"" +
                           Path("a.txt") + "\", \"" + Path("n.txt") + "\". The old copies are kept as \"" + Path(copy) +
                           "\".\r\nThe save could not remove the hidden files it made (" + std::strerror(EROFS) +
                           "); they are left as \"" + Path(copyOfB) + "\", \"" + Path(newB) + "\".");
    EXPECT_EQ(ReadFileBytes(Path(copy)), "old a");
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
    EXPECT_EQ(ReadFileBytes(Path("n.txt")), "new n");
    EXPECT_EQ(ReadFileBytes(Path("b.png")), "old b");
    EXPECT_EQ(ReadFileBytes(Path(newB)), "new b");
}

// Once the new files are in place the save has succeeded; when the system then will not remove an old copy (a failing
// or full disk), the save is not undone, and a note says which file is saved and where its old copy is left (it was
// left in the user's folder in silence). A single-file save and a set alike.
TEST_F(FileSetTest, AnOldCopyThatCannotBeRemovedIsTold) {
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        {
            DiskFaults faults(DiskFaults::FailingOldCopyRemoval(error));
            SaveBytes(Path("a.txt"), "new a");
            FileSet files;
            files.AddBytes(Path("b.png"), "new b");
            files.AddBytes(Path("c.txt"), "new c");  // no file before: no old copy
            files.Commit();
        }
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
        EXPECT_EQ(ReadFileBytes(Path("b.png")), "new b");
        const QStringList copies = QDir(dir_.path()).entryList({".~*"}, QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(copies.size(), 2) << Names().join(' ').toStdString();
        const QString copyOfA = copies.filter("-old-a.txt").value(0), copyOfB = copies.filter("-old-b.png").value(0);
        EXPECT_EQ(ReadFileBytes(Path(copyOfA)), "old a");
        EXPECT_EQ(ReadFileBytes(Path(copyOfB)), "old b");
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        EXPECT_EQ(TakeSaveNotes(),
                  QStringList({"\"" + Path("a.txt") + "\" is saved, but its old copy could not be removed (" + reason +
                                   ") and is left as \"" + Path(copyOfA) + "\".",
                               "\"" + Path("b.png") + "\" is saved, but its old copy could not be removed (" + reason +
                                   ") and is left as \"" + Path(copyOfB) + "\"."}));
        EXPECT_TRUE(TakeSaveNotes().isEmpty()) << "taken once";
        for (const QString& name : copies + QStringList{"c.txt"}) ASSERT_TRUE(QFile::remove(Path(name)));
        SaveBytes(Path("a.txt"), "old a");
        SaveBytes(Path("b.png"), "old b");
    }
    EXPECT_TRUE(TakeSaveNotes().isEmpty());
}

// A file replaced keeps its owner and group, and its permissions: the superuser saving another user's file (mode 600
// or 664) leaves it that user's, who may still write it (it became the superuser's). A user who cannot give a file
// away (here nobody, replacing a file of the superuser's that anyone may write) saves it as before: the file becomes
// theirs, with its permissions. Needs the superuser, who alone can make a file of another user.
TEST_F(FileSetTest, AFileReplacedKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs files of another user, which only the superuser can make";
    const QByteArray a = QFile::encodeName(Path("a.txt"));
    const auto owner = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(a.constData(), &st), 0);
        return std::tuple{st.st_uid, st.st_gid, st.st_mode & 07777};
    };
    const std::function<void()> saves[] = {
        [&] { SaveBytes(Path("a.txt"), "new a"); },
        [&] {
            FileSet files;
            files.AddBytes(Path("b.png"), "new b");
            files.AddBytes(Path("a.txt"), "new a");
            files.Commit();
        },
    };
    for (const mode_t mode : {mode_t(0600), mode_t(0664)})
        for (const auto& save : saves) {
            SCOPED_TRACE(mode);
            ASSERT_EQ(::chown(a.constData(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(a.constData(), mode), 0);
            save();
            EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
            EXPECT_EQ(owner(), std::tuple(uid_t(65534), gid_t(65534), mode));
            SaveBytes(Path("a.txt"), "old a");
        }

    ASSERT_EQ(::chown(a.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(a.constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const auto back = qScopeGuard([&] { ::chmod(QFile::encodeName(dir_.path()).constData(), 0700); });
    {
        const ActingAsNobody nobody;
        if (!ActingAsNobody::Reaches(Path("a.txt"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
        SaveBytes(Path("a.txt"), "new a");
    }
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "new a");
    EXPECT_EQ(std::get<0>(owner()), uid_t(65534));
    EXPECT_EQ(std::get<2>(owner()), mode_t(0666));
}

// A link that leads out of its folder is told by the folder it leads into: one the user may not write (the message
// named the link's own folder, which the user may write), or one that is not there. Runs for any user: an ordinary user
// with a folder of its own made read-only, the superuser as nobody in a folder of the superuser's.
TEST_F(FileSetTest, ALinkIsToldByTheFolderItLeadsInto) {
    const bool root = geteuid() == 0;
    for (const char* folder : {"w", "ro"}) ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
    SaveBytes(Path("ro/f.xml"), "old");
    ASSERT_TRUE(QFile::link("../ro/f.xml", Path("w/l.xml")));
    ASSERT_TRUE(QFile::link("../gone/f.xml", Path("w/lost.xml")));
    const auto mode = [&](const char* name, mode_t m) { return ::chmod(QFile::encodeName(Path(name)).constData(), m); };
    ASSERT_EQ(mode("ro/f.xml", 0666), 0);
    ASSERT_EQ(mode("ro", root ? 0755 : 0555), 0);
    ASSERT_EQ(mode("w", 0777), 0);
    ASSERT_EQ(mode(".", 0755), 0);
    const auto back = qScopeGuard([&] {
        mode("ro", 0700);
        mode(".", 0700);
    });
    const ActingAsNobody user;
    if (!ActingAsNobody::Reaches(Path("ro/f.xml"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"w/l.xml", "It leads into the folder \"" + Path("ro") + "\", which cannot be written to."},
        {"w/lost.xml", "It leads into the folder \"" + Path("gone") + "\", which does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure([&] { SaveBytes(Path(c.name), "new"); }),
                  "Cannot create file \"" + Path(c.name) + "\". " + c.reason);
    }
    EXPECT_EQ(ReadFileBytes(Path("ro/f.xml")), "old");
}

// A shared folder (the sticky bit, mode 1777, as /tmp) lets only the owner of a file, the folder's owner and the
// superuser replace a file in it. Another user's file there, though anyone may write it, is refused before anything is
// written, alone, in a set and behind a link from another folder (a save asked, then failed on the rename with
// "Operation not permitted", and left a hidden second name of that file which only its owner could remove). The user's
// own file and a new one are saved, and any file once the folder is the user's. Needs the superuser, who alone can
// make files of two other users, acting as nobody.
TEST_F(FileSetTest, AnotherUsersFileInASharedFolderIsRefusedFirst) {
    if (geteuid() != 0) GTEST_SKIP() << "needs files of other users, which only the superuser can make";
    const auto mode = [&](const char* name, mode_t m) { return ::chmod(QFile::encodeName(Path(name)).constData(), m); };
    const auto own = [&](const char* name, uid_t user) {
        return ::chown(QFile::encodeName(Path(name)).constData(), user, user);
    };
    for (const char* folder : {"shared", "w"}) ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
    SaveBytes(Path("shared/p.xml"), "theirs");
    SaveBytes(Path("shared/mine.xml"), "mine");
    ASSERT_TRUE(QFile::link("../shared/p.xml", Path("w/l.xml")));
    constexpr uid_t kOther = 1;  // a user of the system's own, neither the superuser nor nobody
    ASSERT_EQ(own("shared/p.xml", kOther), 0);
    ASSERT_EQ(mode("shared/p.xml", 0666), 0);
    ASSERT_EQ(own("shared/mine.xml", ActingAsNobody::kUser), 0);
    ASSERT_EQ(mode("shared", 01777), 0);
    ASSERT_EQ(mode("w", 0777), 0);
    ASSERT_EQ(mode(".", 0755), 0);
    const auto back = qScopeGuard([&] { mode(".", 0700); });
    const auto entries = [&] {
        return QDir(Path("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const auto links = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(Path("shared/p.xml")).constData(), &st), 0);
        return st.st_nlink;
    };
    {
        const ActingAsNobody user;
        if (!ActingAsNobody::Reaches(Path("shared"))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
        const QString refusal = "Cannot create file \"" + Path("shared/p.xml") +
                                "\". It belongs to another user, and its folder lets only the file's owner replace it.";
        EXPECT_EQ(Failure([&] { CheckReplaceable(Path("shared/p.xml"), Path("shared/p.xml")); }), refusal);
        EXPECT_EQ(Failure([&] { SaveBytes(Path("shared/p.xml"), "new"); }), refusal);
        EXPECT_EQ(Failure([&] {
                      FileSet files;
                      files.AddBytes(Path("shared/mine.xml"), "new mine");
                      files.AddBytes(Path("shared/p.xml"), "new");
                      files.Commit();
                  }),
                  refusal);
        EXPECT_EQ(Failure([&] { SaveBytes(Path("w/l.xml"), "new"); }),
                  "Cannot create file \"" + Path("w/l.xml") + "\". It leads to a file of another user in the "
                      "folder \"" + Path("shared") + "\", which lets only the file's owner replace it.");
        EXPECT_EQ(ReadFileBytes(Path("shared/p.xml")), "theirs");
        EXPECT_EQ(links(), 1u);
        EXPECT_EQ(entries(), (QStringList{"mine.xml", "p.xml"}));
        SaveBytes(Path("shared/mine.xml"), "new mine");
        SaveBytes(Path("shared/new.xml"), "new");
    }
    EXPECT_EQ(ReadFileBytes(Path("shared/mine.xml")), "new mine");
    SaveBytes(Path("shared/p.xml"), "the superuser's");
    ASSERT_EQ(own("shared", ActingAsNobody::kUser), 0);
    {
        const ActingAsNobody user;
        SaveBytes(Path("shared/p.xml"), "the folder owner's");
    }
    EXPECT_EQ(ReadFileBytes(Path("shared/p.xml")), "the folder owner's");
    EXPECT_EQ(links(), 1u);
    EXPECT_EQ(entries(), (QStringList{"mine.xml", "new.xml", "p.xml"}));
}

// What a failed save cannot remove on its way out (a folder that lets nothing be removed, a failing disk) stays, and
// its error names every such hidden file (they were left in silence): the new contents and the second name of the old
// file when the rename fails, a new file's temporary, a stream's whose flush fails, and the temporaries of a set whose
// writer fails or whose later file is refused.
TEST_F(FileSetTest, AFailedSaveNamesEveryFileItLeaves) {
    const auto set = [&](const std::function<void(FileSet&)>& last) {
        return [=, this] {
            FileSet files;
            files.AddBytes(Path("b.png"), "new b");
            last(files);
            files.Commit();
        };
    };
    const QString permission = QString::fromLocal8Bit(std::strerror(EPERM));
    const struct {
        const char* what;
        int renameFault, flushFault;
        std::function<void()> save;
        QString message;  // before the line naming what is left
        int left;
    } cases[] = {
        {"a file replaced", EPERM, 0, [&] { SaveBytes(Path("a.txt"), "new a"); },
         "Cannot write file \"" + Path("a.txt") + "\". " + permission + ".", 2},
        {"a new file", EPERM, 0, [&] { SaveBytes(Path("new.xml"), "new"); },
         "Cannot write file \"" + Path("new.xml") + "\". " + permission + ".", 1},
        {"a flush", 0, EIO, [&] { SaveBytes(Path("a.txt"), "new a"); },
         "Cannot write file \"" + Path("a.txt") + "\". " + std::strerror(EIO) + ".", 1},
        {"a writer", 0, 0,
         set([this](FileSet& files) {
             files.Add(Path("c.txt"), [](const QString& name) {
                 SaveBytes(name, "part");
                 throw VortelError("The picture could not be encoded.");
             });
         }),
         "The picture could not be encoded.", 2},
        {"a read-only file", 0, 0,
         set([this](FileSet& files) {
             ASSERT_TRUE(QFile::setPermissions(Path("a.txt"), QFile::ReadOwner));
             files.AddBytes(Path("a.txt"), "new a");
         }),
         "Cannot create file \"" + Path("a.txt") + "\". It is read-only.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        {
            DiskFaults faults([&](DiskCall call, const QString& path, const QString&) {
                if (call == DiskCall::Rename) return c.renameFault;
                if (call == DiskCall::Flush) return c.flushFault;
                return QFileInfo(path).fileName().startsWith(".~") ? EPERM : 0;
            });
            message = Failure(c.save);
        }
        const QStringList left = QDir(dir_.path()).entryList({".~*"}, QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_EQ(left.size(), c.left) << Names().join(' ').toStdString();
        EXPECT_TRUE(message.startsWith(c.message + "\r\nThe save could not remove the hidden files it made (" +
                                       permission + "); they are left as \""))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith("\".")) << message.toStdString();
        EXPECT_EQ(message.count("\"" + dir_.path() + "/.~"), left.size()) << message.toStdString();
        for (const QString& name : left) {
            EXPECT_TRUE(message.contains("\"" + Path(name) + "\"")) << name.toStdString();
            ASSERT_TRUE(QFile::remove(Path(name)));
        }
        ASSERT_TRUE(QFile::setPermissions(Path("a.txt"), QFile::ReadOwner | QFile::WriteOwner));
        ExpectUntouched();
        EXPECT_EQ(Names(), (QStringList{"a.txt", "b.png"}));
    }
}

namespace {

// Sets or clears the append-only attribute of a file or folder; false where the file system or the user cannot.
bool SetAppendOnly(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

}  // namespace

// A folder that takes no removal (append-only: files go in, none is renamed or removed, by the superuser neither) is
// refused before anything is written, a file there or not, and so is an append-only file (a save asked, then failed
// on the rename and left its hidden files there). A folder made append-only after the check fails the save, whose
// error names every hidden file it leaves. Needs the superuser, who alone sets the attribute, on a file system that
// has it.
TEST_F(FileSetTest, AnAppendOnlyFolderIsRefusedFirst) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ao"));
    SaveBytes(Path("ao/p.xml"), "old");
    const auto back = qScopeGuard([&] {
        SetAppendOnly(Path("ao"), false);
        SetAppendOnly(Path("ao/p.xml"), false);
    });
    if (!SetAppendOnly(Path("ao"), true))
        GTEST_SKIP() << "the append-only attribute needs the superuser and a file system that has it";
    const auto entries = [&] {
        return QDir(Path("ao")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    for (const char* name : {"ao/p.xml", "ao/new.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Failure([&] { SaveBytes(Path(name), "new"); }),
                  "Cannot create file \"" + Path(name) +
                      "\". Its folder is append-only: no file in it can be renamed or removed.");
    }
    EXPECT_EQ(entries(), QStringList{"p.xml"});
    ASSERT_TRUE(SetAppendOnly(Path("ao"), false));
    ASSERT_TRUE(SetAppendOnly(Path("ao/p.xml"), true));
    EXPECT_EQ(Failure([&] { SaveBytes(Path("ao/p.xml"), "new"); }),
              "Cannot create file \"" + Path("ao/p.xml") + "\". It is append-only.");
    ASSERT_TRUE(SetAppendOnly(Path("ao/p.xml"), false));
    EXPECT_EQ(entries(), QStringList{"p.xml"});

    const QString message = Failure([&] {
        FileSet files;
        files.AddBytes(Path("ao/p.xml"), "new");
        files.AddBytes(Path("ao/new.xml"), "new");
        ASSERT_TRUE(SetAppendOnly(Path("ao"), true));
        files.Commit();
    });
    const QString permission = QString::fromLocal8Bit(std::strerror(EPERM));
    EXPECT_TRUE(message.startsWith("Cannot write file \"" + Path("ao/p.xml") + "\". " + permission +
                                   ".\r\nThe save could not remove the hidden files it made (" + permission + ")"))
        << message.toStdString();
    const QStringList left = entries().filter(QRegularExpression("^\\.~"));
    EXPECT_EQ(left.size(), 3) << entries().join(' ').toStdString();  // both temporaries, the second name of p.xml
    for (const QString& name : left)
        EXPECT_TRUE(message.contains("\"" + Path("ao/" + name) + "\"")) << name.toStdString();
    EXPECT_EQ(ReadFileBytes(Path("ao/p.xml")), "old");
}

// A link is written through to the end of its chain of links, also when that file does not exist yet; the links stay
// links, and a failed commit puts back the files behind them. Single-file saves follow the same rule.
TEST_F(FileSetTest, LinksAreWrittenThrough) {
    QDir(dir_.path()).mkpath("shared");
    SaveBytes(Path("shared/real.txt"), "old real");
    SaveBytes(Path("shared/deep.txt"), "old deep");
    ASSERT_TRUE(QFile::link("shared/real.txt", Path("link.txt")));
    ASSERT_TRUE(QFile::link(Path("shared/deep.txt"), Path("shared/hop.txt")));
    ASSERT_TRUE(QFile::link("shared/hop.txt", Path("chain.txt")));      // a link to a link
    ASSERT_TRUE(QFile::link("shared/new.txt", Path("broken.txt")));     // a link to nothing yet
    ASSERT_TRUE(QFile::link("loop2.txt", Path("loop1.txt")));
    ASSERT_TRUE(QFile::link("loop1.txt", Path("loop2.txt")));
    EXPECT_EQ(SaveTarget(Path("link.txt")), Path("shared/real.txt"));
    EXPECT_EQ(SaveTarget(Path("chain.txt")), Path("shared/deep.txt"));
    EXPECT_EQ(SaveTarget(Path("broken.txt")), Path("shared/new.txt"));
    EXPECT_EQ(SaveTarget(Path("loop1.txt")), Path("loop1.txt"));
    EXPECT_EQ(SaveTarget(Path("a.txt")), Path("a.txt"));
    const auto links = [&] {
        for (const char* name : {"link.txt", "chain.txt", "broken.txt", "shared/hop.txt"})
            EXPECT_TRUE(QFileInfo(Path(name)).isSymLink()) << name;
    };

    // A failed commit: every file behind a link as it was, the link to nothing still leads to nothing.
    {
        FileSet files;
        for (const char* name : {"link.txt", "chain.txt", "broken.txt", "d.txt"}) files.AddBytes(Path(name), "new");
        ASSERT_TRUE(QDir(dir_.path()).mkpath("d.txt/inside"));
        EXPECT_THROW(files.Commit(), VortelError);
    }
    links();
    EXPECT_EQ(ReadFileBytes(Path("shared/real.txt")), "old real");
    EXPECT_EQ(ReadFileBytes(Path("shared/deep.txt")), "old deep");
    EXPECT_FALSE(QFileInfo::exists(Path("shared/new.txt")));

    FileSet files;
    for (const char* name : {"link.txt", "chain.txt", "broken.txt"}) files.AddBytes(Path(name), name);
    files.Commit();
    links();
    EXPECT_EQ(ReadFileBytes(Path("shared/real.txt")), "link.txt");
    EXPECT_EQ(ReadFileBytes(Path("shared/deep.txt")), "chain.txt");
    EXPECT_EQ(ReadFileBytes(Path("shared/new.txt")), "broken.txt");
    EXPECT_EQ(QDir(Path("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"deep.txt", "hop.txt", "new.txt", "real.txt"}));

    // A single-file save of the same names ends at the same files.
    ASSERT_TRUE(QFile::remove(Path("shared/new.txt")));
    for (const char* name : {"link.txt", "chain.txt", "broken.txt"}) SaveBytes(Path(name), QByteArray(name) + " alone");
    links();
    EXPECT_EQ(ReadFileBytes(Path("shared/real.txt")), "link.txt alone");
    EXPECT_EQ(ReadFileBytes(Path("shared/deep.txt")), "chain.txt alone");
    EXPECT_EQ(ReadFileBytes(Path("shared/new.txt")), "broken.txt alone");
}

}  // namespace
