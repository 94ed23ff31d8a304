#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/imaging_fixtures.h"
#include "platform/bitmap.h"
#include "platform/picture_data.h"
#include "platform/textfile.h"
#include "support/guarded_fifo.h"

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

// A GIF whose logical screen is `width` x `height` and whose one frame is `frame` x `frame`.
QByteArray GifOnScreen(int width, int height, int frame) {
    QByteArray gif = Gif(frame, frame);
    gif[6] = char(width & 0xFF);
    gif[7] = char(width >> 8);
    gif[8] = char(height & 0xFF);
    gif[9] = char(height >> 8);
    return gif;
}

// A picture file that another program cuts short while it is read: once `after` bytes have been read from it, its
// length on the disk becomes `to`, before the next read.
class CutWhileRead : public QFile {
public:
    CutWhileRead(const QString& path, qint64 after, qint64 to) : QFile(path), path_(path), after_(after), to_(to) {}

protected:
    qint64 readData(char* data, qint64 most) override {
        if (!cut_ && read_ >= after_) {
            cut_ = true;
            EXPECT_TRUE(QFile::resize(path_, to_));
        }
        const qint64 got = QFile::readData(data, most);
        if (got > 0) read_ += got;
        return got;
    }

private:
    QString path_;
    qint64 after_, to_, read_ = 0;
    bool cut_ = false;
};

}  // namespace

// A file whose own structure promises more data than it holds is told from a sound one, by kind; the checks read the
// structure only, so a sound file with bytes after its end still passes.
TEST(PictureData, FilesCutShortAreToldFromSoundOnes) {
    const QImage image = Detailed(96, 64);
    const QByteArray bmp = Encoded(image, "bmp"), gif = Gif(96, 64);
    QByteArray rleBmp = bmp;  // a run-length header whose compressed size is past the end
    rleBmp[30] = 1;
    rleBmp[34] = char(0xFF);
    rleBmp[35] = char(0xFF);
    rleBmp[36] = char(0x7F);
    std::vector<uint32_t> colours(128, 0x808080u);
    const QByteArray shortFrame = GifOf(96, 64, colours, std::vector<uint8_t>(96 * 63, 1));  // a row less of data
    const struct {
        const char* what;
        PictureFormat format;
        QByteArray file;
        bool whole;
    } cases[] = {
        {"sound BMP", PictureFormat::Bmp, bmp, true},
        {"BMP with bytes after its rows", PictureFormat::Bmp, bmp + "tail", true},
        {"BMP cut to half", PictureFormat::Bmp, Cut(bmp, 0.5), false},
        {"BMP less its last byte", PictureFormat::Bmp, bmp.left(bmp.size() - 1), false},
        {"BMP of its headers only", PictureFormat::Bmp, bmp.left(54), false},
        {"run-length BMP shorter than its header says", PictureFormat::Bmp, rleBmp, false},
        {"sound run-length BMP", PictureFormat::Bmp, RleBmp(16, 16), true},
        {"sound run-length BMP, no size in its header", PictureFormat::Bmp, RleBmp(16, 16, 16, true, false), true},
        {"run-length BMP ending with its last row's end of line", PictureFormat::Bmp, RleBmp(16, 16, 16, false, false), true},
        {"run-length BMP cut after 10 rows, no size in its header", PictureFormat::Bmp, RleBmp(16, 16, 10, false, false), false},
        {"run-length BMP cut inside its last row", PictureFormat::Bmp, RleBmp(16, 16, 16, false, false).chopped(3), false},
        {"sound GIF", PictureFormat::Gif, gif, true},
        {"GIF less its trailer (the picture is whole)", PictureFormat::Gif, gif.left(gif.size() - 1), true},
        {"GIF cut to 90%", PictureFormat::Gif, Cut(gif, 0.9), false},
        {"GIF of its header only", PictureFormat::Gif, gif.left(13), false},
        {"GIF whose frame is larger than its data", PictureFormat::Gif, shortFrame, false},
        {"PNG cut short: its codec tells", PictureFormat::Png, Cut(Encoded(image, "png"), 0.5), true},
        {"JPEG cut short: its codec tells", PictureFormat::Jpeg, Cut(Encoded(image, "jpeg"), 0.5), true},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureDataWhole(c.format, c.file), c.whole) << c.what;
}

