#include "platform/jpeg_codec.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QColorSpace>
#include <QImageReader>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/picture_data.h"

namespace vortel {

namespace {

// The decoder reads the file in chunks of this size, never the whole file at once.
constexpr size_t kChunk = 64 * 1024;
// The most ICC profile bytes kept; a larger profile is left out (the picture keeps no colour space).
constexpr qsizetype kMaxProfile = 16 << 20;

// Everything one read shares with the library's callbacks. A refusal jumps (longjmp) from inside the library back to
// the step that called it; the steps (ReadHeader, DecodeRows) and every callback own nothing that a destructor would
// free, so the jump skips no destructor. What owns memory (the chunk, the image, the profile) lives in the frame of
// ReadJpeg or JpegPictureSize, which no jump crosses, and the library's own memory is freed by
// jpeg_destroy_decompress there.
struct JpegRead {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    std::jmp_buf refusal;
    QIODevice* device;
    JOCTET* chunk;         // kChunk bytes
    QByteArray* profile;   // the ICC profile's pieces, or nullptr when not wanted
    bool created;
    int64_t fileBytes;     // from the device's position to its end, or -1 when it tells no size
    int64_t bytesRead;     // of the file, so far
    JpegScanBytes scanBytes;  // of the bytes read so far
    int scansCounted;      // the scans whose blocks are counted
    int64_t scanBlocks;    // the blocks of every scan so far, added up
    DecodeAllowance allowance;  // of an arithmetic-coded picture, started with the read
    PictureRefusal::Kind refusedAs;  // why a refusal jumped
};

JpegRead& ReadOf(j_common_ptr info) { return *static_cast<JpegRead*>(info->client_data); }
JpegRead& ReadOf(j_decompress_ptr info) { return *static_cast<JpegRead*>(info->client_data); }

[[noreturn]] void Refuse(j_common_ptr info) { std::longjmp(ReadOf(info).refusal, 1); }

[[noreturn]] void RefuseAs(j_common_ptr info, PictureRefusal::Kind kind) {
    ReadOf(info).refusedAs = kind;
    Refuse(info);
}

// The library's memory runs out where the picture's buffers would pass the bound set on them.
void ErrorExit(j_common_ptr info) {
    const int code = info->err->msg_code;
    RefuseAs(info, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? PictureRefusal::TooLarge
                                                                                : PictureRefusal::NoPicture);
}

// Warnings a sound file may draw from its header alone; the data stays whole. Every other warning says that data
// is corrupt or missing (premature end, corrupt data, extraneous bytes, a lost restart, a bogus progression, a bad
// code), after which the library would still hand back a whole picture with rows it invented.
bool HarmlessWarning(int code) {
    return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_NOT_SEQUENTIAL ||
           code == JWRN_BOGUS_ICC;
}

void EmitMessage(j_common_ptr info, int level) {
    if (level < 0 && !HarmlessWarning(info->err->msg_code)) Refuse(info);
}

void OutputMessage(j_common_ptr) {}  // nothing is printed

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    JpegRead& read = ReadOf(info);
    const qint64 n = read.device->read(reinterpret_cast<char*>(read.chunk), qint64(kChunk));
    if (n <= 0) {
        // The file ends before the picture does: damage (the warning refuses it).
        WARNMS(info, JWRN_JPEG_EOF);
        read.chunk[0] = 0xFF;
        read.chunk[1] = JPEG_EOI;
        info->src->next_input_byte = read.chunk;
        info->src->bytes_in_buffer = 2;
        return TRUE;
    }
    read.bytesRead += n;
    read.scanBytes.Feed(read.chunk, size_t(n));
    read.allowance.Add(kJpegScanBytes, read.scanBytes.Count() - read.allowance.Units(kJpegScanBytes));
    info->src->next_input_byte = read.chunk;
    info->src->bytes_in_buffer = size_t(n);
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr& source = *info->src;
    while (count > 0 && size_t(count) > source.bytes_in_buffer) {
        count -= long(source.bytes_in_buffer);
        source.bytes_in_buffer = 0;
        (void)source.fill_input_buffer(info);
    }
    if (count <= 0) return;
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

JOCTET NextByte(j_decompress_ptr info) {
    if (info->src->bytes_in_buffer == 0) (void)info->src->fill_input_buffer(info);
    --info->src->bytes_in_buffer;
    return *info->src->next_input_byte++;
}

void KeepProfileBytes(QByteArray& profile, const JOCTET* bytes, size_t count) {
    try {
        profile.append(reinterpret_cast<const char*>(bytes), qsizetype(count));
    } catch (...) {
        profile.clear();  // no exception may cross the library's frames
    }
}

// An APP2 segment: the pieces of an ICC profile are joined in the order they come, as Qt's own reader joins them
// (a segment of more than 146 bytes of data that starts "ICC_PROFILE"); the rest is skipped.
boolean ReadApp2(j_decompress_ptr info) {
    JpegRead& read = ReadOf(info);
    long length = long(NextByte(info)) << 8;
    length += NextByte(info);
    length -= 2;
    constexpr long kHead = 14;  // "ICC_PROFILE", NUL, sequence number, count
    if (length <= 146 || read.profile == nullptr) {
        SkipInput(info, length);
        return TRUE;
    }
    if (read.profile->size() + length - kHead > kMaxProfile) {
        // Not a profile anyone writes: the picture keeps none.
        read.profile->clear();
        read.profile = nullptr;
        SkipInput(info, length);
        return TRUE;
    }
    JOCTET head[kHead];
    for (JOCTET& b : head) b = NextByte(info);
    length -= kHead;
    if (std::memcmp(head, "ICC_PROFILE", 12) != 0) {
        SkipInput(info, length);
        return TRUE;
    }
    while (length > 0) {
        if (info->src->bytes_in_buffer == 0) (void)info->src->fill_input_buffer(info);
        const size_t n = std::min(size_t(length), info->src->bytes_in_buffer);
        KeepProfileBytes(*read.profile, info->src->next_input_byte, n);
        info->src->next_input_byte += n;
        info->src->bytes_in_buffer -= n;
        length -= long(n);
    }
    return TRUE;
}

// Called before each row of blocks the decoder takes in or puts out: bounds the scans, the passes they make over the
// picture, and the data and the time of an arithmetic-coded picture, before they cost seconds.
void Progress(j_common_ptr common) {
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    JpegRead& read = ReadOf(common);
    if (info->input_scan_number != read.scansCounted) {
        if (info->input_scan_number > kMaxJpegScans) RefuseAs(common, PictureRefusal::TooLong);
        read.scansCounted = info->input_scan_number;
        int64_t blocks = 0;
        for (int c = 0; c < info->comps_in_scan; ++c)
            blocks += int64_t(info->cur_comp_info[c]->width_in_blocks) * info->cur_comp_info[c]->height_in_blocks;
        read.scanBlocks += blocks;
        read.allowance.Add(kJpegScanBlocks, blocks);
        if (read.scanBlocks > kMaxJpegScanBlocks) RefuseAs(common, PictureRefusal::TooLong);
    }
    if (info->arith_code && (read.bytesRead > kMaxJpegArithmeticBytes || read.allowance.Spent()))
        RefuseAs(common, PictureRefusal::TooLong);
}

// The records set up before the first call into the library.
void Prepare(JpegRead& read, QIODevice& device, JOCTET* chunk, QByteArray* profile) {
    std::memset(static_cast<void*>(&read), 0, sizeof read);
    read.device = &device;
    read.chunk = chunk;
    read.profile = profile;
    read.info.err = jpeg_std_error(&read.errors);
    read.errors.error_exit = ErrorExit;
    read.errors.emit_message = EmitMessage;
    read.errors.output_message = OutputMessage;
    read.info.client_data = &read;
    read.source.init_source = InitSource;
    read.source.fill_input_buffer = FillInput;
    read.source.skip_input_data = SkipInput;
    read.source.resync_to_restart = jpeg_resync_to_restart;
    read.source.term_source = TermSource;
    read.progress.progress_monitor = Progress;
    read.fileBytes = device.isSequential() ? -1 : device.size() - device.pos();
    read.allowance = DecodeAllowance(kJpegArithmeticAllowance);
}

// The steps that call into the library, each with its own landing place for a refusal. They own nothing.

bool ReadHeader(JpegRead& read) {
    if (setjmp(read.refusal)) return false;
    jpeg_create_decompress(&read.info);  // keeps err and client_data
    read.created = true;
    read.info.src = &read.source;
    read.info.progress = &read.progress;
    if (read.profile != nullptr) jpeg_set_marker_processor(&read.info, JPEG_APP0 + 2, ReadApp2);
    return jpeg_read_header(&read.info, TRUE) == JPEG_HEADER_OK;
}

// Adobe's inverted CMYK, as Qt's plugin converts every four-channel picture.
void CmykToRgba(const JSAMPLE* in, uint8_t* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        const int k = in[3];
        out[0] = uint8_t(k * in[0] / 255);
        out[1] = uint8_t(k * in[1] / 255);
        out[2] = uint8_t(k * in[2] / 255);
        out[3] = 255;
    }
}

// Decodes every row into `pixels` (rows `pitch` bytes apart), through `cmyk` (a row of four samples a pixel) when
// the picture is CMYK or YCCK.
bool DecodeRows(JpegRead& read, uint8_t* pixels, size_t pitch, JSAMPLE* cmyk) {
    if (setjmp(read.refusal)) return false;
    j_decompress_ptr info = &read.info;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        uint8_t* out = pixels + pitch * info->output_scanline;
        JSAMPROW row = cmyk != nullptr ? cmyk : out;
        if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
        if (cmyk != nullptr) CmykToRgba(cmyk, out, info->output_width);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Frees the library's memory when the read ends, however it ends.
class DestroyAtEnd {
public:
    explicit DestroyAtEnd(JpegRead& read) : read_(read) {}
    ~DestroyAtEnd() {
        if (read_.created) jpeg_destroy_decompress(&read_.info);
    }
    DestroyAtEnd(const DestroyAtEnd&) = delete;
    DestroyAtEnd& operator=(const DestroyAtEnd&) = delete;

private:
    JpegRead& read_;
};

}  // namespace

void JpegScanBytes::Marker(uint8_t code) {
    marker_ = code;
    // Fill bytes before a marker; markers that stand alone (start and end of image, restarts, TEM); and those that
    // begin a segment of the length their next two bytes give.
    if (code == 0xFF) state_ = kMarker;
    else if (code == 0x01 || (code >= 0xD0 && code <= 0xD9)) state_ = kBetween;
    else state_ = kLengthHigh;
}

void JpegScanBytes::Feed(const uint8_t* bytes, size_t count) {
    const uint8_t* const end = bytes + count;
    while (bytes < end) {
        switch (state_) {
        case kBetween:
            // Anything before the next marker is damage, which the decoder refuses.
            if (*bytes++ == 0xFF) state_ = kMarker;
            break;
        case kMarker:
            Marker(*bytes++);
            break;
        case kLengthHigh:
            left_ = uint32_t(*bytes++) << 8;
            state_ = kLengthLow;
            break;
        case kLengthLow:
            left_ |= *bytes++;
            left_ = left_ > 2 ? left_ - 2 : 0;
            state_ = kSegment;
            break;
        case kSegment: {
            const size_t n = std::min(size_t(left_), size_t(end - bytes));
            bytes += n;
            left_ -= uint32_t(n);
            break;
        }
        case kData: {
            const auto* ff = static_cast<const uint8_t*>(std::memchr(bytes, 0xFF, size_t(end - bytes)));
            const uint8_t* const stop = ff != nullptr ? ff : end;
            count_ += stop - bytes;
            bytes = stop;
            if (ff != nullptr) {
                ++bytes;
                state_ = kDataMarker;
            }
            break;
        }
        case kDataMarker: {
            // A stuffed zero or a restart is the data's own; fill bytes wait for the code; anything else ends the scan.
            const uint8_t code = *bytes++;
            if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
                count_ += 2;
                state_ = kData;
            } else if (code != 0xFF) {
                Marker(code);
            }
            break;
        }
        }
        if (state_ == kSegment && left_ == 0) state_ = marker_ == 0xDA ? kData : kBetween;
    }
}

