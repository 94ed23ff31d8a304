#include <atomic>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/imaging_fixtures.h"
#include "platform/bitmap.h"
#include "platform/jpeg_codec.h"
#include "support/allowance_percent.h"
#include "support/jpeg_files.h"

using namespace vortel;
using vortel::test::AllowancePercent;
using vortel::test::EncodeJpeg;
using vortel::test::JpegRecipe;

namespace {

QImage Decoded(const QByteArray& jpeg, PictureRefusal* refusal = nullptr) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return ReadJpeg(buffer, refusal);
}

// Why the decoder refuses a file (NoPicture also when it reads it).
PictureRefusal::Kind RefusedAs(const QByteArray& jpeg) {
    PictureRefusal refusal;
    return Decoded(jpeg, &refusal).isNull() ? refusal.kind : PictureRefusal::NoPicture;
}

// What Qt's own JPEG plugin makes of the file, in the picture format.
QImage DecodedByQt(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

JpegRecipe Recipe(J_COLOR_SPACE samples, J_COLOR_SPACE stored) {
    JpegRecipe recipe;
    recipe.width = 37;  // rows and columns that end inside a block and a subsampled pair
    recipe.height = 23;
    recipe.samples = samples;
    recipe.stored = stored;
    return recipe;
}

// Scan data taken out of the middle, the end marker kept: the structure is whole, only the decoder finds the damage.
QByteArray Hollow(const QByteArray& jpeg) { return jpeg.left(jpeg.size() * 2 / 5) + QByteArray::fromHex("FFD9"); }

// Whether the platform load reads the file, under a name of its kind.
bool PlatformReads(const QByteArray& file, Bitmap* into = nullptr) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("p.jpg"), file);
    Bitmap picture;
    const bool read = picture.LoadWithPlatformCodec(dir.filePath("p.jpg"));
    if (into != nullptr) *into = picture;
    return read;
}

}  // namespace

// Sound files of every colour kind give the pixels, the resolution and the colour space that Qt's plugin gave when it
// read them: CMYK as Adobe's inverted CMYK with or without Adobe's marker, YCCK alike.
TEST(JpegCodec, SoundFilesGiveWhatQtsPluginGave) {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no JPEG plugin of Qt to compare with";
    std::vector<std::pair<const char*, JpegRecipe>> cases = {
        {"grey", Recipe(JCS_GRAYSCALE, JCS_GRAYSCALE)},
        {"YCbCr 4:2:0", Recipe(JCS_RGB, JCS_YCbCr)},
        {"RGB", Recipe(JCS_RGB, JCS_RGB)},
        {"CMYK", Recipe(JCS_CMYK, JCS_CMYK)},
        {"YCCK", Recipe(JCS_CMYK, JCS_YCCK)},
    };
    cases.push_back({"CMYK without Adobe's marker", Recipe(JCS_CMYK, JCS_CMYK)});
    cases.back().second.adobeMarker = false;
    cases.push_back({"YCbCr progressive", Recipe(JCS_RGB, JCS_YCbCr)});
    cases.back().second.progressive = true;
    cases.push_back({"CMYK progressive", Recipe(JCS_CMYK, JCS_CMYK)});
    cases.back().second.progressive = true;
    cases.push_back({"YCbCr arithmetic", Recipe(JCS_RGB, JCS_YCbCr)});
    cases.back().second.arithmetic = true;
    cases.push_back({"300 x 150 dots an inch", Recipe(JCS_RGB, JCS_YCbCr)});
    cases.back().second.densityUnit = 1;
    cases.back().second.xDensity = 300;
    cases.back().second.yDensity = 150;
    cases.push_back({"118 x 100 dots a centimetre", Recipe(JCS_GRAYSCALE, JCS_GRAYSCALE)});
    cases.back().second.densityUnit = 2;
    cases.back().second.xDensity = 118;
    cases.back().second.yDensity = 100;
    cases.push_back({"a JFIF revision 2.01 (the data whole)", Recipe(JCS_RGB, JCS_YCbCr)});
    cases.back().second.jfifMajor = 2;
    cases.push_back({"an Adobe RGB profile", Recipe(JCS_RGB, JCS_YCbCr)});
    cases.back().second.icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    for (const auto& [what, recipe] : cases) {
        const QByteArray jpeg = EncodeJpeg(recipe);
        const QImage ours = Decoded(jpeg), qt = DecodedByQt(jpeg);
        ASSERT_FALSE(ours.isNull()) << what;
        ASSERT_FALSE(qt.isNull()) << what;
        EXPECT_EQ(ours.format(), QImage::Format_RGBA8888) << what;
        EXPECT_EQ(ours, qt) << what;  // size and every pixel
        EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX()) << what;
        EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY()) << what;
        EXPECT_EQ(ours.colorSpace(), qt.colorSpace()) << what;
    }
    // The cases above carry what they are about.
    EXPECT_TRUE(Decoded(EncodeJpeg(cases.back().second)).colorSpace().isValid());
    JpegRecipe dpi = Recipe(JCS_RGB, JCS_YCbCr);
    dpi.densityUnit = 1;
    dpi.xDensity = 300;
    EXPECT_EQ(Decoded(EncodeJpeg(dpi)).dotsPerMeterX(), 11811);
    // The size from the header alone.
    QBuffer buffer;
    buffer.setData(EncodeJpeg(Recipe(JCS_RGB, JCS_YCbCr)));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(JpegPictureSize(buffer), QSize(37, 23));
}