// Through the platform's codecs a picture cut short, or one whose codec reports corrupt data, is not read and the
// picture given stays as it was; sound files of every kind are read. Nothing the JPEG decoder finds reaches the log.
TEST(PictureData, DamagedPicturesAreNotReadByThePlatformCodecs) {
    QTemporaryDir dir;
    const QImage image = Detailed(256, 256);
    const QByteArray jpeg = Encoded(image, "jpeg");
    std::vector<uint32_t> colours(128, 0x808080u);
    const struct {
        const char* name;
        QByteArray file;
        int width;  // 0: not read
    } cases[] = {
        {"sound.bmp", Encoded(image, "bmp"), 256},
        {"cut.bmp", Cut(Encoded(image, "bmp"), 0.5), 0},
        {"sound-rle.bmp", RleBmp(16, 16, 16, true, false), 16},
        {"cut-rle.bmp", RleBmp(16, 16, 10, false, false), 0},
        {"sound.jpg", jpeg, 256},
        {"cut.jpg", Cut(jpeg, 0.9), 0},
        {"sound.png", Encoded(image, "png"), 256},
        {"cut.png", Cut(Encoded(image, "png"), 0.9), 0},
        {"sound.gif", Gif(64, 64), 64},
        {"cut.gif", Cut(Gif(64, 64), 0.9), 0},
        {"short-frame.gif", GifOf(64, 64, colours, std::vector<uint8_t>(64 * 40, 1)), 0},
    };
    static QStringList passedOn;
    passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { passedOn << text; });
    for (const auto& c : cases) {
        WriteFile(dir.filePath(c.name), c.file);
        Bitmap picture = MakePicture(1, 1, {0xFF010203u});
        EXPECT_EQ(picture.LoadWithPlatformCodec(dir.filePath(c.name)), c.width > 0) << c.name;
        if (c.width > 0) EXPECT_EQ(picture.Width(), c.width) << c.name;
        else EXPECT_EQ(picture.Pixel(0, 0), 0xFF010203u) << c.name;
    }
    qWarning("after the reads");
    qInstallMessageHandler(before);
    EXPECT_TRUE(passedOn.contains("after the reads"));
    for (const QString& text : passedOn) EXPECT_FALSE(text.contains("JPEG")) << text.toStdString();
    // The run-length picture's rows, bottom row first.
    Bitmap rle;
    ASSERT_TRUE(rle.LoadWithPlatformCodec(dir.filePath("sound-rle.bmp")));
    EXPECT_EQ(rle.Pixel(3, 15), 0xFF000000u);
    EXPECT_EQ(rle.Pixel(3, 0), 0xFFF0F0F0u);
    // An end-of-bitmap code may end the picture early, as the format allows: the pixels it leaves are empty.
    WriteFile(dir.filePath("early-end-rle.bmp"), RleBmp(16, 16, 10, true, false));
    ASSERT_TRUE(rle.LoadWithPlatformCodec(dir.filePath("early-end-rle.bmp")));
    EXPECT_EQ(rle.Pixel(3, 6), 0xFF909090u);  // the tenth row from the bottom
    EXPECT_EQ(rle.Pixel(3, 5), 0xFF000000u);
}

