#include "platform/png_codec.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <png.h>

#include "platform/picture_data.h"

namespace vortel {

namespace {

// Everything one read shares with the library's callbacks. An error jumps (longjmp) from inside the library back to
// the step that called it; the steps (Create, ReadHeader, ReadRows) and every callback own nothing that a destructor
// would free, so the jump skips no destructor. The image lives in the frame of ReadPng, which no jump crosses, and the
// library's own memory is freed by png_destroy_read_struct there.
struct PngRead {
    std::jmp_buf refusal;
    const uint8_t* data;
    size_t size;
    size_t pos;
    png_structp png;
    png_infop info;
    int passes;
    bool interlaced;
    uint32_t height;
    int pixelBits;  // of the file's rows
    bool inRows;    // reading the rows
    bool rowsRead;  // every row of every pass is in the picture
    bool tooLong;   // the decoding took more time than it is allowed
    DecodeAllowance allowance;  // started with the read
};

PngRead& ReadOf(png_structp png) { return *static_cast<PngRead*>(png_get_error_ptr(png)); }

[[noreturn]] void Error(png_structp png, png_const_charp) { std::longjmp(ReadOf(png).refusal, 1); }

// What libpng only warns of leaves the picture whole (an ancillary chunk dropped for its CRC, image data past the last
// row), as Qt's plugin took it; nothing is printed.
void Warning(png_structp, png_const_charp) {}

// The file's bytes from where the last read ended; the file ending first is damage. Once the last row is in the
// picture, libpng goes on to inflate the image data to its end (unbounded: a few MB of it make GB of zeros), so the
// read ends there, with the picture whole. Among the rows, all it reads is image data for the inflater (a few KB at a
// time), which the allowance counts before it is inflated.
void Input(png_structp png, png_bytep out, size_t count) {
    PngRead& read = *static_cast<PngRead*>(png_get_io_ptr(png));
    if (read.inRows &&
        (read.interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= read.height)) {
        read.rowsRead = true;
        std::longjmp(read.refusal, 1);
    }
    if (count > read.size - read.pos) png_error(png, "the file ends early");
    if (read.inRows) {
        read.allowance.Add(kPngDataBytes, int64_t(count));
        if (read.allowance.Spent()) {
            read.tooLong = true;
            std::longjmp(read.refusal, 1);
        }
    }
    std::memcpy(out, read.data + read.pos, count);
    read.pos += count;
}

// The steps that call into the library, each with its own landing place for an error. They own nothing.

bool Create(PngRead& read) {
    if (setjmp(read.refusal)) return false;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, Error, Warning);
    if (read.png == nullptr) return false;
    read.info = png_create_info_struct(read.png);
    if (read.info == nullptr) return false;
    png_set_read_fn(read.png, &read, Input);
    // The library's own limits, besides ours: the picture's sides, the chunks it may keep and their size.
    png_set_user_limits(read.png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_cache_max(read.png, 16);
    png_set_chunk_malloc_max(read.png, kMaxPngChunkBytes);
    // Every chunk but the header, palette, transparency, image data and end is skipped unread (text, profiles,
    // suggested palettes, Exif, chunks the library does not know); the resolution is read again.
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kResolution[] = {'p', 'H', 'Y', 's', '\0'};
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kResolution, 1);
    return true;
}

// The chunks up to the image data, and the transformations that give 8-bit red, green, blue and alpha.
bool ReadHeader(PngRead& read) {
    if (setjmp(read.refusal)) return false;
    png_structp png = read.png;
    png_infop info = read.info;
    png_read_info(png, info);
    const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    // Rounded, as Qt's plugin converted its 16-bit pictures.
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    read.passes = png_set_interlace_handling(png);
    read.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    read.height = png_get_image_height(png, info);
    read.pixelBits = png_get_channels(png, info) * depth;
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(png_get_image_width(png, info)) * 4;
}

// Every row of every pass into `pixels` (rows `pitch` bytes apart, `width` pixels): an interlaced picture's passes
// each fill in the pixels that the ones before left. Nothing after the last row is read. Each row the pass holds is
// counted in the allowance as the decoder starts on it: its bytes as inflated (its filter byte too), and the pixels of
// the picture's row it goes into (all of them: the pass's pixels lie across the whole row, and the first pass that
// reaches a row brings its memory in).
bool ReadRows(PngRead& read, uint8_t* pixels, size_t pitch, int width, int height) {
    if (setjmp(read.refusal)) return read.rowsRead;
    read.inRows = true;
    for (int pass = 0; pass < read.passes; ++pass) {
        const int64_t columns = read.interlaced ? PNG_PASS_COLS(int64_t(width), pass) : width;
        const int64_t rowBytes = (columns * read.pixelBits + 7) / 8 + 1;
        for (int y = 0; y < height; ++y) {
            if (columns > 0 && (!read.interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass))) {
                read.allowance.Add(kPngRowBytes, rowBytes);
                read.allowance.Add(kPngRowPixels, width);
            }
            png_read_row(read.png, pixels + pitch * size_t(y), nullptr);
        }
    }
    return true;
}

