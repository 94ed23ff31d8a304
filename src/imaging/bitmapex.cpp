/*
 * Routes picture files by their lower-cased extension: JPEG, PNG and BMP go to the platform's
 * codecs, and GIF does too but only when reading. PSD and TGA go to their own readers and writers,
 * and any other extension is ignored. PictureFileSize and EmptyPictureRefusal look only at a
 * file's header. After a load that gave no picture, a caller can use them to tell a picture too
 * large to read from no picture at all. LoadFromFileEx turns the picture after each read of a
 * known kind.
 */
#include "imaging/bitmapex.h"

#include <QFile>
#include <QTransform>

#include "imaging/psd.h"
#include "imaging/tga.h"
#include "platform/errors.h"
#include "platform/file_names.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

void TurnPicture(Bitmap& picture, float degrees) {
    // Zero degrees and an empty picture are left alone. Any other angle is done with
    // QImage::transformed, whose result grows to the bounding box of the turned image.
    if (degrees == 0 || picture.IsEmpty()) return;
    picture.SetImage(picture.Image().transformed(QTransform().rotate(degrees)));
}

// The reader a file goes to: its kind, except that the platform reads GIF too (a background picture may be one); it
// cannot write it, so saving one stays nothing.
TFMXFileKind ReadKind(const QString& fileName) {
    const TFMXFileKind kind = FileExt(fileName);
    // GIF is tested only when FileExt gives fkOther, so the listed extensions keep their kinds.
    // SaveToFileEx asks FileExt directly, so a .gif save stays fkOther.
    return kind == fkOther && FileNameExtOf(fileName).toLower() == ".gif" ? fkPlatform : kind;
}

}  // namespace

TFMXFileKind FileExt(const QString& fileName) {
    const QString ext = FileNameExtOf(fileName).toLower();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp") return fkPlatform;
    if (ext == ".psd") return fkPSD;
    if (ext == ".tga") return fkTGA;
    return fkOther;
}

QSize PictureFileSize(const QString& fileName) {
    const TFMXFileKind kind = ReadKind(fileName);
    if (kind == fkPlatform) return PlatformPictureSize(fileName);
    if (kind == fkOther) return QSize();
    QFile file(fileName);
    OpenForReading(file);
    QSize size;
    // Both readers look at the header only. False means their reader would not take the file,
    // which gives the invalid size that callers read as no picture.
    if (!(kind == fkTGA ? ReadTGASize(file, size) : PSDReadSize(file, size))) return QSize();
    return size;
}

// "Cannot read picture file "name".", and the reason when the picture is sound but too large or too costly.
PictureRefused::PictureRefused(const QString& fileName, const PictureRefusal& refusal)
    : VortelError("Cannot read picture file \"" + fileName.toStdString() + "\"." +
                  (refusal.kind == PictureRefusal::NoPicture ? std::string()
                                                             : " It " + RefusalWords(refusal).toStdString() + ".")),
      refusal_(refusal) {}

PictureRefusal EmptyPictureRefusal(const QString& fileName) {
    QSize size;
    try {
        size = PictureFileSize(fileName);
    } catch (const std::exception&) {
        // Any exception, such as a file that cannot be opened, is treated as no picture rather
        // than passed on, since the refusal only explains an empty load.
        return PictureRefusal();
    }
    // An invalid size, or one PictureSizeAllowed lets, gives the plain no-picture refusal. Only a
    // readable header with refused sides gives TooLarge, carrying those sides.
    if (size.isValid() && !PictureSizeAllowed(size.width(), size.height())) return {PictureRefusal::TooLarge, size};
    return PictureRefusal();
}

void TFMXBitmapEx::LoadFromFileEx(const QString& AFileName, float Rotate) {
    switch (ReadKind(AFileName)) {
    case fkPlatform:
        // The codec load fills `refusal`, and the exception carries it, so the message can say why
        // the picture was refused.
        if (PictureRefusal refusal; !LoadWithPlatformCodec(AFileName, &refusal)) throw PictureRefused(AFileName, refusal);
        TurnPicture(*this, Rotate);
        break;
    case fkPSD:
        // A document the PSD reader does not take leaves the pixels as they were, and they are
        // turned all the same.
        PSDLoadFrmoFile(AFileName, *this);
        TurnPicture(*this, Rotate);
        break;
    case fkTGA:
        TGALoadFromFile(AFileName, *this, Author);
        TurnPicture(*this, Rotate);
        break;
    case fkOther:
        break;
    }
}

void TFMXBitmapEx::SaveToFileEx(const QString& AFileName) const {
    switch (FileExt(AFileName)) {
    case fkPlatform: {
        const QString ext = FileNameExtOf(AFileName).toLower();
        // The format name follows the extension: .png and .bmp by their own names, and both .jpg
        // and .jpeg as jpeg.
        SaveWithPlatformCodec(AFileName, ext == ".png" ? "png" : ext == ".bmp" ? "bmp" : "jpeg");
        break;
    }
    case fkPSD:
        PSDSaveToFile(AFileName, *this);
        break;
    case fkTGA:
        TGASaveToFile(AFileName, *this, Author, hasAlpha);
        break;
    case fkOther:
        // An unknown extension, .gif included, writes nothing and throws nothing.
        break;
    }
}

}  // namespace vortel
