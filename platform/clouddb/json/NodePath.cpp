/*
 * Checks keys, splits paths into keys and joins them again, and decides from a split path whether
 * a user may reach a node. Each segment that ParsePath returns has passed IsValidKey, so it is not
 * empty and holds no slash.
 */
#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {

bool IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    // Unsigned, because where char is signed the bytes of non-ASCII UTF-8 would be negative and
    // fail the c < 0x20 test.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) return false;
        switch (c) {
        case '/': case '.': case '#': case '$': case '[': case ']': return false;
        default: break;
        }
    }
    return true;
}

Result<std::vector<std::string>> ParsePath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::vector<std::string> segments;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view key = path.substr(0, slash);
        if (!IsValidKey(key)) return Error{ErrorCode::InvalidArgument, "invalid key in path"};
        segments.emplace_back(key);
        if (segments.size() > kMaxPathSegments) return Error{ErrorCode::TooLarge, "path too deep"};
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

std::string JoinPath(const std::vector<std::string>& segments) {
    std::string out;
    for (auto& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

bool UserMayAccess(std::string_view uid, const std::vector<std::string>& segments) {
    // For uid "u1", "users/u1" and everything below it pass; "users" alone has one segment and
    // fails, as does the root.
    return !uid.empty() && segments.size() >= 2 && segments[0] == "users" && segments[1] == uid;
}

} // namespace platform::clouddb