// Damage is told by the decoder's own warnings from the header on, also after a harmless warning of the header (an
// unknown JFIF revision) that Qt's plugin printed in place of the damage; a sound file with such a header, or with
// bytes after its end marker, is read.
TEST(JpegCodec, DamageFromTheHeaderOnIsRefused) {
    JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    const QByteArray jpeg = EncodeJpeg(recipe);
    recipe.jfifMajor = 2;
    const QByteArray revision2 = EncodeJpeg(recipe);
    const qsizetype scan = jpeg.indexOf(QByteArray::fromHex("FFDA"));
    QByteArray extraneous = jpeg;  // bytes that belong to no segment, before the scan
    extraneous.insert(scan, "junk");
    const struct {
        const char* what;
        QByteArray file;
        bool read;
    } cases[] = {
        {"sound", jpeg, true},
        {"sound, JFIF revision 2.01", revision2, true},
        {"bytes after the end marker", jpeg + QByteArray(100, '\0'), true},
        {"JFIF revision 2.01, scan data taken out", Hollow(revision2), false},
        {"JFIF revision 2.01, cut short", revision2.left(revision2.size() * 9 / 10), false},
        {"scan data taken out", Hollow(jpeg), false},
        {"cut to 90%", jpeg.left(jpeg.size() * 9 / 10), false},
        {"less its end marker", jpeg.left(jpeg.size() - 2), false},
        {"its first segment running past the end", jpeg.left(4) + QByteArray::fromHex("7FFF") + jpeg.mid(6), false},
        {"bytes between segments", extraneous, false},
        {"the header alone", jpeg.left(scan), false},
    };
    for (const auto& c : cases) {
        Bitmap picture;
        EXPECT_EQ(PlatformReads(c.file, &picture), c.read) << c.what;
        EXPECT_EQ(picture.Width(), c.read ? 64 : 0) << c.what;
    }
}

// The user's logging rules leave the check alone: the decoder's warnings are read, not the log.
TEST(JpegCodec, LoggingRulesDoNotSwitchTheCheckOff) {
    JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    const QByteArray hollow = Hollow(EncodeJpeg(recipe));
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    const bool read = PlatformReads(hollow);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(read);
}

// Reads on two threads at once, each of files that draw warnings, give each its own answer.
TEST(JpegCodec, ReadsOnTwoThreadsAtOnce) {
    JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    recipe.jfifMajor = 2;
    const QByteArray sound = EncodeJpeg(recipe), hollow = Hollow(sound);
    QTemporaryDir dir;
    WriteFile(dir.filePath("sound.jpg"), sound);
    WriteFile(dir.filePath("hollow.jpg"), hollow);
    std::atomic<int> wrong{0};
    const auto reads = [&] {
        for (int k = 0; k < 20; ++k) {
            Bitmap a, b;
            if (!a.LoadWithPlatformCodec(dir.filePath("sound.jpg")) || a.Width() != 64) ++wrong;
            if (b.LoadWithPlatformCodec(dir.filePath("hollow.jpg"))) ++wrong;
        }
    };
    std::thread one(reads), two(reads);
    one.join();
    two.join();
    EXPECT_EQ(wrong, 0);
}

