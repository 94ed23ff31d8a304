// Saves that write several files replace all of them or none.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QDir>

#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "file_size_limit.h"
#include "fileio/fileio_fixture.h"
#include "fileio/obj_grid.h"
#include "fileio/sculpt_map.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

class SaveSets : public ::testing::Test {
protected:
    void SetUp() override {
        cs_ = std::make_unique<TCS>();
        ASSERT_TRUE(CSInit(*cs_, SCTYPE_SPHERE, 33, 33));
    }
    // Every file of the folder (hidden temporaries included) with its bytes.
    std::map<QString, QByteArray> Contents() const {
        std::map<QString, QByteArray> files;
        const QDir dir(dir_.Path(""));
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            files[name] = QFileInfo(dir.filePath(name)).isFile() ? ReadFileBytes(dir.filePath(name)) : "(folder)";
        return files;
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
        EXPECT_THROW(CSSaveToOBJ(*cs_, name, true), VortelError);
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

}  // namespace
