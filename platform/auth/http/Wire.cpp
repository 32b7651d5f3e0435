#include "platform/auth/http/Wire.h"

#include <nlohmann/json.hpp>

namespace platform::auth {
namespace {

using nlohmann::json;

json ParseObject(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    return j.is_object() ? j : json::object();
}

Error BadReply() { return Error{ErrorCode::Internal, "the server sent a reply that cannot be read"}; }

} // namespace

int HttpStatusFor(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidArgument: return 400;
    case ErrorCode::WeakPassword: return 400;
    case ErrorCode::InvalidToken: return 400;
    case ErrorCode::InvalidCredentials: return 401;
    case ErrorCode::NotSignedIn: return 401;
    case ErrorCode::PermissionDenied: return 403;
    case ErrorCode::EmailInUse: return 409;
    case ErrorCode::TooLarge: return 413;
    case ErrorCode::TooManyAttempts: return 429;
    case ErrorCode::Busy: return 503;
    case ErrorCode::Unavailable: return 503;
    case ErrorCode::Internal: return 500;
    case ErrorCode::Injected: return 500;
    }
    return 500;
}

std::string ErrorBody(const Error& error) {
    return json{{"error", ErrorCodeName(error.code)}, {"message", error.message}}.dump();
}

Error ErrorFromReply(int status, const std::string& body) {
    json j = ParseObject(body);
    if (j.contains("error") && j["error"].is_string()) {
        Error e{ErrorCodeFromName(j["error"].get<std::string>()), ""};
        if (j.contains("message") && j["message"].is_string()) e.message = j["message"].get<std::string>();
        return e;
    }
    switch (status) {
    case 413: return Error{ErrorCode::TooLarge, "the request is too large"};
    case 431: return Error{ErrorCode::TooLarge, "the request headers are too large"};
    default: return Error{ErrorCode::Internal, "the server answered with status " + std::to_string(status)};
    }
}

std::string UserJson(const UserInfo& u) {
    return json{{"uid", u.uid}, {"email", u.email}, {"displayName", u.displayName}, {"anonymous", u.anonymous}}.dump();
}

static Result<UserInfo> UserFrom(const json& j) {
    if (!j.is_object() || !j.contains("uid") || !j["uid"].is_string()) return BadReply();
    UserInfo u;
    u.uid = j["uid"].get<std::string>();
    u.email = j.value("email", std::string());
    u.displayName = j.value("displayName", std::string());
    u.anonymous = j.value("anonymous", false);
    return u;
}

Result<UserInfo> ParseUser(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return BadReply();
    return UserFrom(j);
}

std::string GrantJson(const SessionGrant& g) {
    json user = json::parse(UserJson(g.user));
    return json{{"user", user}, {"token", g.token}}.dump();
}

Result<SessionGrant> ParseGrant(const std::string& body) {
    json j = ParseObject(body);
    if (!j.contains("user") || !j.contains("token") || !j["token"].is_string()) return BadReply();
    auto user = UserFrom(j["user"]);
    if (!user) return user.error();
    return SessionGrant{user.value(), j["token"].get<std::string>()};
}

std::string FieldsJson(std::initializer_list<std::pair<const char*, std::string_view>> fields) {
    json j = json::object();
    for (auto& [name, value] : fields) j[name] = std::string(value);
    // Replace rather than throw on text that is not valid UTF-8; the service
    // then refuses it as it would any wrong value.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string FieldOf(const std::string& body, const char* name) {
    json j = ParseObject(body);
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string PercentEncode(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace platform::auth