// A progressive picture of more scans than any encoder writes is refused before its scans cost time; one of as many
// as the bound lets is read. Each scan here is valid: a band or a bit of a band not sent before.
TEST(JpegCodec, TooManyScansAreRefused) {
    JpegRecipe recipe;
    recipe.samples = recipe.stored = JCS_GRAYSCALE;
    recipe.scans = kMaxJpegScans;
    Bitmap picture;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe), &picture));
    EXPECT_EQ(picture.Width(), 16);
    recipe.scans = kMaxJpegScans + 1;
    EXPECT_EQ(RefusedAs(EncodeJpeg(recipe)), PictureRefusal::TooLong);
    EXPECT_FALSE(PlatformReads(EncodeJpeg(recipe)));
    recipe.scans = 704;  // every scan a grey picture can have
    EXPECT_FALSE(PlatformReads(EncodeJpeg(recipe)));
    // A scan sent again is damage (a bogus progression), refused at once.
    recipe.scans = 20;
    const QByteArray jpeg = EncodeJpeg(recipe);
    const qsizetype end = jpeg.lastIndexOf(QByteArray::fromHex("FFD9"));
    const qsizetype last = jpeg.lastIndexOf(QByteArray::fromHex("FFDA"), end);
    EXPECT_TRUE(PlatformReads(jpeg));
    EXPECT_FALSE(PlatformReads(jpeg.left(end) + jpeg.mid(last, end - last) + jpeg.mid(end)));
}

// Scans that together pass over the picture's blocks more often than the bound lets are refused, whatever their count;
// so is an arithmetic-coded picture of more data than its decoder reads within the time.
TEST(JpegCodec, ScansThatTakeTooLongAreRefused) {
    JpegRecipe recipe;
    recipe.width = recipe.height = 2048;  // 65536 blocks a scan
    recipe.samples = recipe.stored = JCS_GRAYSCALE;
    recipe.sample = [](int, int, int) { return uint8_t(0x80); };
    recipe.scans = int(kMaxJpegScanBlocks / 65536) + 1;  // 385 scans, fewer than the count lets (a small picture
    EXPECT_FALSE(PlatformReads(EncodeJpeg(recipe)));      // of 500 is read above)

    recipe.scans = 0;
    recipe.height = 4096;
    recipe.quality = 100;
    recipe.sample = vortel::test::NoiseSample;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe)));
    recipe.arithmetic = true;
    const QByteArray arithmetic = EncodeJpeg(recipe);
    ASSERT_GT(arithmetic.size(), kMaxJpegArithmeticBytes);
    EXPECT_FALSE(PlatformReads(arithmetic));
    {
        // Refused from the file's size once its header tells its coding, before any of its scans is read, however
        // much time it would be allowed.
        const AllowancePercent unbounded(1000000);
        QBuffer buffer;
        buffer.setData(arithmetic);
        buffer.open(QIODevice::ReadOnly);
        PictureRefusal refusal;
        EXPECT_TRUE(ReadJpeg(buffer, &refusal).isNull());
        EXPECT_EQ(refusal.kind, PictureRefusal::TooLong);
        EXPECT_LE(buffer.pos(), 64 * 1024);
    }
    recipe.height = 64;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe)));
}

