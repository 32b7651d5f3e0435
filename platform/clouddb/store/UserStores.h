#pragma once
// The cloud database's node tree spread over several SQLite files, each user's
// node ("users/<uid>" and below) in the file its id hashes to. SQLite lets one
// writer at a time into a file, so with one file every write waited for any
// other user's write in progress, a large one included; now a write waits only
// for writes of the users that share its file. Paths outside a user's node live
// in the first file ("clouddb.sqlite", the store's name before it was spread),
// which also still holds the users that hash to it; users written there before
// the store was spread are moved to their own file when it opens.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clouddb/store/DocumentStore.h"
#include "platform/tasks/Result.h"

namespace platform::clouddb {

class UserStores {
public:
    static constexpr std::size_t kShards = 8;

    static Result<std::unique_ptr<UserStores>> Open(const std::string& folder);

    // The store that holds the node at the path.
    DocumentStore& For(const std::vector<std::string>& path);

    // Which file a user's node is in (stable across runs: FNV-1a of the id).
    static std::size_t ShardOf(std::string_view uid);
    // The file of a shard: "clouddb.sqlite" for the first, "clouddb-<n>.sqlite" after.
    static std::string FileOf(const std::string& folder, std::size_t shard);

private:
    explicit UserStores(std::array<std::unique_ptr<DocumentStore>, kShards> shards);
    // Moves every user's node found in the first file but hashing to another there.
    Result<void> MoveStrayUsers();

    std::array<std::unique_ptr<DocumentStore>, kShards> shards_;
};

} // namespace platform::clouddb