// A picture file cut short by another program while it is read (an editor saving over it in place, a file on a share
// being replaced) holds no picture, whatever its format, and the picture given stays as it was; also when only its
// last byte is lost (the trailer of a GIF, which its structure does not need). One cut after its bytes were all taken
// is read as they were.
TEST(PictureData, AFileCutShortWhileItIsReadHoldsNoPicture) {
    QTemporaryDir dir;
    const QImage image = Detailed(512, 512);
    const struct {
        const char* name;
        QByteArray file;
    } files[] = {
        {"p.png", Encoded(image, "png")},
        {"p.bmp", Encoded(image, "bmp")},
        {"p.jpg", Encoded(image, "jpeg")},
        {"p.gif", Gif(512, 512)},
    };
    for (const auto& f : files) {
        // More than the first read takes with the file's first bytes (Qt's 16 KB buffer), so that the cut comes after.
        ASSERT_GT(f.file.size(), 64 << 10) << f.name;
        const QString path = dir.filePath(f.name);
        WriteFile(path, f.file);
        Bitmap sound;
        ASSERT_TRUE(sound.LoadWithPlatformCodec(path)) << f.name;
        const qint64 size = f.file.size();
        const struct {
            qint64 after, to;
            bool read;
        } cuts[] = {{1, size / 2, false}, {1, size - 1, false}, {size, size / 2, true}};
        for (const auto& c : cuts) {
            WriteFile(path, f.file);
            CutWhileRead file(path, c.after, c.to);
            OpenForReading(file);
            Bitmap picture = MakePicture(1, 1, {0xFF010203u});
            PictureRefusal refusal{PictureRefusal::TooLong, QSize()};
            EXPECT_EQ(picture.LoadWithPlatformCodec(file, &refusal), c.read) << f.name << " cut to " << c.to;
            if (c.read) {
                EXPECT_TRUE(SamePixels(picture, sound)) << f.name;
            } else {
                EXPECT_EQ(refusal.kind, PictureRefusal::NoPicture) << f.name << " cut to " << c.to;
                EXPECT_EQ(picture.Pixel(0, 0), 0xFF010203u) << f.name;
            }
        }
    }
}

// A picture file is read whole only up to what the file of the largest picture the readers take can hold: a larger
// one is refused as too large by its size, before anything past its header is read (here a sparse file, which is
// never read). A PNG's size is told from its header chunk also behind other chunks.
TEST(PictureData, PictureFilesBeyondTheirByteBoundAreRefusedUnread) {
    QTemporaryDir dir;
    const QByteArray png = Encoded(Detailed(8, 4), "png");
    const QString path = dir.filePath("large.png");
    const AllocationLimit limit(1);  // 512 x 512 pixels
    EXPECT_EQ(MaxPictureFileBytes(), 8 * 512 * 512 + (int64_t(64) << 20));
    WriteFile(path, png);
    ASSERT_TRUE(QFile::resize(path, MaxPictureFileBytes()));  // sparse: bytes after the end of the PNG
    Bitmap picture;
    EXPECT_TRUE(picture.LoadWithPlatformCodec(path));
    ASSERT_TRUE(QFile::resize(path, MaxPictureFileBytes() + 1));
    PictureRefusal refusal;
    EXPECT_FALSE(picture.LoadWithPlatformCodec(path, &refusal));
    EXPECT_EQ(refusal.kind, PictureRefusal::TooLarge);
    EXPECT_EQ(RefusalWords(refusal), "is too large to read");  // the file, not its 8 x 4 picture
    EXPECT_EQ(PlatformPictureSize(path), QSize(8, 4));
    QByteArray unknowns;
    for (int k = 0; k < 1000; ++k) unknowns += PngChunk("quIt");
    const QString behind = dir.filePath("behind.png");
    WriteFile(behind, png.left(8) + unknowns + png.mid(8));
    EXPECT_EQ(PlatformPictureSize(behind), QSize(8, 4));
}

