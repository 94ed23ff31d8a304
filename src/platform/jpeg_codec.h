#pragma once

// JPEG pictures read with libjpeg-turbo itself, through our own error manager. A picture is refused (a null image)
// when the library raises an error, when it warns that the data is corrupt or missing (from the header on: a header
// quirk that leaves the data whole, such as an unknown JFIF revision, is no refusal), when its scans would take too
// long (the bounds below), or when decoding it would take more memory than its size allows. Every read keeps its
// state to itself: reads may run on any thread, at the same time.

#include <cstdint>

#include <QIODevice>
#include <QImage>
#include <QSize>

#include "platform/picture_data.h"

namespace vortel {

// Bounds that keep every JPEG up to 64 MB read or refused within about a second and a half. Each scan of a progressive
// picture is a pass over all the blocks of its components, however few bytes it takes in the file; encoders write ten
// or so scans, at most some dozens, and a few passes over the picture.
// - The most scans a JPEG may have.
inline constexpr int kMaxJpegScans = 500;
// - The most blocks of 8 x 8 samples its scans may cover together: 48 passes over an 8192 x 4096 picture's luma (a
//   progressive picture of the library's own script takes about 7), at some 30 ns a block.
inline constexpr int64_t kMaxJpegScanBlocks = int64_t(48) * (8192 / 8) * (4096 / 8);
// - A block of an arithmetic-coded scan counts for this many: its adaptive coding packs a scan of near-certain
//   decisions into a few dozen bytes, each decision costing the decoder as much as if it took a bit, up to some
//   270 ns a block.
inline constexpr int64_t kJpegArithmeticBlockWeight = 9;
// - The most bytes of an arithmetic-coded JPEG (rare: few programs read or write them), whose decoder takes some
//   150 ms a MB of dense data.
inline constexpr int64_t kMaxJpegArithmeticBytes = int64_t(8) << 20;
// - The most time (of the reading thread's processor time) the decoding of an arithmetic-coded JPEG may take. Its cost
//   follows the decisions it decodes, which its bytes do not bound: a coefficient whose magnitude repeats costs about
//   a bit and 80 ns, so that 8 MB of them would take five seconds. No count read before decoding tells such a file from
//   a sound one (which takes about 120 ns a byte), so the time itself is bounded.
inline constexpr int kDefaultJpegArithmeticMs = 1500;
// The bound in force (milliseconds), for every read on any thread; tests set it lower, and SetJpegArithmeticMs(-1)
// restores the default.
int JpegArithmeticMs();
void SetJpegArithmeticMs(int milliseconds);

// The size the header gives (nothing decoded), read from the device's current position; an invalid size when the
// device holds no JPEG header the library takes.
QSize JpegPictureSize(QIODevice& device);

// Decodes the JPEG from the device's current position into a Format_RGBA8888 image, the pixels Qt's own JPEG plugin
// gives (CMYK taken as Adobe's inverted CMYK, as it does), with the resolution of a JFIF header and the colour space
// of an ICC profile. A null image when the picture is refused, with why in `refusal` when given one: too large when
// PictureSizeAllowed refuses its size (told by the header, before anything is decoded) or when the decoder's own
// buffers (a progressive picture's coefficients) would take more than twice the platform codecs' allocation limit
// less the picture; too long past the bounds above; no picture when it is damaged.
QImage ReadJpeg(QIODevice& device, PictureRefusal* refusal = nullptr);

}  // namespace vortel
