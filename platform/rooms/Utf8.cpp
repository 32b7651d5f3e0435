/*
 * Decodes UTF-8 one code point at a time, to check texts and to tidy nicks. DecodeOne does the
 * strict work and reports length 0 for bad bytes; IsValidUtf8 stops there, while NormaliseNick
 * steps over the byte and goes on. NormaliseNick copies whole encoded sequences, so its limit
 * never cuts inside a code point.
 */
#include "platform/rooms/Utf8.h"

#include <cstdint>

namespace platform::rooms {
namespace {

// Decodes one code point at s[i]; returns its length, or 0 when malformed.
size_t DecodeOne(std::string_view s, size_t i, uint32_t& cp) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = byte(i);
    size_t len;
    // Smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

} // namespace

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t n = DecodeOne(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string NormaliseNick(std::string_view nick, size_t maxCodePoints, std::string_view fallback) {
    std::string out;
    size_t count = 0;
    // Inner spaces count towards the limit but trailing ones are cut afterwards, so "ab  cd" with
    // a limit of 4 gives "ab".
    size_t lastNonSpaceEnd = 0;
    for (size_t i = 0; i < nick.size() && count < maxCodePoints;) {
        uint32_t cp;
        size_t n = DecodeOne(nick, i, cp);
        if (n == 0) { // not expected: skip the byte
            ++i;
            continue;
        }
        std::string_view piece = nick.substr(i, n);
        i += n;
        // Skipped before the count, so control characters use up none of the limit.
        if (IsControl(cp)) continue;
        if (IsSpace(cp) && out.empty()) continue; // leading white space
        out.append(piece);
        ++count;
        if (!IsSpace(cp)) lastNonSpaceEnd = out.size();
    }
    out.resize(lastNonSpaceEnd); // trailing white space
    if (out.empty()) return std::string(fallback);
    return out;
}

} // namespace platform::rooms
