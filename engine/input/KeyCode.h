#pragma once
// Keyboard keys, and their names as scripts and the named-axis set-up write them.
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "A", "Space", "UpArrow", "Escape"... (the enumerator's name).
std::string_view KeyName(KeyCode key);
// A key by name, case-insensitive: the enumerator's name, a single letter or
// digit ("a", "7"), or one of the aliases "up", "down", "left", "right",
// "enter", "esc", "back" (the phone's back button), "shift", "ctrl", "alt".
std::optional<KeyCode> KeyFromName(std::string_view name);

} // namespace engine
