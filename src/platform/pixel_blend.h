#pragma once

// Source-over of one pixel, the blending QtCanvas does: shared so that pixels composed outside a canvas come out
// exactly as the canvas would draw them.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bitmap.h"

namespace vortel {

// A pixel's four bytes are read as one word with alpha in the top byte.
static_assert(std::endian::native == std::endian::little);

// x / 255 rounded to nearest, for x up to 255 * 255, in each 16-bit lane of a word.
inline uint32_t DivideLanes255(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Source-over of an opaque colour word with alpha a (0 .. 255) onto an opaque pixel word d, without a branch: red
// and blue, then green and alpha, two channels a multiplication. Alpha 0 gives d and 255 the colour.
inline uint32_t BlendOpaque(uint32_t d, uint32_t color, unsigned a) {
    const unsigned b = 255 - a;
    const uint32_t rb = DivideLanes255((color & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * b);
    const uint32_t ga = DivideLanes255(((color >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * b);
    return rb | (ga << 8);
}

#if defined(__SSE2__)
// DivideLanes255 in each of eight 16-bit lanes, of x + 128 (the rounding, which the caller may have added already):
// (y + (y >> 8)) >> 8 is (y * 257) >> 16 for y below 65536.
inline __m128i DivideLanes255Rounded(__m128i y) { return _mm_mulhi_epu16(y, _mm_set1_epi16(257)); }
inline __m128i DivideLanes255(__m128i x) { return DivideLanes255Rounded(_mm_add_epi16(x, _mm_set1_epi16(128))); }

// BlendOpaque on two pixels at once, a channel in each 16-bit lane: d the pixels, colour the colour's channels twice
// and a each pixel's alpha in its four lanes.
inline __m128i BlendOpaqueLanes(__m128i d, __m128i colour, __m128i a) {
    const __m128i b = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return DivideLanes255(_mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, b)));
}
#endif

// Source-over of a colour with alpha a (1 .. 255) onto one pixel, both red, green, blue, alpha in memory order
// and not premultiplied. color is the colour's pixel word with alpha 255.
inline void BlendPixel(uint8_t* p, uint32_t color, unsigned a) {
    uint32_t d;
    std::memcpy(&d, p, 4);
    if (a >= 255) {
        d = color;
    } else if ((d >> 24) == 255) {
        d = BlendOpaque(d, color, a);
    } else {
        const unsigned da = d >> 24;
        // Alpha of the result times 255 * 255; each colour weighted by its alpha.
        const unsigned out = a * 255 + da * (255 - a);
        if (out == 0) return;
        uint32_t r = 0;
        for (int k = 0; k < 3; ++k) {
            const unsigned s = (color >> (8 * k)) & 0xFF, c = (d >> (8 * k)) & 0xFF;
            r |= ((s * a * 255 + c * da * (255 - a) + out / 2) / out) << (8 * k);
        }
        d = r | (((out + 127) / 255) << 24);
    }
    std::memcpy(p, &d, 4);
}

// The pixel word of a colour, made opaque.
inline uint32_t OpaqueWord(TAlphaColor color) { return PixelWord(color | 0xFF000000u); }

}  // namespace vortel
