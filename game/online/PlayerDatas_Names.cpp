// Player names as the online play accepts them.
#include <string>

#include "game/core/PlayerDatas.h"

std::string PlayerDatas::CheckNameValid(const std::string& name) {
    // Names are UTF-8. A character outside the basic multilingual plane is a 4-byte
    // sequence; an encoded lone surrogate is 0xED followed by 0xA0..0xBF. Both go;
    // everything else is kept as it is.
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        size_t len = 1;
        if (b >= 0xF0 && b <= 0xF7) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        // Never run past a truncated sequence: take only its continuation bytes.
        size_t end = i + 1;
        while (end < name.size() && end < i + len && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        const bool outsideBmp = len == 4;
        const bool surrogate = b == 0xED && end > i + 1 && static_cast<unsigned char>(name[i + 1]) >= 0xA0;
        if (!outsideBmp && !surrogate) out.append(name, i, end - i);
        i = end;
    }
    return out;
}
