/*
 * Writes a number as text in three steps: Parse turns the format into a kind and a digit count,
 * the digits are made from the magnitude alone, and the minus sign goes on last. Keeping the sign
 * out lets grouping and zero padding work on bare digits. Doubles and 64-bit integers have
 * separate paths, so large integers never lose digits in a conversion to double.
 */
#include "engine/kits/NumberFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMaxDigits = 30;

struct Layout {
    char kind = 'G';  // 'N', 'F', 'D' or 'G' (general)
    int digits = 0;
};

Layout Parse(std::string_view format, bool integral) {
    Layout s;
    if (format.empty()) return s;
    const char k = char(std::toupper(static_cast<unsigned char>(format[0])));
    // -1 marks a digit count that could not be read, as in "N2x" or "D-1".
    int digits = -1;
    if (format.size() == 1) {
        digits = k == 'D' ? 0 : 2;  // the culture's defaults: no padding, two decimals
    } else {
        int d = 0;
        auto [end, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), d);
        if (ec == std::errc() && end == format.data() + format.size() && d >= 0) digits = d;
    }
    if ((k != 'N' && k != 'F' && k != 'D') || digits < 0) {
        Log::Warning("number format \"", format, "\" is not N<digits>, F<digits> or D<digits>");
        // The layout is still the general one here, so the number is written all the same.
        return s;
    }
    if (digits > kMaxDigits) {
        Log::Warning("number format \"", format, "\": at most ", kMaxDigits, " digits");
        digits = kMaxDigits;
    }
    if (k == 'D' && !integral) Log::Warning("number format \"", format, "\" is for whole numbers; rounding");
    s.kind = k;
    s.digits = digits;
    return s;
}

// Inserts "," between groups of three digits of the whole part.
std::string Group(const std::string& digits) {
    const size_t dot = digits.find('.');
    const size_t whole = dot == std::string::npos ? digits.size() : dot;
    std::string out;
    for (size_t i = 0; i < whole; ++i) {
        // A comma goes in where a multiple of three digits remains: in 1234567, before the 2 (6
        // left) and the 5 (3 left).
        if (i > 0 && (whole - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    out.append(digits, whole, std::string::npos);
    return out;
}

bool AllZero(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

std::string Fixed(double magnitude, int digits) {
    // Room for the largest double: 309 whole digits, a point and kMaxDigits decimals make 340.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

std::string Padded(std::string digits, int width) {
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
    return digits;
}

} // namespace

std::string FormatNumber(double value, std::string_view format) {
    if (std::isnan(value)) return "NaN";
    // Handled before Parse, so a bad format is not logged for these values.
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const Layout s = Parse(format, std::floor(value) == value);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string body;
    switch (s.kind) {
        case 'N': body = Group(Fixed(magnitude, s.digits)); break;
        case 'F': body = Fixed(magnitude, s.digits); break;
        case 'D': body = Padded(Fixed(magnitude, 0), s.digits); break;
        default: {
            char buf[64];
            // Without a format argument, to_chars gives the shortest text that reads back as the
            // same double, which may have an exponent, such as 1e+30.
            auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
            body.assign(buf, r.ptr);
        }
    }
    // -0.04 in "F1" has the body "0.0", so the sign is dropped.
    return (negative && !AllZero(body) ? "-" : "") + body;
}

std::string FormatNumber(int64_t value, std::string_view format) {
    const Layout s = Parse(format, true);
    const bool negative = value < 0;
    // Negating the lowest int64_t would overflow; unsigned subtraction wraps and gives
    // 9223372036854775808.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string body;
    switch (s.kind) {
        // A whole number has no fraction to round, so its decimals are plain zeros.
        case 'N': body = Group(digits) + (s.digits > 0 ? "." + std::string(size_t(s.digits), '0') : ""); break;
        case 'F': body = digits + (s.digits > 0 ? "." + std::string(size_t(s.digits), '0') : ""); break;
        case 'D': body = Padded(digits, s.digits); break;
        default: body = digits;
    }
    return (negative ? "-" : "") + body;
}

} // namespace engine
