#pragma once

// Photoshop documents: the merged image of bitmap (1 bit), greyscale and RGB (8 bits) documents is
// read; the writer makes an 8-bit RGB document with PackBits-compressed image data.

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include "platform/bitmap.h"

namespace vortel {

// The document header as read.
struct TPSDFile {
    uint16_t ColorMode = 0;
    uint16_t Depth = 0;
    uint16_t Channels = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Reads the merged image of the document that starts at the device's position, reading only the headers, the row
// table and the rows it uses. Returns false, leaving the picture unchanged, for any document it does not take:
// another signature or version, a depth that does not match the colour mode (1 bit only for bitmap, 8 bits only for
// greyscale and RGB), other colour modes, colour-mode data, a size PictureSizeAllowed does not let (refused before
// anything is allocated for it), a compression other than raw or PackBits, or sections and rows that do not fit the
// data (a file cut short).
bool PSDLoadFromDevice(QIODevice& in, Bitmap& picture);
// The same for a document held in memory.
bool PSDLoadFromBytes(QByteArrayView data, Bitmap& picture);
// The document's size from its header, without reading further: false when the header is not one PSDLoadFromDevice
// takes (its size aside).
bool PSDReadSize(QIODevice& in, QSize& size);

// The document bytes of a picture: red, green and blue planes, alpha not written.
// Throws VortelError for pictures of a side outside 1..30000.
QByteArray PSDSaveToBytes(const Bitmap& picture);

// PackBits encoding of one row: runs of 4 to 128 equal bytes become run packets, the rest literal
// packets of at most 128 bytes.
void PSDCompressBytes(const uint8_t* row, int length, QByteArray& out);

// Reads a file (throws VortelError when it cannot be read); the result as PSDLoadFromBytes.
bool PSDLoadFrmoFile(const QString& fileName, Bitmap& picture);

// Writes a file through a temporary one; throws VortelError on failure. Returns true.
bool PSDSaveToFile(const QString& fileName, const Bitmap& picture);

}  // namespace vortel
