#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vortel {

namespace {

template <typename Int>
Int ClampToInt(double r) {
    if (std::isnan(r)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // The largest double below 2^(bits-1): the upper bound itself is not representable as Int.
    constexpr double hi = -lo;
    if (r <= lo) return std::numeric_limits<Int>::min();
    if (r >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

std::string_view StripPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-1" and "++1" are not numbers.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return {};
    }
    return text;
}

// Plain decimals ("-0.25000000", "12", "5.", ".5") of at most 15 digits, the form every writer here uses: the digits
// make an exact integer below 2^53 and the power of ten is exact, so one division gives the correctly rounded value,
// the same one from_chars gives. Anything else (exponents, longer numbers, other text) answers false.
bool ParsePlainDecimal(std::string_view text, double& out) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t k = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++k;
    int64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            if (++digits > 15) return false;
            m = m * 10 + (c - '0');
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    const double v = double(m) / kPow10[decimals];
    out = negative ? -v : v;
    return true;
}

// For a whole number text that from_chars finds out of range: whether it is too small rather than too large. The
// power of ten of its first significant digit tells: negative for an underflow (below 2.5e-324), not for an overflow
// (1.8e308 and up). The exponent saturates, so that a huge one cannot wrap.
bool isUnderflow(std::string_view text) {
    size_t k = text.empty() || text[0] != '-' ? 0 : 1;
    int64_t intDigits = 0, digits = 0, first = -1;
    bool point = false;
    for (; k < text.size() && text[k] != 'e' && text[k] != 'E'; ++k) {
        if (text[k] == '.') {
            point = true;
            continue;
        }
        if (first < 0 && text[k] != '0') first = digits;
        ++digits;
        intDigits += !point;
    }
    if (first < 0) return false;  // zero is never out of range
    int64_t exponent = 0;
    bool negative = false;
    if (k < text.size()) {
        ++k;
        if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
        for (; k < text.size(); ++k) exponent = std::min<int64_t>(exponent * 10 + (text[k] - '0'), int64_t(1) << 40);
    }
    return intDigits - 1 - first + (negative ? -exponent : exponent) < 0;
}

}  // namespace

int32_t Round(double v) {
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    return ClampToInt<int32_t>(std::nearbyint(v));
}

int64_t Round64(double v) { return ClampToInt<int64_t>(std::nearbyint(v)); }

int32_t Trunc(double v) { return ClampToInt<int32_t>(std::trunc(v)); }

char* FormatFixedTo(char* out, double v, int decimals) {
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals >= 0 && decimals <= 9) {
        // Below 2^32 the scaled value is within 2^-22 of the exact one, so unless it lies next to a half its
        // nearest integer is the correctly rounded result; near halves (and beyond) to_chars decides.
        const double x = v * kScale[decimals];
        if (std::fabs(x) < 4294967296.0) {
            const double below = std::floor(x);
            const double frac = x - below;
            if (std::fabs(frac - 0.5) > 1e-6) {
                int64_t r = static_cast<int64_t>(below) + (frac > 0.5 ? 1 : 0);
                if (r < 0) {  // a value that rounds to 0 is written without its sign
                    *out++ = '-';
                    r = -r;
                }
                const auto unit = static_cast<int64_t>(kScale[decimals]);
                out = std::to_chars(out, out + 24, r / unit).ptr;
                if (decimals > 0) {
                    *out++ = '.';
                    int64_t rest = r % unit;
                    for (int k = decimals - 1; k >= 0; --k) {
                        out[k] = static_cast<char>('0' + rest % 10);
                        rest /= 10;
                    }
                    out += decimals;
                }
                return out;
            }
        }
    }
    char* const start = out;
    out = std::to_chars(out, out + kFixedTextMax, v, std::chars_format::fixed, decimals).ptr;
    if (*start == '-' && std::string_view(start, out - start).find_first_not_of("-0.") == std::string_view::npos) {
        std::copy(start + 1, out, start);
        --out;
    }
    return out;
}

std::string FormatFixed(double v, int decimals) {
    char buf[kFixedTextMax];
    return std::string(buf, FormatFixedTo(buf, v, decimals));
}

std::string FormatInt(int64_t v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatIntPadded(int64_t v, int width) {
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    std::string digits(buf, res.ptr);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::string FormatGeneral(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s == "-0") s = "0";
    return s;
}

bool ParseDouble(std::string_view text, double& out) {
    text = StripPlus(text);
    if (text.empty()) return false;
    if (ParsePlainDecimal(text, out)) return true;
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ptr != text.data() + text.size()) return false;
    // from_chars answers out of range for a number that rounds to zero as for one too large: the first is a number
    // like any other, the zero it rounds to.
    if (res.ec == std::errc::result_out_of_range && isUnderflow(text)) {
        out = text[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInt64(std::string_view text, int64_t& out) {
    text = StripPlus(text);
    if (text.empty()) return false;
    if (text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int64_t v = 0;  // short unsigned digits cannot overflow: the common case without a library call
        for (char c : text) v = v * 10 + (c - '0');
        out = v;
        return true;
    }
    int64_t v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view text, int32_t& out) {
    int64_t v = 0;
    if (!ParseInt64(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace vortel
