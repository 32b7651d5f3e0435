#pragma once
// Node paths ("users/<uid>/cars/13/Vynils") and the rules for their keys.
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/Result.h"

namespace platform::clouddb {

constexpr std::size_t kMaxKeyBytes = 768;
constexpr std::size_t kMaxPathSegments = 32;

// A key is 1..768 bytes of UTF-8 without '/', '.', '#', '$', '[', ']' or control
// characters.
bool IsValidKey(std::string_view key);
// Splits a path into its keys; leading and trailing '/' are ignored and "" is the
// root. InvalidArgument for an empty segment ("a//b") or an invalid key.
Result<std::vector<std::string>> ParsePath(std::string_view path);
std::string JoinPath(const std::vector<std::string>& segments);
// Whether the user may read, write and remove at this path: only under
// "users/<own uid>".
bool UserMayAccess(std::string_view uid, const std::vector<std::string>& segments);

} // namespace platform::clouddb