// The platform reads the four formats it names, recognised by their content: a file of any other format holds no
// picture, also when its name is that of one of the four (an XBM or ICO named .png, a PPM named .jpg); a file of one
// of them is read as what it holds, whatever its platform name says (as a viewer would open it).
TEST(PictureData, OnlyTheNamedFormatsAreReadByTheirContent) {
    QTemporaryDir dir;
    const QImage image = Detailed(8, 4);
    QByteArray ico("\0\0\1\0\1\0" "\x08\x04\0\0\1\0\x20\0", 14);  // one entry of 8 x 4, a PNG at offset 22
    const QByteArray icoPng = Encoded(image, "png");
    Le32(ico, uint32_t(icoPng.size()));
    Le32(ico, 22);
    ico += icoPng;
    const struct {
        const char* name;
        QByteArray file;
        PictureFormat format;
    } cases[] = {
        {"xbm.png", "#define p_width 8\n#define p_height 4\nstatic char p_bits[] = {0x01, 0x02, 0x04, 0x08};\n",
         PictureFormat::None},
        {"ico.png", ico, PictureFormat::None},
        {"ppm.jpg", QByteArray("P6\n8 4\n255\n") + QByteArray(8 * 4 * 3, '\x7F'), PictureFormat::None},
        {"cut-pgm.bmp", "P2\n8 4\n255\n1 2 3 4", PictureFormat::None},
        {"empty.png", "", PictureFormat::None},
        {"bmp.png", Encoded(image, "bmp"), PictureFormat::Bmp},
        {"jpeg.png", Encoded(image, "jpeg"), PictureFormat::Jpeg},
        {"png.gif", Encoded(image, "png"), PictureFormat::Png},
        {"gif.jpg", Gif(8, 4), PictureFormat::Gif},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureFormatOf(c.file.left(kPictureSignatureLength)), c.format) << c.name;
        WriteFile(dir.filePath(c.name), c.file);
        Bitmap picture;
        const bool named = c.format != PictureFormat::None;
        EXPECT_EQ(picture.LoadWithPlatformCodec(dir.filePath(c.name)), named) << c.name;
        EXPECT_EQ(picture.Width(), named ? 8 : 0) << c.name;
        EXPECT_EQ(PlatformPictureSize(dir.filePath(c.name)), named ? QSize(8, 4) : QSize()) << c.name;
    }
}

// A picture is read only from a regular file: a named pipe of a picture's name is refused before anything is read (a
// reader that waited for its writer would hold the program until something wrote to it, and would here read the PNG
// the pipe gives), and so are a folder and a device.
TEST(PictureData, OnlyARegularFileIsReadAsAPicture) {
    QTemporaryDir dir;
    const GuardedFifo fifo(dir.filePath("pipe.png"), Encoded(Detailed(8, 4), "png"));
    ASSERT_TRUE(fifo.Made());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    for (const QString& name : {dir.filePath("pipe.png"), dir.filePath("folder.png"), QStringLiteral("/dev/zero")}) {
        // The size first: a reader that waits for the pipe's writer is then sure to read the whole PNG.
        EXPECT_EQ(PlatformPictureSize(name), QSize()) << name.toStdString();
        Bitmap picture;
        EXPECT_FALSE(picture.LoadWithPlatformCodec(name)) << name.toStdString();
    }
}

// A GIF's picture is its logical screen, of which a frame may cover a small part: its size is the screen's, told
// before anything is decoded; a screen too large is refused without decoding.
TEST(PictureData, GifSizeIsItsLogicalScreen) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("wide.gif"), GifOnScreen(8192, 4096, 64));
    EXPECT_EQ(PlatformPictureSize(dir.filePath("wide.gif")), QSize(8192, 4096));
    WriteFile(dir.filePath("small.gif"), GifOnScreen(64, 64, 64));
    EXPECT_EQ(PlatformPictureSize(dir.filePath("small.gif")), QSize(64, 64));
    const AllocationLimit limit(1);
    WriteFile(dir.filePath("large.gif"), GifOnScreen(1024, 1024, 8));
    Bitmap picture;
    EXPECT_FALSE(picture.LoadWithPlatformCodec(dir.filePath("large.gif")));
    WriteFile(dir.filePath("fits.gif"), GifOnScreen(512, 512, 8));
    ASSERT_TRUE(picture.LoadWithPlatformCodec(dir.filePath("fits.gif")));
    EXPECT_EQ(picture.Width(), 512);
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

