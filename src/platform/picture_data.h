#pragma once

// Whether a picture file holds all the data its own structure promises. The platform's codecs hand back a whole
// picture from a BMP, JPEG or GIF file that was cut short, the rows they never read filled in; these checks read the
// file's structure (never the pixels) to tell such a file from a sound one.

#include <QByteArray>
#include <QByteArrayView>

namespace vortel {

// `format` is the codec's name of the file's kind as QImageReader::format() gives it ("bmp", "jpeg", "gif", ...):
// - bmp: the pixel data is as long as the header's width, height and bits a pixel make it (the compressed size the
//   header gives, for run-length data);
// - jpeg: the segments and the scans run on to the end-of-image marker;
// - gif: the first picture's data blocks (the picture the codec reads) end within the file.
// Other kinds are taken as whole: their codecs report data that ends early themselves.
bool PictureDataWhole(const QByteArray& format, QByteArrayView file);

}  // namespace vortel
