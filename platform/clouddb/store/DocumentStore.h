#pragma once
// The node tree of the cloud database on SQLite: one row per node, addressed by
// its full path, with its place among its siblings, its kind and, for a scalar,
// its text; an array is one row holding its JSON text until a path inside it is
// written or removed. Writing replaces a node with its whole subtree and creates missing
// parents; each write and removal is one transaction. Thread-safe; reads use a
// connection of their own, so a large write holds up other writes only.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clouddb/json/JsonNode.h"
#include "platform/tasks/Result.h"

namespace platform::sql {
class SqlDatabase;
}

namespace platform::clouddb {

class DocumentStore {
public:
    static Result<std::unique_ptr<DocumentStore>> Open(const std::string& file);
    ~DocumentStore();

    // The node with its children; nothing when absent.
    Result<std::optional<JsonNode>> Read(const std::vector<std::string>& path);
    // Replaces the node. A parent that is absent is created as an object; one that
    // holds a scalar becomes an object; an array stays an array when an existing
    // element is replaced and becomes an object (keys "0", "1", ...) otherwise.
    // Writing null removes the node. With a quota, the write is undone (TooLarge)
    // when the nodes under quota->prefix would then take more than quota->maxBytes.
    struct Quota {
        std::vector<std::string> prefix;
        std::size_t maxBytes = 0;
    };
    Result<void> Write(const std::vector<std::string>& path, const JsonNode& value,
                       const std::optional<Quota>& quota = std::nullopt);
    // Removes the node and its children; an array that loses an element becomes an
    // object, so that the remaining keys keep their meaning.
    Result<void> Remove(const std::vector<std::string>& path);
    // The keys of the node's stored children, in order (none for a packed array or
    // a scalar).
    Result<std::vector<std::string>> ChildKeys(const std::vector<std::string>& path);

private:
    DocumentStore(std::unique_ptr<sql::SqlDatabase> db, std::unique_ptr<sql::SqlDatabase> reader);
    void Insert(const std::string& path, const std::string& parent, std::int64_t ord, const JsonNode& node,
                bool pack = true);
    // Turns a packed array at the path into rows; false when there is no node.
    bool SpreadIfPacked(const std::string& path);
    void SpreadAncestors(const std::vector<std::string>& path);
    std::optional<JsonNode> ReadInsidePacked(const std::vector<std::string>& path);
    void DeleteSubtree(const std::string& path);
    void EnsureParents(const std::vector<std::string>& path);
    std::int64_t NextOrd(const std::string& parent);
    std::size_t BytesUnder(const std::string& path);

    std::mutex mutex_; // writes, one at a time (SQLite has one writer)
    std::unique_ptr<sql::SqlDatabase> db_;
    std::mutex readMutex_; // reads, on their own connection
    std::unique_ptr<sql::SqlDatabase> reader_;
};

} // namespace platform::clouddb