// A BMP whose header gives a negative height stores its rows from the top: it is read at the height's absolute value,
// with the pixels of the same picture stored from the bottom, at every depth; its size is told from the header alike.
TEST(PictureData, TopDownBmpsAreReadAsTheSamePictureStoredBottomUp) {
    QTemporaryDir dir;
    for (const int bits : {8, 24, 32}) {
        const QString topDown = dir.filePath(QStringLiteral("top-%1.bmp").arg(bits));
        const QString bottomUp = dir.filePath(QStringLiteral("bottom-%1.bmp").arg(bits));
        WriteFile(topDown, PlainBmp(13, 7, bits, true));
        WriteFile(bottomUp, PlainBmp(13, 7, bits, false));
        EXPECT_EQ(PlatformPictureSize(topDown), QSize(13, 7)) << bits;
        Bitmap fromTop, fromBottom;
        ASSERT_TRUE(fromTop.LoadWithPlatformCodec(topDown)) << bits;
        ASSERT_TRUE(fromBottom.LoadWithPlatformCodec(bottomUp)) << bits;
        EXPECT_TRUE(SamePixels(fromTop, fromBottom)) << bits;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(fromTop.Pixel(x, y), PlainBmpColour(x, y, bits)) << bits << " " << x << "," << y;
        // Cut short, it holds no picture, as a bottom-up one.
        WriteFile(topDown, PlainBmp(13, 7, bits, true).chopped(5));
        EXPECT_FALSE(fromTop.LoadWithPlatformCodec(topDown)) << bits;
    }
}

// A PNG's chunks cost its codec time however small they are: up to kMaxPngChunks and two a row, counted from the
// signature (chunks before the header too) to the end of the image data, are read (any split of the image data an
// encoder writes, ancillary chunks); beyond them the file is refused as one that would take too long to read, before
// it is decoded. Chunks after the image data are never read, so they are not counted. A file whose chunks run past its
// end, or that ends before its IEND chunk, is cut short: it holds no picture, however many chunks it has.
TEST(PictureData, PngsOfEndlessChunksAreRefused) {
    QImage deep(64, 64, QImage::Format_RGBA64);  // 16 bits a sample
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) deep.setPixelColor(x, y, QColor::fromRgba64(x * 1000, y * 1000, 777, 65535));
    const QByteArray png = Encoded(deep, "png");
    int counted = 0;  // every chunk before IEND, which follows the image data at once
    for (qsizetype pos = 8; png.mid(pos + 4, 4) != "IEND"; ++counted)
        pos += 12 + (qsizetype(uint8_t(png[pos + 2])) << 8 | uint8_t(png[pos + 3]));
    const int64_t bound = kMaxPngChunks + 2 * 64;
    const QByteArray empty = PngChunk("IDAT"), text = PngChunk("tEXt", QByteArray("Comment\0a", 9));
    QByteArray texts;
    for (int k = 0; k < int(bound); ++k) texts += text;
    const QByteArray header = png.left(8 + 25), rest = png.mid(8 + 25);
    const QByteArray unknown = PngChunk("quIt");
    QByteArray unknowns;
    for (int k = 0; k < int(bound); ++k) unknowns += unknown;
    const QByteArray tooMany = PngWithChunksAtTheEnd(png, empty, int(bound) - counted + 1);
    const struct {
        const char* what;
        QByteArray file;
        PngChunks chunks;
        PictureRefusal::Kind refused;  // NoPicture when read
        bool read;
    } cases[] = {
        {"sound, 16 bits a sample", png, PngChunks::Whole, PictureRefusal::NoPicture, true},
        {"its image data in chunks of one byte", PngWithIdatsOf(png, 1), PngChunks::Whole, PictureRefusal::NoPicture, true},
        {"500 text chunks", header + texts.left(text.size() * 500) + rest, PngChunks::Whole, PictureRefusal::NoPicture,
         true},
        {"as many chunks as the bound lets", PngWithChunksAtTheEnd(png, empty, int(bound) - counted), PngChunks::Whole,
         PictureRefusal::NoPicture, true},
        {"one empty chunk more", tooMany, PngChunks::TooMany, PictureRefusal::TooLong, false},
        {"text chunks past the bound before the image data", header + texts + rest, PngChunks::TooMany,
         PictureRefusal::TooLong, false},
        {"chunks past the bound before the header", png.left(8) + unknowns + png.mid(8), PngChunks::TooMany,
         PictureRefusal::TooLong, false},
        {"text chunks past the bound after the image data, never read", PngWithChunksAtTheEnd(png, text, int(bound)),
         PngChunks::Whole, PictureRefusal::NoPicture, true},
        {"bytes after its end", png + QByteArray(12 * (kMaxPngChunks + 200), '\0'), PngChunks::Whole,
         PictureRefusal::NoPicture, true},
        {"cut short in its header", png.left(40), PngChunks::Damaged, PictureRefusal::NoPicture, false},
        {"cut short before IEND", png.chopped(12), PngChunks::Damaged, PictureRefusal::NoPicture, false},
        {"too many chunks, cut short", tooMany.chopped(12), PngChunks::Damaged, PictureRefusal::NoPicture, false},
        {"too many chunks, one of them past the end of the file", header + texts + rest.left(20), PngChunks::Damaged,
         PictureRefusal::NoPicture, false},
    };
    QTemporaryDir dir;
    WriteFile(dir.filePath("sound.png"), png);
    Bitmap sound;
    ASSERT_TRUE(sound.LoadWithPlatformCodec(dir.filePath("sound.png")));
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPngChunks(c.file), c.chunks) << c.what;
        WriteFile(dir.filePath("p.png"), c.file);
        Bitmap picture;
        PictureRefusal refusal;
        EXPECT_EQ(picture.LoadWithPlatformCodec(dir.filePath("p.png"), &refusal), c.read) << c.what;
        if (c.read) EXPECT_TRUE(SamePixels(picture, sound)) << c.what;
        else EXPECT_EQ(refusal.kind, c.refused) << c.what;
    }
}

