/*
 * Turns reads, writes and removals by path into asynchronous calls on a backend. A
 * DatabaseReference is just a client pointer and a normalised path, and its methods forward to the
 * client. The client normalises the path again, takes the current access token and hands the work
 * to calls_, which yields the task. References and queued work both point at the client, so it
 * must outlive its references.
 */
#include "platform/clouddb/CloudDatabase.h"

#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {
namespace {

// The path in its plain form ("a/b"), for fault rules and the call log; a path
// that does not parse is kept as given, and the service refuses it.
std::string Normal(std::string_view path) {
    auto segments = ParsePath(path);
    return segments ? JoinPath(segments.value()) : std::string(path);
}

// "a/b" gives "b"; a path without a slash is its own key, so the root gives "".
std::string LastKey(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

DatabaseReference DatabaseReference::Child(std::string_view path) const {
    std::string child(path);
    // The root's empty path is left out of the join, so no leading slash appears: "" with "a"
    // gives "a", and "a" with "b/c" gives "a/b/c".
    return DatabaseReference(db_, Normal(path_.empty() ? child : path_ + "/" + child));
}

std::string DatabaseReference::Key() const { return LastKey(path_); }

Task<void> DatabaseReference::SetRawJsonValueAsync(std::string json) const {
    return db_->SetRawJsonValue(path_, std::move(json));
}

Task<DataSnapshot> DatabaseReference::GetValueAsync() const { return db_->GetValue(path_); }

Task<void> DatabaseReference::RemoveValueAsync() const { return db_->RemoveValue(path_); }

CloudDatabase::CloudDatabase(std::unique_ptr<DatabaseBackend> backend, const auth::AuthClient& auth)
    : backend_(std::move(backend)), auth_(auth), calls_("clouddb") {}

// Queued work uses this object and backend_, so the calls are shut down while both still exist.
CloudDatabase::~CloudDatabase() { calls_.Shutdown(); }

DatabaseReference CloudDatabase::GetReference(std::string_view path) { return DatabaseReference(this, Normal(path)); }

Task<void> CloudDatabase::SetRawJsonValue(const std::string& path, std::string json) {
    std::string p = Normal(path);
    // The token is read when the lambda is built, not when it runs, so a later change of user does
    // not alter who makes this call.
    return calls_.Run<void>("write", p, p, [this, p, token = auth_.AccessToken(), json = std::move(json)] {
        return backend_->Write(token, p, json);
    });
}

Task<DataSnapshot> CloudDatabase::GetValue(const std::string& path) {
    std::string p = Normal(path);
    // The return type is spelled out because the two returns, an error and a snapshot, have
    // different types.
    return calls_.Run<DataSnapshot>("read", p, p, [this, p, token = auth_.AccessToken()]() -> Result<DataSnapshot> {
        auto node = backend_->Read(token, p);
        if (!node) return node.error();
        return DataSnapshot(LastKey(p), std::move(node.value()));
    });
}

Task<void> CloudDatabase::RemoveValue(const std::string& path) {
    std::string p = Normal(path);
    return calls_.Run<void>("remove", p, p, [this, p, token = auth_.AccessToken()] { return backend_->Remove(token, p); });
}

} // namespace platform::clouddb
