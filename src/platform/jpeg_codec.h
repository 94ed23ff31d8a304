#pragma once

// JPEG pictures read with libjpeg-turbo itself, through our own error manager. A picture is refused (a null image)
// when the library raises an error, when it warns that the data is corrupt or missing (from the header on: a header
// quirk that leaves the data whole, such as an unknown JFIF revision, is no refusal), when its scans would take too
// long (the bounds below), or when decoding it would take more memory than its size allows. Every read keeps its
// state to itself: reads may run on any thread, at the same time.

#include <cstddef>
#include <cstdint>

#include <QIODevice>
#include <QImage>
#include <QSize>

#include "platform/decode_allowance.h"
#include "platform/picture_data.h"

namespace vortel {

// Bounds that keep every JPEG up to 64 MB read or refused within about two seconds (three for an arithmetic-coded one
// at its byte bound). Each scan of a progressive picture is a pass over all the blocks of its components, however few
// bytes it takes in the file; encoders write ten or so scans, at most some dozens, and a few passes over the picture.
// - The most scans a JPEG may have.
inline constexpr int kMaxJpegScans = 500;
// - The most blocks of 8 x 8 samples its scans may cover together: 48 passes over an 8192 x 4096 picture's luma (a
//   progressive picture of the library's own script takes about 7), at some 30 ns a block, whatever their coding.
inline constexpr int64_t kMaxJpegScanBlocks = int64_t(48) * (8192 / 8) * (4096 / 8);
// - The most bytes of an arithmetic-coded JPEG file (rare: few programs read or write them), whose decoder takes some
//   140 ns a byte of dense data. A file's size tells it before anything is decoded (a sound file is its scans' data,
//   next to nothing besides); bytes that come past it (a device that tells no size, a file that grows) are refused as
//   they arrive.
inline constexpr int64_t kMaxJpegArithmeticBytes = int64_t(8) << 20;
// - The processor time the decoding of an arithmetic-coded JPEG may take (DecodeAllowance). Its cost follows the
//   decisions it decodes, which neither its bytes nor its scans bound: a block that holds the last frequency alone
//   costs some 270 ns in every scan of all bands, a coefficient whose magnitude repeats about 80 ns, each packed into
//   next to no bytes. A sound file's time grows with the entropy-coded bytes of its scans (some 140 ns a byte, 165 in a
//   progressive file), its blocks (some 150 ns a block of all its components, transformed and put out) and its scans'
//   passes over them (some 20 ns a block); it is allowed about twice that, as it is read: a base, and so much for every
//   byte of its scans' data so far (never the bytes of comments, application data or tables, which cost the decoder
//   next to nothing), every block of the picture and every block of its scans so far; never more than the cap,
//   whatever the file, so that any file within the byte bound is read or refused within three seconds.
enum JpegWork { kJpegScanBytes, kJpegPictureBlocks, kJpegScanBlocks };
inline constexpr DecodeRates kJpegArithmeticAllowance = {50'000'000, 2'900'000'000, {340, 400, 40}};

// Counts, as a JPEG's bytes arrive in order (in pieces of any size), those of its scans' entropy-coded data: from the
// end of each start-of-scan segment to the next marker that is not a restart, stuffed bytes and restarts included.
// The segments before, between and after the scans (comments, application data, tables, headers) are passed over by
// their lengths, as the decoder passes over them.
class JpegScanBytes {
public:
    void Feed(const uint8_t* bytes, size_t count);
    int64_t Count() const { return count_; }

private:
    enum State { kBetween, kMarker, kLengthHigh, kLengthLow, kSegment, kData, kDataMarker };
    // The state after the marker code `code` (the byte after 0xFF, outside the data).
    void Marker(uint8_t code);

    State state_ = kBetween;
    uint8_t marker_ = 0;
    uint32_t left_ = 0;  // of the segment
    int64_t count_ = 0;
};

// The size the header gives (nothing decoded), read from the device's current position; an invalid size when the
// device holds no JPEG header the library takes.
QSize JpegPictureSize(QIODevice& device);

// Decodes the JPEG from the device's current position into a Format_RGBA8888 image, the pixels Qt's own JPEG plugin
// gives (CMYK taken as Adobe's inverted CMYK, as it does), with the resolution of a JFIF header and the colour space
// of an ICC profile. A null image when the picture is refused, with why in `refusal` when given one: too large when
// PictureSizeAllowed refuses its size (told by the header, before anything is decoded) or when the decoder's own
// buffers (a progressive picture's coefficients) would take more than twice the platform codecs' allocation limit
// less the picture; too long past the bounds above (an arithmetic-coded file past its byte bound from the header on,
// the device's size telling it); no picture when it is damaged. `work`, when given, takes the allowance as the read
// left it (what it counted).
QImage ReadJpeg(QIODevice& device, PictureRefusal* refusal = nullptr, DecodeAllowance* work = nullptr);

}  // namespace vortel