// The decoder's own buffers are bounded with the picture: a progressive picture keeps all its coefficients (2 bytes a
// sample), which with the picture may take no more than twice the allocation limit.
TEST(JpegCodec, ProgressiveBuffersStayWithinTheAllocationLimit) {
    const AllocationLimit limit(1);  // a 500 x 500 picture takes 1,000,000 of the 1 MB
    JpegRecipe recipe;
    recipe.width = recipe.height = 500;
    recipe.samples = recipe.stored = JCS_CMYK;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe)));  // sequential: a row of blocks at a time
    recipe.progressive = true;
    EXPECT_FALSE(PlatformReads(EncodeJpeg(recipe)));  // 2 MB of coefficients
    EXPECT_EQ(RefusedAs(EncodeJpeg(recipe)), PictureRefusal::TooLarge);
    recipe.samples = JCS_RGB;
    recipe.stored = JCS_YCbCr;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe)));  // 0.8 MB (chroma at half the resolution)
    // At the largest size the limit lets (an 8192 x 4096 picture's share of 128 MB): 4:2:0 is read; chroma at half
    // the resolution in one direction alone (4:2:2, 4:4:0) takes as many bytes of coefficients as the picture, and
    // with the decoder's other buffers more than the limit lets.
    recipe.width = recipe.height = 512;
    EXPECT_TRUE(PlatformReads(EncodeJpeg(recipe)));
    for (const auto& [h, v] : {std::pair{2, 1}, std::pair{1, 2}}) {
        recipe.lumaH = h;
        recipe.lumaV = v;
        EXPECT_EQ(RefusedAs(EncodeJpeg(recipe)), PictureRefusal::TooLarge) << h << " x " << v;
    }
    recipe.lumaH = recipe.lumaV = 2;
    recipe.width = recipe.height = 513;
    EXPECT_FALSE(PlatformReads(EncodeJpeg(recipe)));  // the picture itself beyond the limit
}

// An arithmetic-coded scan passes over the picture's blocks as a Huffman-coded one does, and counts alike: a flat
// picture whose scans each take a few bytes is refused once they pass over its blocks more often than the bound lets,
// as taking too long, whatever their coding. A sound progressive picture is read with the pixels of its Huffman-coded
// twin within its time allowance.
TEST(JpegCodec, ArithmeticCodedScansCountAsOthers) {
    {
        const AllowancePercent unbounded(1000000);  // the count alone, however slow the build
        JpegRecipe recipe;
        recipe.width = recipe.height = 2048;  // 65536 blocks a scan
        recipe.samples = recipe.stored = JCS_GRAYSCALE;
        recipe.sample = [](int, int, int) { return uint8_t(0x80); };
        recipe.arithmetic = true;
        const int most = int(kMaxJpegScanBlocks / 65536);
        recipe.scans = most;
        const QByteArray read = EncodeJpeg(recipe);
        EXPECT_LT(read.size(), 8192);
        EXPECT_TRUE(PlatformReads(read));
        recipe.scans = most + 1;
        EXPECT_EQ(RefusedAs(EncodeJpeg(recipe)), PictureRefusal::TooLong);
        recipe.arithmetic = false;
        EXPECT_EQ(RefusedAs(EncodeJpeg(recipe)), PictureRefusal::TooLong);
    }
    EXPECT_EQ(DecodeAllowancePercent(), 100);
    JpegRecipe photo;
    photo.width = 640;
    photo.height = 480;
    photo.quality = 90;
    photo.progressive = true;
    const QImage huffman = Decoded(EncodeJpeg(photo));
    photo.arithmetic = true;
    const QImage arithmetic = Decoded(EncodeJpeg(photo));
    ASSERT_FALSE(arithmetic.isNull());
    EXPECT_EQ(arithmetic, huffman);
    photo.lumaH = photo.lumaV = 1;  // 4:4:4
    EXPECT_FALSE(Decoded(EncodeJpeg(photo)).isNull());
}

// A file whose blocks cost the decoder far more than its bytes and its blocks let a sound one cost is refused as taking
// too long: blocks that hold the last frequency alone, their scan of all bands sent again and again in a few bytes.
TEST(JpegCodec, ArithmeticCodedScansOfTheLastFrequencyAreRefused) {
    const QByteArray two = vortel::test::EncodeJpegCoefficients(2048, 2048, true, [](int k) { return k == 63 ? 1 : 0; }, true);
    ASSERT_LT(two.size(), 4096);
    EXPECT_TRUE(PlatformReads(two));
    const qsizetype end = two.lastIndexOf(QByteArray::fromHex("FFD9"));
    const qsizetype lastScan = two.lastIndexOf(QByteArray::fromHex("FFDA"), end);
    QByteArray again = two.left(end);
    for (int k = 0; k < 380; ++k) again += two.mid(lastScan, end - lastScan);  // within the scans' bounds
    again += QByteArray::fromHex("FFD9");
    EXPECT_EQ(RefusedAs(again), PictureRefusal::TooLong);
}

