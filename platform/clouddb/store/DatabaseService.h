#pragma once
// The cloud database as a service: every request names its principal by a
// session token, checked with the account service; a signed-in user reads,
// writes and removes under "users/<own uid>" and nowhere else, and a request
// without a valid session is refused. Values are validated before they are
// stored. Used in-process by the embedded client and by the cloud server. A
// user's writes wait only for those of the users sharing its file (UserStores).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/auth/service/AuthService.h"
#include "platform/clouddb/json/JsonNode.h"
#include "platform/clouddb/store/UserStores.h"
#include "platform/tasks/Result.h"

namespace platform::clouddb {

struct DatabaseLimits {
    // One written value's JSON text: a car with its stickers is a few kilobytes;
    // the bound keeps any one write short, as writes to one file take it in turn.
    std::size_t maxValueBytes = 256 * 1024;
    int maxDepth = 32;                    // nesting inside one written value
    std::size_t maxUserBytes = 4 << 20;   // everything under one user's node (paths and values)
};

class DatabaseService {
public:
    // The store is "<dataFolder>/clouddb.sqlite" and its siblings (UserStores).
    static Result<std::shared_ptr<DatabaseService>> Open(const std::string& dataFolder,
                                                         std::shared_ptr<auth::AuthService> sessions,
                                                         DatabaseLimits limits = {});

    Result<std::optional<JsonNode>> Read(std::string_view token, std::string_view path);
    Result<void> Write(std::string_view token, std::string_view path, std::string_view json);
    Result<void> Remove(std::string_view token, std::string_view path);

    const DatabaseLimits& Limits() const { return limits_; }

private:
    DatabaseService(std::shared_ptr<UserStores> stores, std::shared_ptr<auth::AuthService> sessions,
                    DatabaseLimits limits);
    // The path's keys when the token's user may use it.
    Result<std::vector<std::string>> Authorise(std::string_view token, std::string_view path);

    std::shared_ptr<UserStores> stores_;
    std::shared_ptr<auth::AuthService> sessions_;
    DatabaseLimits limits_;
};

} // namespace platform::clouddb
