#pragma once
// UTF-8 checks for the texts that cross the wire.
#include <string>
#include <string_view>

namespace platform::rooms {

// Well-formed UTF-8: no overlong forms, no UTF-16 surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// A nick as the server stores and shows it: control characters removed, outer
// white space trimmed, at most maxCodePoints code points; `fallback` when
// nothing is left. Input is valid UTF-8 (the decoders reject anything else).
std::string NormaliseNick(std::string_view nick, size_t maxCodePoints, std::string_view fallback);

} // namespace platform::rooms
