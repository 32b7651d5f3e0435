#pragma once
// Checks of what a user types, applied by the service whatever the client did.
#include <string>
#include <string_view>

namespace platform::auth {

constexpr int kMinPasswordChars = 6;
constexpr int kMaxPasswordChars = 1024;

// Trimmed and lowercased (ASCII), the form used for lookups.
std::string NormaliseEmail(std::string_view email);
// A plausible address: one '@' with text on both sides, no spaces or control
// characters, at most 254 bytes. The game's own test is stricter.
bool PlausibleEmail(std::string_view normalised);
// Characters (UTF-8 code points) in the text.
int CountChars(std::string_view text);
bool AcceptablePassword(std::string_view password);

} // namespace platform::auth
