// Saves that write several files replace all of them or none.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <QDir>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "file_size_limit.h"
#include "fileio/fileio_fixture.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "fileio/texture_files.h"
#include "fileio/xml_object.h"
#include "platform/errors.h"
#include "support/acting_user.h"

using namespace vortel;

namespace {

class SaveSets : public ::testing::Test {
protected:
    void SetUp() override {
        cs_ = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*cs_, SCTYPE_SPHERE, 33, 33));
    }
    std::map<QString, QByteArray> Contents() const { return dir_.Contents(); }

    // The message of the VortelError that `save` throws; empty when it throws none.
    template <typename F>
    static QString Failure(F save) {
        try {
            save();
        } catch (const VortelError& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // Links in the folder to files in its subfolder "shared", which holds `old` under each target's name.
    void LinkToShared(const std::map<QString, QString>& links, const QByteArray& old = "old") const {
        ASSERT_TRUE(QDir(dir_.Path("")).mkpath("shared"));
        for (const auto& [link, target] : links) {
            if (!target.isEmpty()) SaveBytes(dir_.Path("shared/" + target), old);
            ASSERT_TRUE(QFile::link("shared/" + (target.isEmpty() ? link : target), dir_.Path(link)));
        }
    }
    void ExpectLinks(const QStringList& names) const {
        for (const QString& name : names) EXPECT_TRUE(QFileInfo(dir_.Path(name)).isSymLink()) << name.toStdString();
    }

    TempFolder dir_;
    ScriptedUi ui_;
    std::unique_ptr<TCS> cs_;
    ScopedValue<bool> overwrite_{FileOverWrite, true};
    ScopedValue<bool> pelma_{OutputTextForPELMA, true};
    ScopedValue<int32_t> tga_{TgaSize, 64};
};

// The OBJ (about 100 KB) fails on the file-size limit after its picture and library were written: the earlier
// picture, library and mesh stay byte for byte.
TEST_F(SaveSets, ObjFailingOnTheMeshKeepsAllEarlierFiles) {
    TxBmp.Clear(0xFF102030u);
    QString name = dir_.Path("m.obj");
    CSSaveToOBJ(*cs_, name, false);
    const auto before = Contents();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_GT(before.at("m.obj").size(), 40000);
    ASSERT_LT(before.at("m.png").size(), 20000);

    TxBmp.Clear(0xFF405060u);  // a picture and a mesh that differ from the earlier ones
    cs_->CP[3][3] = {0.5, 0.5, 0.5};
    {
        FileSizeLimit limit(20000);
        EXPECT_EQ(Failure([&] { CSSaveToOBJ(*cs_, name, true); }),
                  "Cannot write file \"" + dir_.Path("m.obj") + "\". File too large.");
    }
    EXPECT_EQ(Contents(), before);
}

// A save of 16 pieces whose region text cannot take its name (a folder holds it) puts back the pieces it had already
// replaced.
TEST_F(SaveSets, SculptMapPiecesFailingOnTheirTextKeepAllEarlierFiles) {
    ASSERT_TRUE(CSInit(*cs_, SCTYPE_CYLINDER, 129, 129));
    QString name = dir_.Path("big.tga");
    CPSaveToTGA(*cs_, name);
    ASSERT_TRUE(QFile::remove(dir_.Path("big.txt")));
    ASSERT_TRUE(QDir(dir_.Path("")).mkpath("big.txt/inside"));
    const auto before = Contents();
    ASSERT_EQ(before.size(), 17u);

    cs_->CP[5][5] = {0.5, 0.5, 0.5};
    cs_->CP[5][120] = {-0.5, 0.5, 0.5};
    EXPECT_THROW(CPSaveToTGA(*cs_, name), VortelError);
    EXPECT_EQ(Contents(), before);

    // Cut short on the first piece: nothing replaced either.
    {
        FileSizeLimit limit(4096);
        EXPECT_THROW(CPSaveToTGA(*cs_, name), VortelError);
    }
    EXPECT_EQ(Contents(), before);
}

// A save through symbolic links writes the files they lead to and leaves the links in place: a mesh linked to a shared
// file, a picture behind a link to a link, a library whose link leads to no file yet.
TEST_F(SaveSets, ObjSaveWritesThroughLinks) {
    TxBmp.Clear(0xFF102030u);
    QString plain = dir_.Path("plain/m.obj");
    ASSERT_TRUE(QDir(dir_.Path("")).mkpath("plain"));
    CSSaveToOBJ(*cs_, plain, false);  // the same save without links, to compare with

    LinkToShared({{"m.obj", "real.obj"}, {"m.png", "hop.png"}});
    ASSERT_TRUE(QFile::remove(dir_.Path("shared/hop.png")));
    ASSERT_TRUE(QFile::link("real.png", dir_.Path("shared/hop.png")));
    SaveBytes(dir_.Path("shared/real.png"), "old");
    ASSERT_TRUE(QFile::link("shared/new.mtl", dir_.Path("m.mtl")));
    QString name = dir_.Path("m.obj");
    CSSaveToOBJ(*cs_, name, false);
    EXPECT_EQ(name, dir_.Path("m.obj"));
    ExpectLinks({"m.obj", "m.png", "m.mtl", "shared/hop.png"});
    for (const auto& [shared, own] : {std::pair{"real.obj", "m.obj"}, {"real.png", "m.png"}, {"new.mtl", "m.mtl"}})
        EXPECT_EQ(ReadFileBytes(dir_.Path("shared/") + shared), ReadFileBytes(dir_.Path("plain/") + own)) << shared;
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    EXPECT_EQ(entries(dir_.Path("shared")), QStringList({"hop.png", "new.mtl", "real.obj", "real.png"}));
    EXPECT_EQ(entries(dir_.Path("")), QStringList({"m.mtl", "m.obj", "m.png", "plain", "shared"}));
}

// The pieces of a split sculpt map and their region text through links; a failing save puts back the files behind
// the links it had replaced.
TEST_F(SaveSets, SplitSculptMapWritesThroughLinks) {
    ASSERT_TRUE(CSInit(*cs_, SCTYPE_CYLINDER, 129, 129));
    LinkToShared({{"big-01.tga", "p1.tga"}, {"big-16.tga", "p16.tga"}, {"big.txt", "regions.txt"}});
    QString name = dir_.Path("big.tga");
    {
        FileSizeLimit limit(4096);  // no piece can be written in full
        EXPECT_EQ(Failure([&] { CPSaveToTGA(*cs_, name); }),
                  "Cannot write file \"" + dir_.Path("big-01.tga") + "\". File too large.");
    }
    for (const char* f : {"p1.tga", "p16.tga", "regions.txt"}) EXPECT_EQ(ReadFileBytes(dir_.Path("shared/") + f), "old");

    CPSaveToTGA(*cs_, name);
    ExpectLinks({"big-01.tga", "big-16.tga", "big.txt"});
    const QStringList regions = LoadLines(dir_.Path("shared/regions.txt"));
    ASSERT_EQ(regions.size(), 16);
    EXPECT_TRUE(regions.front().startsWith("big-01:"));
    Bitmap piece;
    EXPECT_EQ(BitmapFromFile(dir_.Path("shared/p16.tga"), piece), 0) << "a sculpt map written by the program";
    EXPECT_EQ(ReadFileBytes(dir_.Path("shared/p1.tga")), ReadFileBytes(dir_.Path("big-01.tga")));
    EXPECT_EQ(QDir(dir_.Path("")).entryList(QDir::Files | QDir::Hidden).size(), 17);
    EXPECT_EQ(QDir(dir_.Path("shared")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"p1.tga", "p16.tga", "regions.txt"}));
}

