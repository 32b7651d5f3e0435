#pragma once
// Named key axes and buttons read from a JSON file:
//   {"axes": {"Throttle": {"positive": ["W", "UpArrow"], "negative": [], "gravity": 3, "sensitivity": 3}},
//    "buttons": {"Handbrake": ["Space"]}}
// Key names are those of KeyFromName. An unreadable file, an unknown key name or a
// mistyped field refuses the whole file and defines nothing.
#include <filesystem>
#include <string>

namespace engine {

class InputSystem;

bool LoadInputAxes(InputSystem& input, const std::filesystem::path& file, std::string& error);

} // namespace engine
