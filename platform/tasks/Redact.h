#pragma once
// Forms of secrets that may appear in logs: never a whole e-mail address.
#include <string>
#include <string_view>

namespace platform {

// "jane.doe@example.com" -> "j***@e***"; text without '@' -> "***".
std::string MaskEmail(std::string_view email);

} // namespace platform
