/*
 * Turns database calls into HTTP requests: a path becomes a percent-encoded target, the channel
 * sends it with the token, and the reply's status and body become a value or an error. A path that
 * does not parse is refused before anything is sent. Reading has to tell an absent node from a
 * failure, while writing and removing only look for a 2xx status.
 */
#include "platform/clouddb/client/HttpDatabaseBackend.h"

#include "platform/auth/http/Wire.h"
#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {
namespace {

// Parsing drops outer slashes, so "/users/u1/" gives "/v1/db/users/u1" and "" gives "/v1/db", the
// root. Keys are encoded one by one, so the slashes between them stay separators.
Result<std::string> Target(const std::string& path) {
    auto segments = ParsePath(path);
    if (!segments) return segments.error();
    std::string target = "/v1/db";
    for (auto& s : segments.value()) target += "/" + auth::PercentEncode(s);
    return target;
}

} // namespace

HttpDatabaseBackend::HttpDatabaseBackend(const std::string& serverAddress, auth::HttpSettings settings)
    : channel_(serverAddress, settings) {}

Result<std::optional<JsonNode>> HttpDatabaseBackend::Read(const std::string& token, const std::string& path) {
    auto target = Target(path);
    if (!target) return target.error();
    auto reply = channel_.Send("GET", target.value(), "", token);
    if (!reply) return reply.error();
    const auto& r = reply.value();
    // The body counts as well as the status: a 404 with any other body is an error, not an absent
    // node.
    if (r.status == 404 && r.body == "null") return std::optional<JsonNode>(); // absent node
    if (r.status != 200) return auth::ErrorFromReply(r.status, r.body);
    // What the server wrote is within its limits; read it back without them.
    auto node = ParseJson(r.body, JsonLimits{r.body.size(), 1 << 16});
    if (!node) return Error{ErrorCode::Internal, "the server sent a node that cannot be read"};
    return std::optional<JsonNode>(std::move(node.value()));
}

Result<void> HttpDatabaseBackend::Write(const std::string& token, const std::string& path, const std::string& json) {
    auto target = Target(path);
    if (!target) return target.error();
    auto reply = channel_.Send("PUT", target.value(), json, token);
    if (!reply) return reply.error();
    if (reply.value().status / 100 != 2) return auth::ErrorFromReply(reply.value().status, reply.value().body);
    return {};
}

Result<void> HttpDatabaseBackend::Remove(const std::string& token, const std::string& path) {
    auto target = Target(path);
    if (!target) return target.error();
    auto reply = channel_.Send("DELETE", target.value(), "", token);
    if (!reply) return reply.error();
    if (reply.value().status / 100 != 2) return auth::ErrorFromReply(reply.value().status, reply.value().body);
    return {};
}

} // namespace platform::clouddb
