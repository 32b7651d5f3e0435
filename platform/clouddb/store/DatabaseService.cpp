#include "platform/clouddb/store/DatabaseService.h"

#include <algorithm>
#include <filesystem>

#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {

DatabaseService::DatabaseService(std::shared_ptr<DocumentStore> store, std::shared_ptr<auth::AuthService> sessions,
                                 DatabaseLimits limits)
    : store_(std::move(store)), sessions_(std::move(sessions)), limits_(limits) {}

Result<std::shared_ptr<DatabaseService>> DatabaseService::Open(const std::string& dataFolder,
                                                               std::shared_ptr<auth::AuthService> sessions,
                                                               DatabaseLimits limits) {
    if (!sessions) return Error{ErrorCode::Internal, "no account service"};
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    auto store = DocumentStore::Open(dataFolder + "/clouddb.sqlite");
    if (!store) return store.error();
    std::shared_ptr<DocumentStore> shared = std::move(store.value());
    // A deleted account takes its node with it.
    sessions->OnUserDeleted([weak = std::weak_ptr<DocumentStore>(shared)](const std::string& uid) {
        if (auto s = weak.lock()) s->Remove({"users", uid});
    });
    return std::shared_ptr<DatabaseService>(new DatabaseService(std::move(shared), std::move(sessions), limits));
}

Result<std::vector<std::string>> DatabaseService::Authorise(std::string_view token, std::string_view path) {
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
    return store_->Read(segments.value());
}

Result<void> DatabaseService::Write(std::string_view token, std::string_view path, std::string_view json) {
    auto segments = Authorise(token, path);
    if (!segments) return segments.error();
    auto value = ParseJson(json, JsonLimits{limits_.maxValueBytes, limits_.maxDepth});
    if (!value) return value.error();
    // Every user may write only under "users/<uid>" (see Authorise): that node is what the quota counts.
    const auto& keys = segments.value();
    DocumentStore::Quota quota{{keys.begin(), keys.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(keys.size()))},
                               limits_.maxUserBytes};
    return store_->Write(keys, value.value(), quota);
}

Result<void> DatabaseService::Remove(std::string_view token, std::string_view path) {
    auto segments = Authorise(token, path);
    if (!segments) return segments.error();
    return store_->Remove(segments.value());
}

} // namespace platform::clouddb
