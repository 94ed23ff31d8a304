#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vortel {

// Round a float to an integer, halves to the even neighbour (1.5 -> 2, 2.5 -> 2, -0.5 -> 0).
// Values beyond the 32-bit range are clamped to it; NaN gives 0.
int32_t Round(double v);
// Cut toward zero, with the same range guard as Round.
int32_t Trunc(double v);
// Round to a 64-bit integer, halves to even, clamped to the 64-bit range; NaN gives 0.
int64_t Round64(double v);

// Fixed notation with `decimals` digits after '.', locale-free and correctly rounded (an exact
// binary tie goes to the even digit). A value that would print as negative zero loses its sign.
// FormatFixed(0.5, 8) == "0.50000000"; FormatFixed(-0.000001, 5) == "0.00000".
std::string FormatFixed(double v, int decimals);
// FormatFixed written to `out`, which holds at least kFixedTextMax bytes; returns the end of the text. Meant for
// writers of large files: no allocation, and a fast path for the usual few decimals.
inline constexpr int kFixedTextMax = 400;
char* FormatFixedTo(char* out, double v, int decimals);
// Decimal integer text.
std::string FormatInt(int64_t v);
// Integer text padded with zeros to at least `width` digits, the sign before the digits
// (FormatIntPadded(-5, 3) == "-005").
std::string FormatIntPadded(int64_t v, int width);
// The shortest text that reads back to the same double, in plain decimal notation where it
// is short enough ("1.02", "30", "0.125"), otherwise in exponent form ("1e-41").
std::string FormatGeneral(double v);

// Strict parsing: the whole text must be one number (a leading '+' is accepted, surrounding
// blanks are not). NaN, infinity and numbers too large for a double are refused; a number too
// small for one reads as the zero it rounds to ("1e-400" gives 0, "-1e-400" -0). Returns false
// and leaves `out` alone on failure.
bool ParseDouble(std::string_view text, double& out);
bool ParseInt(std::string_view text, int32_t& out);
bool ParseInt64(std::string_view text, int64_t& out);

}  // namespace vortel
