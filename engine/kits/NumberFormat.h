#pragma once
// Numbers as the interface shows them, in one fixed culture whatever the device:
//   "N0" grouped thousands: 1234567 -> "1,234,567"    "N2": 1234.5 -> "1,234.50"
//   "F1" fixed decimals:    3.14159 -> "3.1"            "D4" zero-padded: 7 -> "0007", -7 -> "-0007"
// Letters may be lower case ("n0"). Rounding is half to even on the exact value of the
// number (2.5 -> "2", 0.125 "F2" -> "0.12"); a result that rounds to zero has no minus sign.
// NaN gives "NaN", infinities "Infinity" / "-Infinity". An unknown format is logged and
// the number is written in its shortest form; "D" of a fractional number rounds it first.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(int64_t value, std::string_view format);
inline std::string FormatNumber(int value, std::string_view format) { return FormatNumber(int64_t(value), format); }
inline std::string FormatNumber(float value, std::string_view format) { return FormatNumber(double(value), format); }

} // namespace engine
