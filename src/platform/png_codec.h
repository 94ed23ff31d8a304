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

#include "platform/picture_data.h"

namespace vortel {

// The most bytes of one chunk libpng takes (its chunk allocation limit), image data aside: a longer chunk is damage.
// The chunks read (palette, transparency, resolution) are a few hundred bytes, and those skipped are never held, so
// that the bound only refuses files no encoder writes.
inline constexpr size_t kMaxPngChunkBytes = size_t(64) << 20;

// Decodes the PNG into a Format_RGBA8888 image: the pixels Qt's own PNG plugin gave (palette and transparency
// expanded, grey as colour, 16-bit samples rounded to 8 bits), with the resolution of its pHYs chunk. A null image
// when the picture is refused, with why in `refusal` when given one: no picture when the file is damaged (its chunks
// run past its end, it ends before IEND, libpng reports an error), too large when PictureSizeAllowed refuses its size,
// too long past the chunk bound of CheckPngChunks.
QImage ReadPng(QByteArrayView file, PictureRefusal* refusal = nullptr);

}  // namespace vortel
