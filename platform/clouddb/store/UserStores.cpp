/*
 * Spreads users over a fixed number of SQLite files, so that writes for users in different files
 * do not wait for each other. Open opens all the files, then moves users out of the first file
 * when their hash names another, and hands the object over only after that; For applies the same
 * hash to find a user's file.
 */
#include "platform/clouddb/store/UserStores.h"

#include <cstdint>

#include "engine/core/Log.h"

namespace platform::clouddb {

UserStores::UserStores(std::array<std::unique_ptr<DocumentStore>, kShards> shards) : shards_(std::move(shards)) {}

std::size_t UserStores::ShardOf(std::string_view uid) {
    // 64-bit FNV-1a depends on the bytes alone, so a user maps to the same file after every
    // restart. Changing the hash or kShards would strand users, since MoveStrayUsers searches only
    // the first file.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : uid) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return std::size_t(h % kShards);
}

std::string UserStores::FileOf(const std::string& folder, std::size_t shard) {
    return folder + (shard == 0 ? "/clouddb.sqlite" : "/clouddb-" + std::to_string(shard) + ".sqlite");
}

Result<std::unique_ptr<UserStores>> UserStores::Open(const std::string& folder) {
    std::array<std::unique_ptr<DocumentStore>, kShards> shards;
    for (std::size_t i = 0; i < kShards; ++i) {
        auto store = DocumentStore::Open(FileOf(folder, i));
        if (!store) return store.error();
        shards[i] = std::move(store.value());
    }
    std::unique_ptr<UserStores> stores(new UserStores(std::move(shards)));
    if (auto moved = stores->MoveStrayUsers(); !moved) return moved.error();
    return stores;
}

DocumentStore& UserStores::For(const std::vector<std::string>& path) {
    if (path.size() >= 2 && path[0] == "users") return *shards_[ShardOf(path[1])];
    // Paths that name no user, "users" itself among them, go to the first file.
    return *shards_[0];
}

Result<void> UserStores::MoveStrayUsers() {
    DocumentStore& first = *shards_[0];
    auto uids = first.ChildKeys({"users"});
    if (!uids) return uids.error();
    std::size_t moved = 0;
    for (const std::string& uid : uids.value()) {
        const std::size_t shard = ShardOf(uid);
        if (shard == 0) continue;
        const std::vector<std::string> path{"users", uid};
        auto node = first.Read(path);
        if (!node) return node.error();
        // Written to its own file first, then removed here: a move cut short is
        // done again, whole, at the next opening.
        if (node.value()) {
            // No quota is passed, so the move is not refused for a user's size.
            if (auto w = shards_[shard]->Write(path, *node.value()); !w) return w.error();
        }
        if (auto r = first.Remove(path); !r) return r.error();
        ++moved;
    }
    if (moved) engine::Log::Info("clouddb: moved ", moved, " users to the files of their shards");
    return {};
}

} // namespace platform::clouddb
