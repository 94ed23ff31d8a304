/*
 * Tests how the extended bitmap picks a codec from the lower-cased extension of a file name, and
 * what load and save do for each kind. TGA goes through the project's own codec, which writes a
 * footer carrying the author and follows hasAlpha. PSD and the platform kinds round-trip pixels.
 * Unknown kinds leave the picture unchanged and write no file. Read and write failures throw
 * VortelError, while a size refusal is reported either by PictureRefused or, for TGA, afterwards
 * by EmptyPictureRefusal.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "imaging/bitmapex.h"
#include "imaging/tga.h"
#include "imaging_fixtures.h"
#include "platform/errors.h"

using namespace vortel;

namespace {

// True when the bytes end with the footer signature that only the TGA codec writes; a platform
// writer would not add it, so it proves which codec saved the file.
bool IsOurTga(const QByteArray& file) { return file.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18)); }

}  // namespace

TEST(PictureFiles, FileExtChoosesByTheLowerCasedExtension) {
    const std::pair<const char*, TFMXFileKind> cases[] = {
        {"a.jpg", fkPlatform},   {"a.JPEG", fkPlatform}, {"a.png", fkPlatform},  {"dir/a.Bmp", fkPlatform},
        {"a.psd", fkPSD},        {"a.PSD", fkPSD},       {"a.tga", fkTGA},       {"a.TGA", fkTGA},
        {"a.Tga", fkTGA},        {"a.gif", fkOther},     {"a.tiff", fkOther},    {"a", fkOther},
        {"dir.tga/a", fkOther},  {"a.", fkOther},        {"a.b.tga", fkTGA},     {"a.tga.png", fkPlatform},
    };
    // Only the last dot of the final path component decides the kind: "dir.tga/a" has no
    // extension, "a.tga.png" is a platform file, and a trailing dot counts as no extension.
    for (const auto& [name, kind] : cases) EXPECT_EQ(FileExt(name), kind) << name;
}

TEST(PictureFiles, TgaInAnyCaseGoesThroughOurCodec) {
    QTemporaryDir dir;
    const Bitmap source = PatternPicture(5, 4);
    // Every spelling of the extension must reach the TGA codec, proven by the footer, and the
    // author and alpha must come back on load.
    for (const char* name : {"a.tga", "b.TGA", "c.Tga"}) {
        TFMXBitmapEx out(5, 4);
        out.Assign(source);
        out.Author = "Writer";
        out.SaveToFileEx(dir.filePath(name));
        EXPECT_TRUE(IsOurTga(FileBytes(dir.filePath(name)))) << name;

        TFMXBitmapEx in;
        in.LoadFromFileEx(dir.filePath(name));
        EXPECT_TRUE(SamePixels(in, source)) << name;
        EXPECT_EQ(in.Author, "Writer");
        EXPECT_TRUE(in.hasAlpha);
    }
}

TEST(PictureFiles, HasAlphaChoosesTheTgaKindAndNothingElse) {
    QTemporaryDir dir;
    TFMXBitmapEx picture(3, 2);
    picture.Assign(PatternPicture(3, 2));
    picture.SaveToFileEx(dir.filePath("alpha.tga"));
    // Clearing hasAlpha changes only later TGA saves; the PNG written next still holds alpha.
    picture.hasAlpha = false;
    picture.SaveToFileEx(dir.filePath("rle.tga"));
    picture.SaveToFileEx(dir.filePath("plain.png"));
    const QByteArray alpha = FileBytes(dir.filePath("alpha.tga"));
    const QByteArray rle = FileBytes(dir.filePath("rle.tga"));
    // In the TGA header, byte 2 is the image type and byte 16 the pixel depth: alpha gives an
    // uncompressed 32-bit file and no alpha gives a run-length 24-bit one.
    EXPECT_EQ(uint8_t(alpha[2]), 2);
    EXPECT_EQ(uint8_t(alpha[16]), 32);
    EXPECT_EQ(uint8_t(rle[2]), 10);
    EXPECT_EQ(uint8_t(rle[16]), 24);

    TFMXBitmapEx png;
    png.LoadFromFileEx(dir.filePath("plain.png"));
    EXPECT_TRUE(SamePixels(png, picture));  // the PNG keeps alpha whatever hasAlpha says
    // A load through the platform sets Author to the same fixed text every time, because the file
    // itself holds none.
    EXPECT_EQ(png.Author, "TESKA PROJECT");
    EXPECT_TRUE(png.hasAlpha);
}

TEST(PictureFiles, AuthorAfterLoads) {
    QTemporaryDir dir;
    // A TGA without a footer into a fresh picture: empty author.
    QByteArray noFooter = Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3});
    WriteFile(dir.filePath("old.tga"), noFooter);
    TFMXBitmapEx tga;
    tga.LoadFromFileEx(dir.filePath("old.tga"));
    EXPECT_EQ(tga.Author, "");
    EXPECT_EQ(tga.Pixel(0, 0), 0xFF030201u);

    // A TGA the reader does not take still passes its author back and keeps the pixels.
    TTGAParamsVals rec;
    rec.fAlphaUsed = true;
    rec.fTGA_Author = "Keeper";
    QByteArray file;
    // The writer makes a valid file with the author in its footer; changing the depth byte to 16
    // makes the reader refuse the pixels while still returning that author.
    WriteTGAStream(file, MakePicture(1, 1, {0xFF000000u}), rec);
    file[16] = 16;
    WriteFile(dir.filePath("sixteen.tga"), file);
    TFMXBitmapEx refused(2, 2);
    refused.Clear(0xFFABCDEFu);
    refused.LoadFromFileEx(dir.filePath("sixteen.tga"));
    EXPECT_EQ(refused.Author, "Keeper");
    // The refused load keeps the earlier 2 x 2 size and colour instead of clearing the picture.
    EXPECT_EQ(refused.Width(), 2);
    EXPECT_EQ(refused.Pixel(1, 1), 0xFFABCDEFu);
}

TEST(PictureFiles, PlatformKindsAndPsdReadAndWrite) {
    QTemporaryDir dir;
    TFMXBitmapEx source(4, 3);
    source.Clear(0xFF336699u);
    for (const char* name : {"a.bmp", "a.PSD", "a.JPG"}) {
        source.SaveToFileEx(dir.filePath(name));
        TFMXBitmapEx back;
        back.LoadFromFileEx(dir.filePath(name));
        ASSERT_EQ(back.Width(), 4) << name;
        const uint32_t p = back.Pixel(2, 1);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 0x33, 3) << name;
        EXPECT_NEAR(int((p >> 8) & 0xFF), 0x66, 3) << name;
        EXPECT_NEAR(int(p & 0xFF), 0x99, 3) << name;
        EXPECT_EQ(back.Author, "TESKA PROJECT");
    }
}

TEST(PictureFiles, UnknownKindsLoadAndSaveNothing) {
    QTemporaryDir dir;
    // Neither file is read: ".tiff" is an unknown kind, and a file with no extension is unknown
    // even though its bytes are a GIF, so the kind comes from the name alone.
    WriteFile(dir.filePath("p.tiff"), "II*\0");
    WriteFile(dir.filePath("noextension"), TwoPixelGif());
    TFMXBitmapEx picture(2, 1);
    picture.Clear(0xFF010203u);
    picture.LoadFromFileEx(dir.filePath("p.tiff"));
    picture.LoadFromFileEx(dir.filePath("noextension"));
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Pixel(1, 0), 0xFF010203u);
    // GIF loads through the platform but is not among the kinds that can be saved, so no file
    // appears.
    for (const char* name : {"out.tiff", "out", "out.gif"}) {
        picture.SaveToFileEx(dir.filePath(name));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name;
    }
}

// The platform reads GIF (a background picture may be one), in any case of its extension; it cannot write it.
TEST(PictureFiles, GifIsReadByThePlatform) {
    QTemporaryDir dir;
    for (const char* name : {"p.gif", "q.GIF"}) {
        WriteFile(dir.filePath(name), TwoPixelGif());
        TFMXBitmapEx picture;
        picture.LoadFromFileEx(dir.filePath(name));
        ASSERT_EQ(picture.Width(), 2) << name;
        ASSERT_EQ(picture.Height(), 1) << name;
        EXPECT_EQ(picture.Pixel(0, 0), 0xFFFF0000u) << name;
        EXPECT_EQ(picture.Pixel(1, 0), 0xFF0000FFu) << name;
    }
    // A bare GIF signature with no image data makes the platform load throw.
    WriteFile(dir.filePath("broken.gif"), "GIF89a");
    TFMXBitmapEx picture;
    EXPECT_THROW(picture.LoadFromFileEx(dir.filePath("broken.gif")), VortelError);
}

TEST(PictureFiles, UnreadableFilesRaiseErrors) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("broken.png"), "not a picture");
    TFMXBitmapEx picture(1, 1);
    picture.Clear(0xFF010203u);
    EXPECT_THROW(picture.LoadFromFileEx(dir.filePath("broken.png")), VortelError);
    EXPECT_THROW(picture.LoadFromFileEx(dir.filePath("missing.tga")), VortelError);
    EXPECT_THROW(picture.LoadFromFileEx(dir.filePath("missing.psd")), VortelError);
    // None of the failed loads changed the pixels.
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF010203u);
    EXPECT_THROW(picture.SaveToFileEx(dir.filePath("no/such/folder/x.tga")), VortelError);
    EXPECT_THROW(picture.SaveToFileEx(dir.filePath("no/such/folder/x.png")), VortelError);
}

// The platform load's error says why a sound picture is not read; a broken one is only named. A TGA file the reader
// refuses for its size is told by its header alike.
TEST(PictureFiles, ARefusalForSizeSaysSo) {
    QTemporaryDir dir;
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(0xFF102030u);
    ASSERT_TRUE(image.save(dir.filePath("large.png")));
    // 600 x 600 is more than the limit set below allows, for both the PNG and the TGA.
    TGASaveToFile(dir.filePath("large.tga"), Bitmap(600, 600), "", true);
    WriteFile(dir.filePath("broken.png"), "not a picture");
    const AllocationLimit limit(1);  // 512 x 512 pixels
    TFMXBitmapEx picture;
    try {
        picture.LoadFromFileEx(dir.filePath("large.png"));
        ADD_FAILURE() << "read";
    } catch (const PictureRefused& e) {
        EXPECT_EQ(e.Refusal().kind, PictureRefusal::TooLarge);
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Cannot read picture file \"" + dir.filePath("large.png") + "\". It is too large to read (600 x 600).");
    }
    try {
        picture.LoadFromFileEx(dir.filePath("broken.png"));
        ADD_FAILURE() << "read";
    } catch (const PictureRefused& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot read picture file \"" + dir.filePath("broken.png") + "\".");
    }
    // A TGA refused for its size does not throw; it leaves the picture empty, and
    // EmptyPictureRefusal then reads the reason and the size back from the file's header.
    picture.LoadFromFileEx(dir.filePath("large.tga"));
    EXPECT_TRUE(picture.IsEmpty());
    const PictureRefusal tga = EmptyPictureRefusal(dir.filePath("large.tga"));
    EXPECT_EQ(tga.kind, PictureRefusal::TooLarge);
    EXPECT_EQ(tga.size, QSize(600, 600));
    // A file that is not a picture, or that does not exist, gives NoPicture rather than TooLarge.
    EXPECT_EQ(EmptyPictureRefusal(dir.filePath("broken.png")).kind, PictureRefusal::NoPicture);
    EXPECT_EQ(EmptyPictureRefusal(dir.filePath("missing.tga")).kind, PictureRefusal::NoPicture);
}

TEST(PictureFiles, RotateTurnsTheLoadedPicture) {
    QTemporaryDir dir;
    TFMXBitmapEx source(3, 1);
    source.Assign(MakePicture(3, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u}));
    source.SaveToFileEx(dir.filePath("r.tga"));
    TFMXBitmapEx turned;
    // A 90 turn makes the 3 x 1 row into a 1 x 3 column with the first pixel at the top and the
    // last at the bottom.
    turned.LoadFromFileEx(dir.filePath("r.tga"), 90);
    ASSERT_EQ(turned.Width(), 1);
    ASSERT_EQ(turned.Height(), 3);
    EXPECT_EQ(turned.Pixel(0, 0), 0xFF000001u);
    EXPECT_EQ(turned.Pixel(0, 2), 0xFF000003u);
}
