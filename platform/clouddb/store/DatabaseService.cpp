/*
 * Puts a session check and a path check in front of the node stores. Reading, writing and removing
 * all start in Authorise, which turns the path text into keys and the token into a user; the same
 * keys then choose the store through UserStores::For and address the node inside it. A write also
 * parses its JSON within the configured limits before a store is touched.
 */
#include "platform/clouddb/store/DatabaseService.h"

#include <algorithm>
#include <filesystem>

#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {

DatabaseService::DatabaseService(std::shared_ptr<UserStores> stores, std::shared_ptr<auth::AuthService> sessions,
                                 DatabaseLimits limits)
    : stores_(std::move(stores)), sessions_(std::move(sessions)), limits_(limits) {}

Result<std::shared_ptr<DatabaseService>> DatabaseService::Open(const std::string& dataFolder,
                                                               std::shared_ptr<auth::AuthService> sessions,
                                                               DatabaseLimits limits) {
    if (!sessions) return Error{ErrorCode::Internal, "no account service"};
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    auto stores = UserStores::Open(dataFolder);
    if (!stores) return stores.error();
    std::shared_ptr<UserStores> shared = std::move(stores.value());
    // A deleted account takes its node with it.
    sessions->OnUserDeleted([weak = std::weak_ptr<UserStores>(shared)](const std::string& uid) {
        // The weak pointer keeps the account service from holding the stores open: once their last
        // owner is gone, the callback does nothing.
        if (auto s = weak.lock()) s->For({"users", uid}).Remove({"users", uid});
    });
    return std::shared_ptr<DatabaseService>(new DatabaseService(std::move(shared), std::move(sessions), limits));
}

Result<std::vector<std::string>> DatabaseService::Authorise(std::string_view token, std::string_view path) {
    // The path is parsed before the token is looked at, so a malformed path gets its parse error
    // even without a session.
    auto segments = ParsePath(path);
    if (!segments) return segments.error();
    auto uid = token.empty() ? std::nullopt : sessions_->SessionUser(token);
    if (!uid) return Error{ErrorCode::PermissionDenied, "not signed in"};
    if (!UserMayAccess(*uid, segments.value()))
        return Error{ErrorCode::PermissionDenied, "no access to this path"};
    return segments;
}

Result<std::optional<JsonNode>> DatabaseService::Read(std::string_view token, std::string_view path) {
    auto segments = Authorise(token, path);
    if (!segments) return segments.error();
    return stores_->For(segments.value()).Read(segments.value());
}

Result<void> DatabaseService::Write(std::string_view token, std::string_view path, std::string_view json) {
    auto segments = Authorise(token, path);
    if (!segments) return segments.error();
    auto value = ParseJson(json, JsonLimits{limits_.maxValueBytes, limits_.maxDepth});
    if (!value) return value.error();
    // Every user may write only under "users/<uid>" (see Authorise): that node is what the quota counts.
    const auto& keys = segments.value();
    // For "users/u1/cars/3" the prefix is {"users", "u1"}, so the whole account is counted, not
    // just the written node. The min keeps the end iterator in range for a path of fewer than two
    // keys.
    DocumentStore::Quota quota{{keys.begin(), keys.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(keys.size()))},
                               limits_.maxUserBytes};
    return stores_->For(keys).Write(keys, value.value(), quota);
}

Result<void> DatabaseService::Remove(std::string_view token, std::string_view path) {
    auto segments = Authorise(token, path);
    if (!segments) return segments.error();
    return stores_->For(segments.value()).Remove(segments.value());
}

} // namespace platform::clouddb
