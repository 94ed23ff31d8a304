#pragma once

// PNG pictures read with libpng itself, through our own error and warning callbacks (nothing printed, no process-wide
// state: reads may run on any thread, at the same time). The file's bytes are read in place, the chunks' structure
// first (CheckPngChunks), then the rows one at a time into the picture; the read stops after the last row, so that
// nothing after it (further image data, an animation's frames, chunks up to the end) is inflated or even read.
// Chunks the program never uses (text, ICC profiles, suggested palettes, Exif, and every chunk libpng does not know)
// are skipped unread; the palette, the transparency and the resolution are kept.

#include <cstddef>

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include "platform/decode_allowance.h"
#include "platform/picture_data.h"

namespace vortel {

// The most bytes of one chunk libpng takes (its chunk allocation limit), image data aside: a longer chunk is damage.
// The chunks read (palette, transparency, resolution) are a few hundred bytes, and those skipped are never held, so
// that the bound only refuses files no encoder writes.
inline constexpr size_t kMaxPngChunkBytes = size_t(64) << 20;

// The processor time the decoding of a PNG may take (DecodeAllowance). Its rows cost what their bytes and pixels make
// them cost, but the inflater's cost for each byte of image data follows its blocks, which no count sees: a block
// that holds nothing costs it about 1 us to set up its codes for 12 bytes, so that 63 MB of them take 6 s before any
// row. A sound file's time grows with the image data given to the inflater (some 5 ns a byte of dense data), the bytes
// of its rows as inflated (some 4 ns a byte when every row is filtered by its Paeth predictor, the costliest), and the
// pixels of the picture's rows that each pass puts pixels in (some 5 to 10 ns a pixel: its pixels are expanded to
// 8-bit red, green, blue and alpha and put in place across the whole row, whose memory the first pass to reach it
// brings in). It is allowed more than twice that, as it is read: a base, and so much for every byte of image data given
// to the inflater so far (never the bytes of chunks skipped), every byte of the rows begun and every pixel of the
// picture's rows they go into; never more than the cap, whatever the file, so that any PNG up to 64 MB is read or
// refused within two seconds, three for the largest pictures (whose rows alone may be allowed that much).
enum PngWork { kPngDataBytes, kPngRowBytes, kPngRowPixels };
inline constexpr DecodeRates kPngAllowance = {50'000'000, 2'800'000'000, {20, 10, 20}};

// Decodes the PNG into a Format_RGBA8888 image: the pixels Qt's own PNG plugin gave (palette and transparency
// expanded, grey as colour, 16-bit samples rounded to 8 bits), with the resolution of its pHYs chunk. A null image
// when the picture is refused, with why in `refusal` when given one: no picture when the file is damaged (its chunks
// run past its end, it ends before IEND, libpng reports an error), too large when PictureSizeAllowed refuses its size,
// too long past the chunk bound of CheckPngChunks or when its decoding takes more time than kPngAllowance lets.
// `work`, when given, takes the allowance as the read left it once it reached the rows (what it counted).
QImage ReadPng(QByteArrayView file, PictureRefusal* refusal = nullptr, DecodeAllowance* work = nullptr);

}  // namespace vortel