QSize JpegPictureSize(QIODevice& device) {
    std::vector<JOCTET> chunk(kChunk);
    JpegRead read;
    Prepare(read, device, chunk.data(), nullptr);
    const DestroyAtEnd destroy(read);
    if (!ReadHeader(read)) return QSize();
    return QSize(int(std::min<JDIMENSION>(read.info.image_width, INT_MAX)),
                 int(std::min<JDIMENSION>(read.info.image_height, INT_MAX)));
}

QImage ReadJpeg(QIODevice& device, PictureRefusal* refusal, DecodeAllowance* work) {
    std::vector<JOCTET> chunk(kChunk);
    QByteArray profile;
    JpegRead read;
    Prepare(read, device, chunk.data(), &profile);
    const DestroyAtEnd destroy(read);
    const auto refuse = [&](PictureRefusal::Kind kind) {
        if (work != nullptr) *work = read.allowance;
        if (refusal != nullptr) {
            refusal->kind = kind;
            refusal->size = QSize(int(std::min<JDIMENSION>(read.info.image_width, INT_MAX)),
                                  int(std::min<JDIMENSION>(read.info.image_height, INT_MAX)));
        }
        return QImage();
    };
    if (!ReadHeader(read)) return refuse(PictureRefusal::NoPicture);
    jpeg_decompress_struct& info = read.info;
    const int64_t width = info.image_width, height = info.image_height;
    if (!PictureSizeAllowed(width, height)) return refuse(PictureRefusal::TooLarge);
    if (info.arith_code && read.fileBytes > kMaxJpegArithmeticBytes) return refuse(PictureRefusal::TooLong);
    for (int c = 0; c < info.num_components; ++c)
        read.allowance.Add(kJpegPictureBlocks,
                           int64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks);

    // Qt's plugin reads grey, RGB and YCbCr as colour, CMYK and YCCK through CMYK; any other kind is no picture.
    bool throughCmyk = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
        info.out_color_space = JCS_EXT_RGBA;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        throughCmyk = true;
        break;
    default:
        return refuse(PictureRefusal::NoPicture);
    }

    // The decoder's own buffers and the picture together within twice the allocation limit.
    const int64_t limit = int64_t(QImageReader::allocationLimit()) << 20;
    if (limit > 0) info.mem->max_memory_to_use = long(std::max<int64_t>(2 * limit - width * height * 4, 1));

    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull()) return refuse(PictureRefusal::TooLarge);
    std::vector<JSAMPLE> cmyk(throughCmyk ? size_t(width) * 4 : 0);
    if (!DecodeRows(read, image.bits(), size_t(image.bytesPerLine()), throughCmyk ? cmyk.data() : nullptr))
        return refuse(read.refusedAs);

    // What Qt's plugin keeps besides the pixels: the JFIF resolution (dots an inch or a centimetre) and the profile.
    if (info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * info.X_density));
        image.setDotsPerMeterY(int(100. * info.Y_density));
    }
    if (!profile.isEmpty()) image.setColorSpace(QColorSpace::fromIccProfile(profile));
    if (work != nullptr) *work = read.allowance;
    return image;
}

}  // namespace vortel
