#pragma once
// The JSON forms of the services' HTTP wire, shared by the clients and the server.
#include <map>
#include <string>
#include <string_view>

#include "platform/auth/UserInfo.h"
#include "platform/tasks/Result.h"

namespace platform::auth {

int HttpStatusFor(ErrorCode code);
// {"error": "<code name>", "message": "..."}
std::string ErrorBody(const Error& error);
// The error a non-success reply stands for.
Error ErrorFromReply(int status, const std::string& body);

std::string UserJson(const UserInfo& user);
Result<UserInfo> ParseUser(const std::string& body);
std::string GrantJson(const SessionGrant& grant); // {"user": {...}, "token": "..."}
std::string TicketJson(const RoomTicketGrant& grant); // {"ticket": "...", "expires": N}
Result<RoomTicketGrant> ParseTicket(const std::string& body);
Result<SessionGrant> ParseGrant(const std::string& body);

// A JSON object of string fields, for request bodies: {"email": ..., "password": ...}.
std::string FieldsJson(std::initializer_list<std::pair<const char*, std::string_view>> fields);
// Request bodies and replies nest at most this deep; deeper ones are refused
// before any tree is built.
constexpr int kMaxBodyDepth = 16;
// The string fields of a JSON object body (other fields are left out). Empty for
// an empty body; InvalidArgument when it is not JSON, TooLarge when nested too deep.
using BodyFields = std::map<std::string, std::string, std::less<>>;
Result<BodyFields> ParseFields(const std::string& body);

// Percent-encoding of one path segment (everything but unreserved characters).
std::string PercentEncode(std::string_view segment);

} // namespace platform::auth
