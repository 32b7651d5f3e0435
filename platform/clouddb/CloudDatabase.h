#pragma once
// The cloud JSON database client the game uses: references by path, raw JSON
// writes that replace a node (creating missing parents), reads of a node with its
// children, and removals. Every call is asynchronous and made as the user signed
// in on the given account client at the moment of the call; one client's writes
// and removals apply in the order issued, awaited or not. Continuations run on
// this client's continuation worker, never on the main thread.
#include <memory>
#include <string>
#include <string_view>

#include "platform/auth/AuthClient.h"
#include "platform/clouddb/DataSnapshot.h"
#include "platform/clouddb/client/DatabaseBackend.h"
#include "platform/tasks/ServiceCalls.h"
#include "platform/tasks/Task.h"

namespace platform::clouddb {

class CloudDatabase;

class DatabaseReference {
public:
    DatabaseReference Child(std::string_view path) const;
    // The last key of the path; empty for the root.
    std::string Key() const;
    const std::string& Path() const { return path_; }

    Task<void> SetRawJsonValueAsync(std::string json) const;
    Task<DataSnapshot> GetValueAsync() const;
    Task<void> RemoveValueAsync() const;

private:
    friend class CloudDatabase;
    DatabaseReference(CloudDatabase* db, std::string path) : db_(db), path_(std::move(path)) {}
    CloudDatabase* db_;
    std::string path_;
};

class CloudDatabase {
public:
    // `auth` names the principal of every call; it must outlive this client.
    CloudDatabase(std::unique_ptr<DatabaseBackend> backend, const auth::AuthClient& auth);
    ~CloudDatabase();
    CloudDatabase(const CloudDatabase&) = delete;
    CloudDatabase& operator=(const CloudDatabase&) = delete;

    DatabaseReference RootReference() { return DatabaseReference(this, ""); }
    DatabaseReference GetReference(std::string_view path);

    Task<void> SetRawJsonValue(const std::string& path, std::string json);
    Task<DataSnapshot> GetValue(const std::string& path);
    Task<void> RemoveValue(const std::string& path);

    FaultInjector& Faults() { return calls_.Faults(); }
    CallLog& Calls() { return calls_.Calls(); }
    const std::shared_ptr<Worker>& ContinuationWorker() const { return calls_.Continuations(); }

private:
    std::unique_ptr<DatabaseBackend> backend_;
    const auth::AuthClient& auth_;
    ServiceCalls calls_; // last: stopped before the rest goes
};

} // namespace platform::clouddb
