#pragma once

// What a picture file's bytes say of it before any codec sees it: which of the formats the platform reads it holds
// (by its first bytes, whatever its name says), the size of a GIF's picture, and whether a BMP or GIF file holds all
// the data its own structure promises; and the size rule every reader of pictures, the codecs included, keeps to. The platform's codecs hand back a whole picture from a BMP or GIF file that was
// cut short, the rows they never read filled in; these checks read the file's structure (never the pixels) to tell
// such a file from a sound one.

#include <cstdint>

#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace vortel {

// Largest side the program accepts for any picture it reads or makes.
inline constexpr int kMaxPictureSide = 16384;

// Whether a picture of that size may be read: sides of 1 to kMaxPictureSide pixels, and its pixels (4 bytes each) no
// more than the platform codecs' allocation limit allows them (QImageReader::allocationLimit), so that every reader,
// ours and the platform's, bounds what a file can make it allocate alike.
bool PictureSizeAllowed(int64_t width, int64_t height);

// The most bytes of a picture file that are read into memory to decode it: the file of the largest picture
// PictureSizeAllowed lets, its samples stored at 16 bits and not compressed (8 bytes a pixel), with 64 MB to spare
// for what else it holds (headers, profiles, text; one PNG chunk's bound). A larger file holds mostly bytes no codec
// uses, and holding it would take memory no sound picture needs.
int64_t MaxPictureFileBytes();

// Why a picture file gives no picture: it holds none that can be read (not a picture, damaged, cut short), or it holds
// a sound one that is too large to read (its size, or the memory its decoder would take), or that would take too long
// to read (a JPEG's scans, a PNG's chunks past what any encoder writes, a decoding past its time allowance).
struct PictureRefusal {
    enum Kind { NoPicture, TooLarge, TooLong };
    Kind kind = NoPicture;
    QSize size;  // the picture's size, for TooLarge; invalid when the file, not its picture, is too large
};

// What the user is told of a refusal, after the file's name or "It" and before a full stop: "holds no picture that can
// be read", "is too large to read (16384 x 16384)" ("is too large to read" for a file whose picture is not what is
// too large), "would take too long to read".
QString RefusalWords(const PictureRefusal& refusal);

// The most chunks a PNG may have up to the end of its image data, besides two a row (an encoder that flushes every
// row of every pass into a chunk of its own): encoders write a few dozen, and a chunk costs the codec up to some
// microseconds to read however small it is, so that empty chunks could fill 64 MB with seconds of work. Chunks after
// the image data (an animation's frames, text) are never read.
inline constexpr int64_t kMaxPngChunks = 65536;

// What the chunks of a PNG say of it, only their lengths and types read:
// - Damaged: a chunk's length is past 2^31 - 1 or runs past the end of the file, or the file ends before its IEND
//   chunk (a file cut short; bytes after IEND are left alone);
// - TooMany: the chunks from the signature to the end of the image data (the first chunk after an IDAT chunk that
//   is not one), those before the header chunk included, are more than kMaxPngChunks and two for every row of its
//   picture (as its header gives the height);
// - Whole otherwise. Damage is told before the count: a damaged file with too many chunks holds no picture.
enum class PngChunks { Whole, Damaged, TooMany };
PngChunks CheckPngChunks(QByteArrayView file);

// Whether the CRC of the PNG chunk that holds byte `at` of the file (whose chunks CheckPngChunks found whole) is the
// one its type and data make; true when no chunk holds it.
bool PngChunkCrcRight(QByteArrayView file, int64_t at);

// The size a PNG's header chunk gives (after any chunks before it, which libpng skips as any it does not know); an
// invalid size when the file holds no header chunk before its image data with a width and height of 1 to 2^31 - 1.
QSize PngPictureSize(QByteArrayView file);

// The formats the platform reads: PNG through libpng, JPEG through libjpeg-turbo, BMP and GIF through Qt.
enum class PictureFormat { None, Png, Jpeg, Bmp, Gif };

// How many first bytes PictureFormatOf looks at.
inline constexpr int kPictureSignatureLength = 8;

// The format whose signature the file starts with: PNG's eight bytes, JPEG's start-of-image marker followed by a
// marker, "BM", "GIF87a" or "GIF89a". None for anything else (XBM, ICO, PPM, TIFF, ... also when named .png).
PictureFormat PictureFormatOf(QByteArrayView head);

// The name Qt's image reader knows the format by ("png", "jpeg", "bmp", "gif").
const char* PictureFormatName(PictureFormat format);

// The size of the picture Qt's codec makes of a GIF: its logical screen. An invalid size for a file shorter than its
// header or with an empty screen.
QSize GifPictureSize(QByteArrayView file);

// Whether a BMP's pixels are run-length coded (8 or 4 bits a pixel).
bool BmpRunLength(QByteArrayView file);

// - Bmp: the pixel data is as long as the header's width, height and bits a pixel make it; for run-length data, the
//   compressed size the header gives lies within the file, and the codes reach the picture's end (its end code, or
//   the end of its last row) within the file.
// - Gif: the first picture's data blocks (the picture the codec reads) end within the file, and their LZW codes
//   stand for all of its pixels.
// Other formats are taken as whole: their codecs report data that ends early themselves.
bool PictureDataWhole(PictureFormat format, QByteArrayView file);

}  // namespace vortel
