#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/imaging_fixtures.h"
#include "platform/bitmap.h"
#include "platform/picture_data.h"

using namespace vortel;

namespace {

// A picture with detail in every row, so that a cut lands inside the pixel data of every kind.
QImage Detailed(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 ^ y, y * 5 + x, (x * y) & 0xFF));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, format == QByteArray("jpeg") ? 90 : -1));
    return bytes;
}

QByteArray Gif(int width, int height) {
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 128; ++i) colours.push_back(i * 0x020101u);
    std::vector<uint8_t> indices;
    for (int i = 0; i < width * height; ++i) indices.push_back(uint8_t((i * 31 + i / width) % 128));
    return GifOf(width, height, colours, indices);
}

QByteArray Cut(const QByteArray& bytes, double share) { return bytes.left(qsizetype(double(bytes.size()) * share)); }

}  // namespace

// A file whose own structure promises more data than it holds is told from a sound one, by kind; the checks read the
// structure only, so a sound file with bytes after its end still passes.
TEST(PictureData, FilesCutShortAreToldFromSoundOnes) {
    const QImage image = Detailed(96, 64);
    const QByteArray bmp = Encoded(image, "bmp"), jpeg = Encoded(image, "jpeg"), gif = Gif(96, 64);
    QByteArray rleBmp = bmp;  // a run-length header whose compressed size is past the end
    rleBmp[30] = 1;
    rleBmp[34] = char(0xFF);
    rleBmp[35] = char(0xFF);
    rleBmp[36] = char(0x7F);
    QByteArray jpegLongSegment = jpeg.left(4) + QByteArray::fromHex("7FFF") + jpeg.mid(6);  // the first segment's length
    const struct {
        const char* what;
        const char* format;
        QByteArray file;
        bool whole;
    } cases[] = {
        {"sound BMP", "bmp", bmp, true},
        {"BMP with bytes after its rows", "bmp", bmp + "tail", true},
        {"BMP cut to half", "bmp", Cut(bmp, 0.5), false},
        {"BMP less its last byte", "bmp", bmp.left(bmp.size() - 1), false},
        {"BMP of its headers only", "bmp", bmp.left(54), false},
        {"run-length BMP shorter than its header says", "bmp", rleBmp, false},
        {"sound JPEG", "jpeg", jpeg, true},
        {"JPEG with bytes after its end marker", "jpeg", jpeg + QByteArray(100, '\0'), true},
        {"JPEG cut to 90%", "jpeg", Cut(jpeg, 0.9), false},
        {"JPEG less its end marker", "jpeg", jpeg.left(jpeg.size() - 2), false},
        {"JPEG whose segment runs past the end", "jpeg", jpegLongSegment, false},
        {"JPEG without its start marker", "jpeg", jpeg.mid(2), false},
        {"sound GIF", "gif", gif, true},
        {"GIF less its trailer (the picture is whole)", "gif", gif.left(gif.size() - 1), true},
        {"GIF cut to 90%", "gif", Cut(gif, 0.9), false},
        {"GIF of its header only", "gif", gif.left(13), false},
        {"PNG cut short: its codec tells", "png", Cut(Encoded(image, "png"), 0.5), true},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureDataWhole(c.format, c.file), c.whole) << c.what;
}

// Through the platform's codecs a picture cut short, or one whose codec reports corrupt data, is not read and the
// picture given stays as it was; sound files of every kind are read. The JPEG codec's warning is caught for the read
// alone: afterwards messages reach the handler that was there before.
TEST(PictureData, DamagedPicturesAreNotReadByThePlatformCodecs) {
    QTemporaryDir dir;
    const QImage image = Detailed(256, 256);
    const QByteArray jpeg = Encoded(image, "jpeg");
    // Scan data taken out of the middle, the end marker kept: the structure is whole, the codec finds the damage.
    const QByteArray hollowJpeg = jpeg.left(jpeg.size() * 2 / 5) + QByteArray::fromHex("FFD9");
    ASSERT_TRUE(PictureDataWhole("jpeg", hollowJpeg));
    const struct {
        const char* name;
        QByteArray file;
        bool read;
    } cases[] = {
        {"sound.bmp", Encoded(image, "bmp"), true},   {"cut.bmp", Cut(Encoded(image, "bmp"), 0.5), false},
        {"sound.jpg", jpeg, true},                    {"cut.jpg", Cut(jpeg, 0.9), false},
        {"hollow.jpg", hollowJpeg, false},            {"sound.png", Encoded(image, "png"), true},
        {"cut.png", Cut(Encoded(image, "png"), 0.9), false}, {"sound.gif", Gif(64, 64), true},
        {"cut.gif", Cut(Gif(64, 64), 0.9), false},
    };
    static QStringList passedOn;
    passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { passedOn << text; });
    for (const auto& c : cases) {
        WriteFile(dir.filePath(c.name), c.file);
        Bitmap picture = MakePicture(1, 1, {0xFF010203u});
        EXPECT_EQ(picture.LoadWithPlatformCodec(dir.filePath(c.name)), c.read) << c.name;
        if (c.read) EXPECT_EQ(picture.Width(), c.name == QByteArray("sound.gif") ? 64 : 256) << c.name;
        else EXPECT_EQ(picture.Pixel(0, 0), 0xFF010203u) << c.name;
    }
    qWarning("after the reads");
    qInstallMessageHandler(before);
    EXPECT_TRUE(passedOn.contains("after the reads"));
    for (const QString& text : passedOn) EXPECT_FALSE(text.contains("JPEG")) << text.toStdString();
}

// Every reader bounds what a file makes it allocate as the platform's codecs do: sides up to 16384 pixels, and no
// more pixels than the codecs' allocation limit lets.
TEST(PictureData, PictureSizeFollowsTheCodecsAllocationLimit) {
    EXPECT_TRUE(PictureSizeAllowed(1, 1));
    EXPECT_TRUE(PictureSizeAllowed(16384, 1));
    EXPECT_FALSE(PictureSizeAllowed(16385, 1));
    EXPECT_FALSE(PictureSizeAllowed(0, 5));
    EXPECT_FALSE(PictureSizeAllowed(16384, 16384));  // 1 GB of pixels
    {
        const AllocationLimit limit(1);
        EXPECT_TRUE(PictureSizeAllowed(512, 512));  // exactly 1 MB
        EXPECT_FALSE(PictureSizeAllowed(512, 513));
    }
    const AllocationLimit none(0);  // the sides alone
    EXPECT_TRUE(PictureSizeAllowed(16384, 16384));
    EXPECT_FALSE(PictureSizeAllowed(16384, 16385));
}