// Frees the library's memory when the read ends, however it ends.
class DestroyAtEnd {
public:
    explicit DestroyAtEnd(PngRead& read) : read_(read) {}
    ~DestroyAtEnd() {
        if (read_.png != nullptr) png_destroy_read_struct(&read_.png, read_.info != nullptr ? &read_.info : nullptr, nullptr);
    }
    DestroyAtEnd(const DestroyAtEnd&) = delete;
    DestroyAtEnd& operator=(const DestroyAtEnd&) = delete;

private:
    PngRead& read_;
};

}  // namespace

QImage ReadPng(QByteArrayView file, PictureRefusal* refusal, DecodeAllowance* work) {
    const QSize size = PngPictureSize(file);
    const auto refuse = [&](PictureRefusal::Kind kind) {
        if (refusal != nullptr) *refusal = {kind, size};
        return QImage();
    };
    if (!size.isValid()) return refuse(PictureRefusal::NoPicture);
    switch (CheckPngChunks(file)) {
    case PngChunks::Damaged: return refuse(PictureRefusal::NoPicture);
    case PngChunks::TooMany: return refuse(PictureRefusal::TooLong);
    case PngChunks::Whole: break;
    }
    if (!PictureSizeAllowed(size.width(), size.height())) return refuse(PictureRefusal::TooLarge);

    PngRead read;
    std::memset(static_cast<void*>(&read), 0, sizeof read);
    read.data = reinterpret_cast<const uint8_t*>(file.data());
    read.size = size_t(file.size());
    read.allowance = DecodeAllowance(kPngAllowance);
    const DestroyAtEnd destroy(read);
    if (!Create(read) || !ReadHeader(read)) return refuse(PictureRefusal::NoPicture);
    // The header libpng read is the one told above.
    if (png_get_image_width(read.png, read.info) != uint32_t(size.width()) ||
        png_get_image_height(read.png, read.info) != uint32_t(size.height()))
        return refuse(PictureRefusal::NoPicture);
    QImage image(size, QImage::Format_RGBA8888);
    if (image.isNull()) return refuse(PictureRefusal::TooLarge);
    const bool rowsRead = ReadRows(read, image.bits(), size_t(image.bytesPerLine()), size.width(), size.height());
    if (work != nullptr) *work = read.allowance;
    if (!rowsRead) return refuse(read.tooLong ? PictureRefusal::TooLong : PictureRefusal::NoPicture);
    // libpng checks a chunk's CRC at its end, which the read does not reach in the chunk that holds the last row.
    if (read.pos > 0 && !PngChunkCrcRight(file, int64_t(read.pos) - 1)) return refuse(PictureRefusal::NoPicture);

    // What Qt's plugin kept besides the pixels that the program uses: the resolution, when given in dots a metre.
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(read.png, read.info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(std::min<png_uint_32>(x, INT_MAX)));
        image.setDotsPerMeterY(int(std::min<png_uint_32>(y, INT_MAX)));
    }
    return image;
}

}  // namespace vortel
