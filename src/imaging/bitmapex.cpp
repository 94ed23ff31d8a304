#include "imaging/bitmapex.h"

#include <QTransform>

#include "imaging/psd.h"
#include "imaging/tga.h"
#include "platform/errors.h"
#include "platform/file_names.h"

namespace vortel {

namespace {

void TurnPicture(Bitmap& picture, float degrees) {
    if (degrees == 0 || picture.IsEmpty()) return;
    picture.SetImage(picture.Image().transformed(QTransform().rotate(degrees)));
}

}  // namespace

TFMXFileKind FileExt(const QString& fileName) {
    const QString ext = FileNameExtOf(fileName).toLower();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp") return fkPlatform;
    if (ext == ".psd") return fkPSD;
    if (ext == ".tga") return fkTGA;
    return fkOther;
}

void TFMXBitmapEx::LoadFromFileEx(const QString& AFileName, float Rotate) {
    TFMXFileKind kind = FileExt(AFileName);
    // The platform reads GIF too (a background picture may be one); it cannot write it, so saving one stays nothing.
    if (kind == fkOther && FileNameExtOf(AFileName).toLower() == ".gif") kind = fkPlatform;
    switch (kind) {
    case fkPlatform:
        if (!LoadWithPlatformCodec(AFileName))
            throw VortelError("Cannot read picture file \"" + AFileName.toStdString() + "\".");
        TurnPicture(*this, Rotate);
        break;
    case fkPSD:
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
        break;
    }
}

}  // namespace vortel
