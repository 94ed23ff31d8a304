#pragma once

// JPEG files made with the JPEG library's own encoder, for the tests and benchmarks of the picture readers: every
// colour kind, progressive scripts of any length, and the header fields a reader must take as they come.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QByteArray>

#include <jpeglib.h>

namespace vortel::test {

// What EncodeJpeg makes: the picture's size and samples, how the file stores them, and how it codes them.
struct JpegRecipe {
    int width = 16, height = 16;
    // What the samples are (JCS_GRAYSCALE, JCS_RGB or JCS_CMYK) and how the file stores them (JCS_GRAYSCALE,
    // JCS_YCbCr, JCS_RGB, JCS_CMYK, JCS_YCCK).
    J_COLOR_SPACE samples = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool adobeMarker = true;  // taken only where the library writes one (RGB, CMYK, YCCK)
    int quality = 90;
    // The luma's sampling factors when the file stores YCbCr: 2 x 2 (4:2:0, the library's own), 2 x 1 (4:2:2),
    // 1 x 2 (4:4:0) or 1 x 1 (4:4:4).
    int lumaH = 2, lumaV = 2;
    bool progressive = false;  // the library's own progressive script
    // A progressive script of exactly this many scans (every scan of a valid progression: the DC scan and its
    // refinements first, then each AC coefficient alone, first and refined bit by bit); 0 for none. At most 704 for
    // one component.
    int scans = 0;
    // Or a script of the DC scan and then this many scans of all 63 AC bands of the first component together: the
    // first at a point transform of wideScans - 1, then one refinement for each bit below (at most 11).
    int wideScans = 0;
    bool arithmetic = false;
    int restartInterval = 0;  // MCUs between restart markers; 0 for none
    int jfifMajor = 1, jfifMinor = 1;
    int densityUnit = 0, xDensity = 1, yDensity = 1;
    QByteArray icc;  // an ICC profile to carry, or none
    // Sample c of pixel (x, y); by default a pattern with detail in every row.
    std::function<uint8_t(int x, int y, int c)> sample;
};

// The pattern of the last (highest) frequency of an 8 x 8 block alone: every block holds that coefficient and no other.
inline uint8_t LastFrequencySample(int x, int y, int) {
    const double pi = 3.14159265358979323846;
    return uint8_t(128 + 120 * std::cos((2 * (x % 8) + 1) * 7 * pi / 16) * std::cos((2 * (y % 8) + 1) * 7 * pi / 16));
}

inline uint8_t PatternSample(int x, int y, int c) { return uint8_t((x * 7 + y * 13 + c * 50 + ((x * y) >> 3)) & 0xFF); }

// A sample of a fixed pseudo-random sequence: data no coding makes much smaller.
inline uint8_t NoiseSample(int x, int y, int c) {
    uint32_t v = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(c) * 0xC2B2AE3Du;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return uint8_t(v);
}

// The scans of a valid progression for one component, `count` of them at most (704 for all).
inline void AddProgressionScans(std::vector<jpeg_scan_info>& scans, int component, int count) {
    constexpr int kTopBit = 10;  // the largest point transform of 8-bit samples
    const auto add = [&](int ss, int se, int ah, int al) {
        if (count-- <= 0) return;
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = component;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        scans.push_back(s);
    };
    for (int band = 0; band < 64; ++band) {
        add(band, band, 0, kTopBit);
        for (int bit = kTopBit; bit > 0; --bit) add(band, band, bit, bit - 1);
    }
}

inline QByteArray EncodeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);  // a fixture the encoder refuses ends the program with the library's message
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    const int components = recipe.samples == JCS_GRAYSCALE ? 1 : recipe.samples == JCS_CMYK ? 4 : 3;
    info.image_width = JDIMENSION(recipe.width);
    info.image_height = JDIMENSION(recipe.height);
    info.input_components = components;
    info.in_color_space = recipe.samples;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, recipe.stored);
    if (recipe.stored == JCS_YCbCr) {
        info.comp_info[0].h_samp_factor = recipe.lumaH;
        info.comp_info[0].v_samp_factor = recipe.lumaV;
    }
    jpeg_set_quality(&info, recipe.quality, TRUE);
    info.write_Adobe_marker = info.write_Adobe_marker && recipe.adobeMarker;
    info.arith_code = recipe.arithmetic;
    if (!recipe.arithmetic) info.optimize_coding = TRUE;
    info.restart_interval = unsigned(recipe.restartInterval);
    info.JFIF_major_version = UINT8(recipe.jfifMajor);
    info.JFIF_minor_version = UINT8(recipe.jfifMinor);
    info.density_unit = UINT8(recipe.densityUnit);
    info.X_density = UINT16(recipe.xDensity);
    info.Y_density = UINT16(recipe.yDensity);
    std::vector<jpeg_scan_info> scans;
    if (recipe.scans > 0) {
        for (int c = 0, left = recipe.scans; c < info.num_components && left > 0; ++c) {
            const size_t before = scans.size();
            AddProgressionScans(scans, c, left);
            left -= int(scans.size() - before);
        }
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    } else if (recipe.wideScans > 0) {
        const auto add = [&](int ss, int se, int ah, int al) {
            jpeg_scan_info s{};
            s.comps_in_scan = 1;
            s.Ss = ss;
            s.Se = se;
            s.Ah = ah;
            s.Al = al;
            scans.push_back(s);
        };
        add(0, 0, 0, 0);
        add(1, 63, 0, recipe.wideScans - 1);
        for (int bit = recipe.wideScans - 1; bit > 0; --bit) add(1, 63, bit, bit - 1);
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    } else if (recipe.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    if (!recipe.icc.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(recipe.icc.constData()), unsigned(recipe.icc.size()));
    std::vector<uint8_t> row(size_t(recipe.width) * size_t(components));
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x)
            for (int c = 0; c < components; ++c)
                row[size_t(x) * size_t(components) + size_t(c)] = recipe.sample ? recipe.sample(x, y, c) : PatternSample(x, y, c);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// A sequential JPEG of width x height pixels whose every block holds the same coefficients, `coefficient(k)` for