// A read-only file among the files of a save stops the whole save before anything is replaced, with the message a
// single-file save gives, also when a link leads to it: the OBJ's mesh or picture, a piece or the region text of a
// split sculpt map, a texture band, and an XML file on its own. A file no one may write is read-only to the superuser
// too, so this runs alike for every user.
TEST_F(SaveSets, AReadOnlyFileStopsTheWholeSave) {
    ASSERT_TRUE(CSInit(*cs_, SCTYPE_CYLINDER, 65, 33));  // a sculpt map in two pieces, a texture in two bands
    TxBmp.Clear(0xFF102030u);
    const auto obj = [&](const TempFolder& d) {
        QString name = d.Path("m.obj");
        CSSaveToOBJ(*cs_, name, true);
    };
    const auto map = [&](const TempFolder& d) {
        QString name = d.Path("big.tga");
        CPSaveToTGA(*cs_, name);
    };
    const struct {
        const char* readOnly;  // made read-only after a first save
        std::function<void(const TempFolder&)> save;
    } cases[] = {
        {"m.obj", obj},
        {"m.png", obj},
        {"big-02.tga", map},
        {"big.txt", map},
        {"t-02.png", [](const TempFolder& d) { DivTxSave(d.Path("t"), ".png", QString(), 64, 32); }},
        {"x.xml", [&](const TempFolder& d) { CSSaveToXML(*cs_, d.Path("x.xml")); }},
    };
    const TDbl3D point = cs_->CP[5][5];
    for (const auto& c : cases)
        for (const bool link : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.readOnly << (link ? " behind a link" : ""));
            TempFolder d;
            const QString name = d.Path(c.readOnly);
            c.save(d);
            if (link) {
                ASSERT_TRUE(QFile::rename(name, d.Path("kept")));
                ASSERT_TRUE(QFile::link("kept", name));
            }
            ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            const auto before = d.Contents();
            cs_->CP[5][5] = {0.5, 0.5, 0.5};
            TxBmp.Clear(0xFF405060u);
            EXPECT_EQ(Failure([&] { c.save(d); }),
                      "Cannot create file \"" + name + "\". It is read-only.");
            EXPECT_EQ(d.Contents(), before);
            EXPECT_EQ(QFile::permissions(name) & 0x7077, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            cs_->CP[5][5] = point;
            TxBmp.Clear(0xFF102030u);
        }
}