// The decoding of an arithmetic-coded picture is bounded in time (its bytes do not bound its cost): past the bound
// the picture is refused as taking too long; a Huffman-coded one is bounded by its counts alone.
TEST(JpegCodec, ArithmeticDecodingIsBoundedInTime) {
    EXPECT_EQ(DecodeAllowancePercent(), 100);
    JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    recipe.arithmetic = true;
    const QByteArray arithmetic = EncodeJpeg(recipe);
    recipe.arithmetic = false;
    const QByteArray huffman = EncodeJpeg(recipe);
    EXPECT_TRUE(PlatformReads(arithmetic));
    {
        const AllowancePercent none(0);
        EXPECT_EQ(RefusedAs(arithmetic), PictureRefusal::TooLong);
        EXPECT_FALSE(PlatformReads(arithmetic));
        EXPECT_TRUE(PlatformReads(huffman));
    }
    EXPECT_TRUE(PlatformReads(arithmetic));
    // Damage is no cost: it holds no picture.
    EXPECT_EQ(RefusedAs(Hollow(huffman)), PictureRefusal::NoPicture);
}

// Only the entropy-coded data of the scans counts for the allowance: comments, application data and tables before,
// between and after the scans, which the decoder passes over, count for nothing, in whatever pieces the bytes come.
TEST(JpegCodec, TheAllowanceCountsTheScansData) {
    const auto count = [](const QByteArray& jpeg, qsizetype piece) {
        JpegScanBytes scans;
        const auto* bytes = reinterpret_cast<const uint8_t*>(jpeg.constData());
        for (qsizetype k = 0; k < jpeg.size(); k += piece)
            scans.Feed(bytes + k, size_t(std::min(piece, jpeg.size() - k)));
        return scans.Count();
    };
    JpegRecipe recipe;
    recipe.width = recipe.height = 64;
    recipe.arithmetic = true;
    const QByteArray sequential = EncodeJpeg(recipe);
    // One scan: its data runs from the end of its header segment to the end of the picture.
    const qsizetype start = sequential.lastIndexOf(QByteArray::fromHex("FFDA"));
    const qsizetype data = start + 2 + (uint8_t(sequential[start + 2]) << 8 | uint8_t(sequential[start + 3]));
    EXPECT_EQ(count(sequential, sequential.size()), sequential.size() - 2 - data);

    recipe.progressive = true;
    recipe.restartInterval = 3;
    const QByteArray progressive = EncodeJpeg(recipe);
    const int64_t scans = count(progressive, progressive.size());
    EXPECT_GT(scans, 0);
    // Comments and application data before the frame and between the scans.
    QByteArray padded = vortel::test::WithComments(progressive, 300000);
    const QByteArray app = QByteArray::fromHex("FFE1FFFF") + QByteArray(65533, '\xFF');
    const QByteArray scanStart = QByteArray::fromHex("FFDA");
    const qsizetype second = padded.indexOf(scanStart, padded.indexOf(scanStart) + 2);
    padded.insert(second, vortel::test::WithComments(QByteArray::fromHex("FFD8"), 70000).mid(2) + app);
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(4096), padded.size()})
        EXPECT_EQ(count(padded, piece), scans) << piece;

    // The read counts them so, and reads the padded picture as the plain one.
    const auto read = [](const QByteArray& jpeg, DecodeAllowance& work) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        return ReadJpeg(buffer, nullptr, &work);
    };
    DecodeAllowance plain, withComments;
    const QImage expected = read(progressive, plain);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(read(padded, withComments), expected);
    EXPECT_EQ(plain.Units(kJpegScanBytes), scans);
    EXPECT_EQ(withComments.Units(kJpegScanBytes), scans);
    EXPECT_EQ(withComments.Units(kJpegPictureBlocks), 64 + 2 * 16);  // 4:2:0
    EXPECT_EQ(withComments.Units(kJpegScanBlocks), plain.Units(kJpegScanBlocks));
    EXPECT_EQ(withComments.AllowedNs(), plain.AllowedNs());
}
