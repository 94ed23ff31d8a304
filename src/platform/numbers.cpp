#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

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

}  // namespace

int32_t Round(double v) {
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    return ClampToInt<int32_t>(std::nearbyint(v));
}

int64_t Round64(double v) { return ClampToInt<int64_t>(std::nearbyint(v)); }

int32_t Trunc(double v) { return ClampToInt<int32_t>(std::trunc(v)); }

std::string FormatFixed(double v, int decimals) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    if (!s.empty() && s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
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
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInt64(std::string_view text, int64_t& out) {
    text = StripPlus(text);
    if (text.empty()) return false;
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