// k = 0..63 row by row in the block (0 the DC), written as they are (a quantisation table of ones): files of a given
// cost to the decoder, which no picture an encoder is given would make. Grey, or with `colour` YCbCr at 4:2:0.
// Progressive, it is the DC scan and then one scan of all 63 AC bands; or the scans of `script` when given.
inline QByteArray EncodeJpegCoefficients(int width, int height, bool arithmetic,
                                         const std::function<int(int k)>& coefficient, bool progressive = false,
                                         bool colour = false, const std::vector<jpeg_scan_info>& script = {}) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = colour ? 3 : 1;
    info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);  // colour: YCbCr, the luma at 2 x 2
    jpeg_set_quality(&info, 100, TRUE);
    info.arith_code = arithmetic;
    if (!arithmetic) info.optimize_coding = TRUE;
    jpeg_scan_info scans[2] = {};
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    } else if (progressive) {
        scans[0].comps_in_scan = scans[1].comps_in_scan = 1;
        scans[1].Ss = 1;
        scans[1].Se = 63;
        info.scan_info = scans;
        info.num_scans = 2;
    }
    const int wide = colour ? 2 : 1;  // the luma's sampling factors
    std::vector<jvirt_barray_ptr> arrays(size_t(info.num_components));
    std::vector<JDIMENSION> across(arrays.size()), down(arrays.size());
    for (size_t c = 0; c < arrays.size(); ++c) {
        const int factor = c == 0 ? wide : 1;
        // Blocks of the component, as many as whole units of the luma's blocks make.
        across[c] = JDIMENSION((width + 8 * wide - 1) / (8 * wide) * factor);
        down[c] = JDIMENSION((height + 8 * wide - 1) / (8 * wide) * factor);
        arrays[c] = (*info.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, FALSE,
                                                     across[c], down[c], JDIMENSION(factor));
    }
    jpeg_write_coefficients(&info, arrays.data());
    for (size_t c = 0; c < arrays.size(); ++c)
        for (JDIMENSION y = 0; y < down[c]; ++y) {
            JBLOCKARRAY row =
                (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), arrays[c], y, 1, TRUE);
            for (JDIMENSION x = 0; x < across[c]; ++x)
                for (int k = 0; k < 64; ++k) row[0][x][k] = JCOEF(coefficient(k));
        }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Successive approximation over the full band: the DC scan of all `components` at point transform 3 and its three
// refinements, then for each component a scan of all 63 AC bands at point transform 9 and one refinement for each bit
// below: 34 scans for three components. A coefficient of 512 or more is in every AC scan from the first.
inline std::vector<jpeg_scan_info> FullBandRefinements(int components) {
    std::vector<jpeg_scan_info> scans;
    for (int bit = 3; bit >= 0; --bit) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int c = 0; c < components; ++c) dc.component_index[c] = c;
        dc.Ah = bit == 3 ? 0 : bit + 1;
        dc.Al = bit;
        scans.push_back(dc);
    }
    for (int c = 0; c < components; ++c)
        for (int bit = 9; bit >= 0; --bit) {
            jpeg_scan_info s{};
            s.comps_in_scan = 1;
            s.component_index[0] = c;
            s.Ss = 1;
            s.Se = 63;
            s.Ah = bit == 9 ? 0 : bit + 1;
            s.Al = bit;
            scans.push_back(s);
        }
    return scans;
}

// The JPEG with comment segments of `bytes` bytes together (65533 bytes each at most) just after its start.
inline QByteArray WithComments(const QByteArray& jpeg, int64_t bytes) {
    QByteArray out = jpeg.left(2);
    out.reserve(qsizetype(bytes + bytes / 65533 * 4 + 4) + jpeg.size());
    for (int64_t left = bytes; left > 0;) {
        const int n = int(std::min<int64_t>(left, 65533));
        out += QByteArray::fromHex("FFFE");
        out += char((n + 2) >> 8);
        out += char((n + 2) & 0xFF);
        out += QByteArray(n, 'c');
        left -= n;
    }
    return out + jpeg.mid(2);
}

}  // namespace vortel::test
