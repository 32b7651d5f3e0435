/*
 * Turns users, session grants, room tickets and errors into JSON text and back, so that both ends
 * of the wire use one set of member names. Incoming text is first walked by a depth-counting SAX
 * handler and is parsed into a tree only when that walk succeeds. Reply readers then test for the
 * members they cannot do without and report one Internal error when those are missing, while the
 * reader of request bodies tells malformed text from text nested too deep. Nothing is kept between
 * calls.
 */
#include "platform/auth/http/Wire.h"

#include <nlohmann/json.hpp>

namespace platform::auth {
namespace {

using nlohmann::json;

// Walks the text without building anything and says whether its arrays and
// objects nest at most kMaxBodyDepth deep; the parser that builds a tree, and
// everything that copies one, recurse once per level.
class DepthCheck : public nlohmann::json_sax<json> {
public:
    // True tells the parser to carry on; scalars and keys leave the depth as it is.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    // JSON text has no binary values, so only another input format could lead here.
    bool binary(binary_t&) override { return false; }
    // The count rises before it is compared: the 16th open level gives 16 <= 16 and passes, the
    // 17th stops the walk.
    bool start_object(std::size_t) override { return ++depth_ <= kMaxBodyDepth; }
    bool start_array(std::size_t) override { return ++depth_ <= kMaxBodyDepth; }
    bool end_object() override { return --depth_, true; }
    bool end_array() override { return --depth_, true; }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Not reset between walks, and a walk stopped early leaves it above zero, so each text needs a
    // fresh object.
    int depth_ = 0;
};

// The parsed body, or a discarded value when it is malformed or nested too deep.
json ParseBounded(const std::string& body) {
    DepthCheck check;
    // The last argument lets the walk end after the first complete value; text left over behind it
    // is refused by the strict parse below.
    if (!json::sax_parse(body, &check, json::input_format_t::json, false)) return json(json::value_t::discarded);
    return json::parse(body, nullptr, false);
}

// Malformed, too deep and non-object text all become an empty object, so callers need only test
// for members: both `[1]` and `{` come out as `{}`.
json ParseObject(const std::string& body) {
    json j = ParseBounded(body);
    return j.is_object() ? j : json::object();
}

Error BadReply() { return Error{ErrorCode::Internal, "the server sent a reply that cannot be read"}; }

} // namespace

// Several codes share a status, for example 400 for InvalidArgument, WeakPassword and
// InvalidToken, so a status cannot be turned back into its code; ErrorFromReply relies on the name
// that ErrorBody writes.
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
    // The switch has no default, so a compiler can warn when ErrorCode gains a value; this line
    // covers whatever the cases do not list.
    return 500;
}

std::string ErrorBody(const Error& error) {
    return json{{"error", ErrorCodeName(error.code)}, {"message", error.message}}.dump();
}

// A string `error` member decides the code whatever the status is. The status counts only for
// bodies without one, such as a reply that did not come from ErrorBody.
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

// Only `uid` is required; an absent address or display name becomes empty and an absent
// `anonymous` becomes false.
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
    json j = ParseBounded(body);
    if (j.is_discarded()) return BadReply();
    return UserFrom(j);
}

std::string GrantJson(const SessionGrant& g) {
    // Parsed back into a value because inserting the text itself would store `user` as a quoted
    // string instead of an object.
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

std::string TicketJson(const RoomTicketGrant& g) { return json{{"ticket", g.ticket}, {"expires", g.expires}}.dump(); }

Result<RoomTicketGrant> ParseTicket(const std::string& body) {
    json j = ParseObject(body);
    // Signed and unsigned integers pass, but 1.5 or a quoted number does not.
    if (!j.contains("ticket") || !j["ticket"].is_string() || !j.contains("expires") || !j["expires"].is_number_integer())
        return BadReply();
    return RoomTicketGrant{j["ticket"].get<std::string>(), j["expires"].get<long long>()};
}

std::string FieldsJson(std::initializer_list<std::pair<const char*, std::string_view>> fields) {
    json j = json::object();
    for (auto& [name, value] : fields) j[name] = std::string(value);
    // Replace rather than throw on text that is not valid UTF-8; the service
    // then refuses it as it would any wrong value.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

Result<BodyFields> ParseFields(const std::string& body) {
    BodyFields fields;
    if (body.empty()) return fields;
    // Syntax is checked first so that a failed depth walk below can only mean depth: `{` gives
    // InvalidArgument, 17 nested arrays give TooLarge.
    if (!json::accept(body)) return Error{ErrorCode::InvalidArgument, "the request body is not JSON"};
    // Well-formed but nested too deep is refused as too large, as the database does.
    DepthCheck check;
    if (!json::sax_parse(body, &check, json::input_format_t::json, false))
        return Error{ErrorCode::TooLarge, "the request body is nested too deep"};
    json j = json::parse(body, nullptr, false);
    // A valid array or scalar is no error here; it simply yields no fields.
    if (!j.is_object()) return fields;
    for (auto& [key, value] : j.items())
        if (value.is_string()) fields[key] = value.get<std::string>();
    return fields;
}

std::string PercentEncode(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned so that bytes from 0x80 up do not become negative and index kHex out of
    // range.
    for (unsigned char c : segment) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            // High half first, then low: byte 0xE9 gives 14 and 9, hence `%E9`. A slash becomes
            // `%2F` and so cannot split the path.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace platform::auth