// The platform load says why it gives no picture: a sound picture larger than the readers take is too large (its size
// told), one past the bounds of its decoding's cost takes too long, anything else holds no picture.
TEST(PictureData, TheLoadSaysWhyItGivesNoPicture) {
    QTemporaryDir dir;
    const QImage image = Detailed(600, 600);
    WriteFile(dir.filePath("large.png"), Encoded(image, "png"));
    WriteFile(dir.filePath("large.bmp"), Encoded(image, "bmp"));
    WriteFile(dir.filePath("large.jpg"), Encoded(image, "jpeg"));
    WriteFile(dir.filePath("large.gif"), GifOnScreen(600, 600, 8));
    WriteFile(dir.filePath("cut.png"), Cut(Encoded(Detailed(64, 64), "png"), 0.5));
    const AllocationLimit limit(1);  // 512 x 512 pixels
    for (const char* name : {"large.png", "large.bmp", "large.jpg", "large.gif", "cut.png", "missing.png"}) {
        Bitmap picture;
        PictureRefusal refusal;
        EXPECT_FALSE(picture.LoadWithPlatformCodec(dir.filePath(name), &refusal)) << name;
        const bool large = QByteArray(name).startsWith("large");
        EXPECT_EQ(refusal.kind, large ? PictureRefusal::TooLarge : PictureRefusal::NoPicture) << name;
        if (large) {
            EXPECT_EQ(RefusalWords(refusal), "is too large to read (600 x 600)") << name;
        }
    }
    EXPECT_EQ(RefusalWords({}), "holds no picture that can be read");
    EXPECT_EQ(RefusalWords({PictureRefusal::TooLong, QSize(8, 8)}), "would take too long to read");
}
