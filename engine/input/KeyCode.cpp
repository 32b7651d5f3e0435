/*
 * Converts between key codes and their text names using one table indexed by the enumerator's
 * value plus a short alias list. Reading a name tries a single digit first, then the table, then
 * the aliases.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// Entries must follow the order of KeyCode, because the position is the code. A missing name would
// still compile and shift the later ones, leaving an empty string at the end.
constexpr std::array<std::string_view, size_t(KeyCode::Count)> kNames = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

struct Alias {
    std::string_view name;
    KeyCode key;
};
// Used only for reading names: "back" and "esc" both give Escape, while KeyName returns "Escape"
// for it.
constexpr Alias kAliases[] = {
    {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow},    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"enter", KeyCode::Return},      {"esc", KeyCode::Escape},
    {"back", KeyCode::Escape},      {"shift", KeyCode::LeftShift},   {"ctrl", KeyCode::LeftControl},
    {"alt", KeyCode::LeftAlt},
};

// The casts matter because std::tolower is undefined for negative char values other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view KeyName(KeyCode key) {
    const auto i = size_t(key);
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return KeyCode(int(KeyCode::Alpha0) + (name[0] - '0'));
    // Starts at 1 so that "None" is not accepted as a key.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (SameIgnoringCase(kNames[i], name)) return KeyCode(i);
    for (const auto& a : kAliases)
        if (SameIgnoringCase(a.name, name)) return a.key;
    return std::nullopt;
}

} // namespace engine