// In a shared folder (the sticky bit, mode 1777, as /tmp) another user's file among the files of a save, though anyone
// may write it, stops the whole save before its question and before anything is written, naming the file and why:
// the OBJ's picture, a piece of a split sculpt map (the save asked, failed on the rename, and left a hidden second name
// of that file which only its owner could remove). Needs the superuser, who alone can make files of other users,
// acting as nobody; the save's other files are nobody's.
TEST_F(SaveSets, AnotherUsersFileInASharedFolderStopsTheWholeSave) {
    if (geteuid() != 0) GTEST_SKIP() << "needs files of other users, which only the superuser can make";
    ASSERT_TRUE(CSInit(*cs_, SCTYPE_CYLINDER, 65, 33));  // a sculpt map in two pieces
    const struct {
        const char* theirs;
        const char* chosen;
        QStringList written;
        std::function<void(const TempFolder&)> save;
    } cases[] = {
        {"m.png", "m.obj", {"m.obj", "m.mtl", "m.png"},
         [&](const TempFolder& d) {
             QString name = d.Path("m.obj");
             CSSaveToOBJ(*cs_, name, true);
         }},
        {"big-02.tga", "big.tga", {"big-01.tga", "big-02.tga", "big.txt"},
         [&](const TempFolder& d) {
             QString name = d.Path("big.tga");
             CPSaveToTGA(*cs_, name);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theirs);
        TempFolder d;
        c.save(d);
        for (const QString& name : d.Files()) {
            const uid_t owner = name == c.theirs ? 1 : ActingAsNobody::kUser;  // 1: a user of the system's own
            ASSERT_EQ(::chown(QFile::encodeName(d.Path(name)).constData(), owner, owner), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(d.Path(name)).constData(), 0666), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(d.Path("")).constData(), 01777), 0);
        const auto before = d.Contents();
        QStringList names;
        for (const QString& name : c.written) names << d.Path(name);
        const QString refusal = "Cannot create file \"" + d.Path(c.theirs) +
                                "\". It belongs to another user, and its folder lets only the file's owner replace it.";
        {
            const ActingAsNobody user;
            if (!ActingAsNobody::Reaches(d.Path(""))) GTEST_SKIP() << "nobody cannot reach the temporary folder";
            EXPECT_EQ(Failure([&] { OverWriteFilesDlg(names, d.Path(c.chosen)); }), refusal);
            EXPECT_EQ(Failure([&] { c.save(d); }), refusal);
        }
        EXPECT_TRUE(ui_.Questions.isEmpty());
        EXPECT_EQ(d.Contents(), before);
    }
}

// A save into a folder that does not exist names the first file it could not create, as the user asked for it, and
// says so before anything is written; a link into such a folder names the folder it leads into.
TEST_F(SaveSets, ErrorsNameTheFilesAskedFor) {
    ASSERT_TRUE(CSInit(*cs_, SCTYPE_CYLINDER, 129, 129));
    const QString missing = dir_.Path("missing/");
    QString obj = missing + "x.obj", tga = missing + "big.tga";
    const QString reason = "\". Its folder does not exist.";
    EXPECT_EQ(Failure([&] { CSSaveToOBJ(*cs_, obj, true); }), "Cannot create file \"" + missing + "x.png" + reason);
    EXPECT_EQ(Failure([&] { CPSaveToTGA(*cs_, tga); }), "Cannot create file \"" + missing + "big-01.tga" + reason);
    TxBmp.SetSize(32, 64);
    EXPECT_EQ(Failure([&] { DivTxSave(missing + "t", ".png", QString(), 128, 128); }),
              "Cannot create file \"" + missing + "t-01.png" + reason);
    ASSERT_TRUE(QFile::link("missing/x.mtl", dir_.Path("x.mtl")));  // a link into that folder, by the link's name
    obj = dir_.Path("x.obj");
    EXPECT_EQ(Failure([&] { CSSaveToOBJ(*cs_, obj, true); }),
              "Cannot create file \"" + dir_.Path("x.mtl") + "\". It leads into the folder \"" + dir_.Path("missing") +
                  "\", which does not exist.");
    EXPECT_EQ(Contents().size(), 0u) << "nothing written, no temporary left";
}

}  // namespace
