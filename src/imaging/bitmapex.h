#pragma once

// The picture through which every picture file is read and written; the codec is chosen by the
// lower-cased file extension.

#include <QString>

#include "platform/bitmap.h"
#include "platform/errors.h"

namespace vortel {

enum TFMXFileKind { fkPlatform = 0, fkPSD = 1, fkTGA = 2, fkOther = 3 };

// ".jpg", ".jpeg", ".png", ".bmp": fkPlatform; ".psd": fkPSD; ".tga": fkTGA; anything else fkOther.
TFMXFileKind FileExt(const QString& fileName);

// The size of the picture in a file from its header alone, nothing decoded: TGA and PSD by our readers, the other
// kinds LoadFromFileEx reads by the platform's codecs. An invalid size when the header is not of a picture the reader
// of its kind takes. A valid size promises no load: the picture may be too large to read (PictureSizeAllowed) or its
// data cut short. Throws VortelError when a TGA or PSD file cannot be opened.
QSize PictureFileSize(const QString& fileName);

// Thrown by LoadFromFileEx when the platform's codecs give no picture, with why.
class PictureRefused : public VortelError {
public:
    PictureRefused(const QString& fileName, const PictureRefusal& refusal);
    const PictureRefusal& Refusal() const { return refusal_; }

private:
    PictureRefusal refusal_;
};

// Why a picture file whose reader gave no picture gave none: too large when its header gives a size no reader takes
// (PictureSizeAllowed), else no picture. The TGA and PSD readers, which leave the picture empty, say no more.
PictureRefusal EmptyPictureRefusal(const QString& fileName);

class TFMXBitmapEx : public Bitmap {
public:
    explicit TFMXBitmapEx(int AWidth = 0, int AHeight = 0) : Bitmap(AWidth, AHeight) {}

    // The TGA author text: a TGA load replaces it (empty when the file has no footer), a TGA save
    // writes it. Other kinds leave it alone.
    QString Author = QStringLiteral("TESKA PROJECT");
    // Steers a TGA save only: a 32-bit picture with alpha, or a 24-bit run-length-encoded one.
    bool hasAlpha = true;

    // Takes the file's size and pixels; a GIF, of kind fkOther, is read by the platform's codecs. Any other unknown
    // kind loads nothing; a TGA or PSD file its reader does not take leaves the pixels as they were. Throws
    // VortelError when the file cannot be read, and PictureRefused when the platform's codecs give no picture.
    // `Rotate` turns the picture by that many degrees after the load.
    void LoadFromFileEx(const QString& AFileName, float Rotate = 0);
    // Writes the picture; an unknown kind writes nothing. Throws VortelError on failure, leaving an
    // earlier file of that name intact.
    void SaveToFileEx(const QString& AFileName) const;
};

}  // namespace vortel
