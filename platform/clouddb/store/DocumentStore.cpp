/*
 * Maps a JSON tree onto rows keyed by full path, and back. Changes run on db_ under mutex_, each
 * in one transaction: packed arrays above the target are spread, the old subtree is deleted and,
 * for a write, the new one inserted. Reads run on reader_ under readMutex_: they load the
 * descendants by path range and rebuild the tree from parent and ord, or search a packed
 * ancestor's text when the target has no row. The private helpers take no lock and open no
 * transaction; they rely on the calling public method for both.
 */
#include "platform/clouddb/store/DocumentStore.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "platform/auth/sql/SqlDatabase.h"
#include "platform/clouddb/json/NodePath.h"

namespace platform::clouddb {
namespace {

using sql::SqlDatabase;
using sql::SqlError;

// The value column is NULL for an object and for an array spread into rows; that is how a spread
// array is told from a packed one of the same kind. The index serves the lookups by parent in
// NextOrd and ChildKeys.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS nodes(
  path TEXT PRIMARY KEY,
  parent TEXT NOT NULL,
  ord INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  value TEXT) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS nodes_by_parent ON nodes(parent, ord);
)";

// Every descendant of `path` lies in [path + "/", path + "0"): keys hold no '/',
// and '0' is the character right after '/'.
std::string Lower(const std::string& path) { return path + "/"; }
// For "users/u1" the range takes in "users/u1/cars" but not "users/u1-x", which sorts below it.
// The bound itself, "users/u10", can be another user's path, so comparisons with it must stay
// strict.
std::string Upper(const std::string& path) { return path + "0"; }

std::string Prefix(const std::vector<std::string>& path, std::size_t n) {
    return JoinPath(std::vector<std::string>(path.begin(), path.begin() + std::ptrdiff_t(n)));
}

Error StoreFailed(const SqlError& e) {
    engine::Log::Error("clouddb: store failure: ", e.what());
    return Error{ErrorCode::Internal, "the database store failed"};
}

// A read transaction: the statements of one read see one committed state,
// even while a write commits meanwhile on the other connection.
class ReadSnapshot {
public:
    // A plain BEGIN is deferred in SQLite: the state is fixed by the first SELECT that follows,
    // not here.
    explicit ReadSnapshot(SqlDatabase& db) : db_(db) { db_.Exec("BEGIN"); }
    ~ReadSnapshot() {
        try {
            // An exception leaving a destructor would end the process, so a failed COMMIT is
            // swallowed.
            db_.Exec("COMMIT");
        } catch (const SqlError&) {
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    SqlDatabase& db_;
};

struct Row {
    std::string path;
    std::int64_t ord;
    JsonKind kind;
    std::string value;
};

// A packed array: its JSON text in one row (see Insert).
bool Packed(JsonKind kind, const std::string& value) { return kind == JsonKind::Array && !value.empty(); }

JsonNode Unpack(const std::string& text) {
    // The text's own size is the byte limit, so stored text is not refused for its length, even if
    // the limits for new values are lowered later.
    auto node = ParseJson(text, JsonLimits{text.size(), 1 << 16});
    // Thrown as SqlError so that the public methods' handlers report it like any other store
    // failure.
    if (!node) throw SqlError("a stored array cannot be read");
    return std::move(node.value());
}

// Recursive: each call takes its node's child rows out of the map and builds them in turn. The
// rows are moved, so one map serves for one build only.
JsonNode Build(const std::string& path, JsonKind kind, std::string value,
               std::unordered_map<std::string, std::vector<Row>>& children) {
    if (Packed(kind, value)) return Unpack(value);
    JsonNode node{kind, std::move(value), {}};
    if (!node.IsContainer()) return node;
    node.text.clear();
    auto it = children.find(path);
    if (it == children.end()) return node;
    auto rows = std::move(it->second);
    // The range query has no ORDER BY, so the order of siblings is restored here from ord.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ord < b.ord; });
    for (auto& r : rows) {
        // Strips the parent and its slash: under "cars", the row "cars/7" is cut at 5 and gives
        // "7". Under the root there is no slash to skip.
        std::string key = r.path.substr(path.empty() ? 0 : path.size() + 1);
        node.members.emplace_back(std::move(key), Build(r.path, r.kind, std::move(r.value), children));
    }
    return node;
}

} // namespace

DocumentStore::DocumentStore(std::unique_ptr<SqlDatabase> db, std::unique_ptr<SqlDatabase> reader)
    : db_(std::move(db)), reader_(std::move(reader)) {}
DocumentStore::~DocumentStore() = default;

Result<std::unique_ptr<DocumentStore>> DocumentStore::Open(const std::string& file) {
    try {
        auto db = std::make_unique<SqlDatabase>(file);
        db->Exec(kSchema);
        // Reads have a connection of their own: in WAL mode they see the last
        // committed state and never wait for a write in progress.
        auto reader = std::make_unique<SqlDatabase>(file);
        return std::unique_ptr<DocumentStore>(new DocumentStore(std::move(db), std::move(reader)));
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// Children with places 0, 1 and 4 give 5, so gaps left by removals do no harm; a parent with no
// children gives 0. It reads through db_ and so sees rows added earlier in the same transaction.
std::int64_t DocumentStore::NextOrd(const std::string& parent) {
    auto& q = db_->Prepare("SELECT COALESCE(MAX(ord) + 1, 0) FROM nodes WHERE parent = ?");
    q.Bind(1, parent);
    q.Step();
    std::int64_t ord = q.Int(0);
    q.Reset();
    return ord;
}

void DocumentStore::Insert(const std::string& path, const std::string& parent, std::int64_t ord, const JsonNode& node,
                           bool pack) {
    // Arrays are kept packed, as their JSON text in one row: records are mostly
    // lists of numbers, read and written whole. A packed array is spread into
    // rows only when a path inside it is written or removed (Spread).
    auto& q = db_->Prepare("INSERT INTO nodes(path, parent, ord, kind, value) VALUES(?, ?, ?, ?, ?)");
    q.Bind(1, path).Bind(2, parent).Bind(3, ord).Bind(4, std::int64_t(node.kind));
    bool packed = pack && node.kind == JsonKind::Array;
    if (packed)
        q.Bind(5, WriteJson(node));
    else if (node.IsContainer())
        q.BindNull(5);
    else
        q.Bind(5, node.text);
    q.Run();
    if (packed) return;
    std::int64_t i = 0;
    // The default pack = true applies to the children, so spreading goes one level deep: [[1,2],3]
    // at "a", inserted with pack false, becomes rows "a", "a/0" (still packed) and "a/1".
    for (auto& [key, child] : node.members) Insert(path.empty() ? key : path + "/" + key, path, i++, child);
}

void DocumentStore::DeleteSubtree(const std::string& path) {
    // The root needs its own statement: top-level paths carry no leading slash, so the range built
    // from an empty path would miss them.
    if (path.empty()) {
        db_->Prepare("DELETE FROM nodes").Run();
        return;
    }
    db_->Prepare("DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)")
        .Bind(1, path)
        .Bind(2, Lower(path))
        .Bind(3, Upper(path))
        .Run();
}

bool DocumentStore::SpreadIfPacked(const std::string& path) {
    auto& q = db_->Prepare("SELECT parent, ord, kind, value FROM nodes WHERE path = ?");
    q.Bind(1, path);
    if (!q.Step()) {
        q.Reset();
        return false;
    }
    std::string parent = q.Text(0), value = q.Text(3);
    std::int64_t ord = q.Int(1);
    JsonKind kind = JsonKind(q.Int(2));
    q.Reset();
    // True means that a node is stored here, whether or not it had to be spread.
    if (!Packed(kind, value)) return true;
    JsonNode node = Unpack(value);
    // The packed row goes first because the path is the primary key. Its parent and ord are used
    // again, so the array keeps its place among its siblings.
    db_->Prepare("DELETE FROM nodes WHERE path = ?").Bind(1, path).Run();
    Insert(path, parent, ord, node, false);
    return true;
}

void DocumentStore::SpreadAncestors(const std::vector<std::string>& path) {
    // Runs from the top down, since an inner array gets a row of its own only once the outer one
    // is spread: for "a/0/1", first "a", then "a/0". The target itself is left alone, and a
    // missing ancestor ends the walk because nothing can be stored below it.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (!SpreadIfPacked(Prefix(path, i))) return;
}

void DocumentStore::EnsureParents(const std::vector<std::string>& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        std::string at = Prefix(path, i);
        const std::string& next = path[i];
        // Must come before the element check below: the elements of a packed array have no rows to
        // find.
        SpreadIfPacked(at);
        auto& q = db_->Prepare("SELECT kind FROM nodes WHERE path = ?");
        q.Bind(1, at);
        bool found = q.Step();
        JsonKind kind = found ? JsonKind(q.Int(0)) : JsonKind::Null;
        q.Reset();
        if (!found) {
            std::string parent = Prefix(path, i - 1);
            Insert(at, parent, NextOrd(parent), JsonNode{JsonKind::Object, "", {}});
            continue;
        }
        if (kind == JsonKind::Object) continue;
        if (kind == JsonKind::Array) {
            auto& e = db_->Prepare("SELECT 1 FROM nodes WHERE path = ?");
            // With three elements stored, writing "list/1" finds its row and the array stays;
            // "list/3" finds none, and the array becomes an object with the keys "0" to "3".
            e.Bind(1, at + "/" + next);
            bool element = e.Step();
            e.Reset();
            if (element) continue; // replacing an element keeps the array
        }
        // Clearing the value matters for a former scalar, whose old text would otherwise stay in
        // the row of an object and count towards the quota.
        db_->Prepare("UPDATE nodes SET kind = ?, value = NULL WHERE path = ?")
            .Bind(1, std::int64_t(JsonKind::Object))
            .Bind(2, at)
            .Run();
    }
}

Result<std::optional<JsonNode>> DocumentStore::Read(const std::vector<std::string>& segments) {
    std::string path = JoinPath(segments);
    try {
        // Taken before the snapshot and so released after it: the COMMIT is done before the next
        // reader sends BEGIN on this shared connection.
        std::lock_guard lock(readMutex_);
        ReadSnapshot snapshot(*reader_);
        JsonKind kind = JsonKind::Object; // the root is an object
        std::string value;
        if (!path.empty()) {
            auto& q = reader_->Prepare("SELECT kind, value FROM nodes WHERE path = ?");
            q.Bind(1, path);
            if (!q.Step()) {
                q.Reset();
                // A missing row does not prove that the node is absent: it may be an element of a
                // packed array further up.
                return ReadInsidePacked(segments);
            }
            kind = JsonKind(q.Int(0));
            value = q.Text(1);
            q.Reset();
            if (Packed(kind, value)) return std::optional<JsonNode>(Unpack(value));
            if (kind != JsonKind::Array && kind != JsonKind::Object)
                return std::optional<JsonNode>(JsonNode{kind, value, {}});
        }
        std::unordered_map<std::string, std::vector<Row>> children;
        auto& q = path.empty() ? reader_->Prepare("SELECT path, parent, ord, kind, value FROM nodes")
                               : reader_->Prepare("SELECT path, parent, ord, kind, value FROM nodes "
                                              "WHERE path >= ? AND path < ?");
        if (!path.empty()) q.Bind(1, Lower(path)).Bind(2, Upper(path));
        bool any = false;
        while (q.Step()) {
            any = true;
            children[q.Text(1)].push_back(Row{q.Text(0), q.Int(2), JsonKind(q.Int(3)), q.Text(4)});
        }
        q.Reset();
        // An empty store reads as absent at the root, while a stored empty object elsewhere comes
        // back as an empty object.
        if (path.empty() && !any) return std::optional<JsonNode>();
        return std::optional<JsonNode>(Build(path, kind, value, children));
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

std::optional<JsonNode> DocumentStore::ReadInsidePacked(const std::vector<std::string>& path) {
    // The nearest stored ancestor decides: a packed array holds the node in its text.
    for (std::size_t n = path.size() - 1; n >= 1; --n) {
        auto& q = reader_->Prepare("SELECT kind, value FROM nodes WHERE path = ?");
        q.Bind(1, Prefix(path, n));
        if (!q.Step()) {
            q.Reset();
            continue;
        }
        JsonKind kind = JsonKind(q.Int(0));
        std::string value = q.Text(1);
        q.Reset();
        // The children of an unpacked node have rows of their own, so the missing row settles that
        // the node is absent.
        if (!Packed(kind, value)) return std::nullopt;
        JsonNode node = Unpack(value);
        const JsonNode* at = &node;
        for (std::size_t i = n; i < path.size() && at; ++i) at = at->Find(path[i]);
        if (!at) return std::nullopt;
        return *at;
    }
    return std::nullopt;
}

std::size_t DocumentStore::BytesUnder(const std::string& path) {
    // Paths count as well as values: "users/u1" with no value and "users/u1/n" holding "5" add up
    // to 8 + 0 + 10 + 1 = 19.
    auto& q = db_->Prepare("SELECT COALESCE(SUM(LENGTH(path) + COALESCE(LENGTH(value), 0)), 0) FROM nodes "
                           "WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    q.Bind(1, path).Bind(2, Lower(path)).Bind(3, Upper(path));
    q.Step();
    auto bytes = std::size_t(q.Int(0));
    q.Reset();
    return bytes;
}

Result<void> DocumentStore::Write(const std::vector<std::string>& segments, const JsonNode& value,
                                  const std::optional<Quota>& quota) {
    // Handed over before the lock is taken: Remove locks mutex_ itself, and a std::mutex must not
    // be locked twice by one thread.
    if (value.kind == JsonKind::Null) return Remove(segments);
    if (segments.empty() && value.kind != JsonKind::Object)
        return Error{ErrorCode::InvalidArgument, "the root holds an object"};
    std::string path = JoinPath(segments);
    try {
        std::lock_guard lock(mutex_);
        SqlDatabase::Transaction tx(*db_);
        if (segments.empty()) {
            DeleteSubtree("");
            std::int64_t i = 0;
            for (auto& [key, child] : value.members) Insert(key, "", i++, child);
        } else {
            EnsureParents(segments);
            std::string parent = Prefix(segments, segments.size() - 1);
            // The old place is read before the delete, so a replaced node stays where it was among
            // its siblings; a new one goes to the end.
            auto& q = db_->Prepare("SELECT ord FROM nodes WHERE path = ?");
            q.Bind(1, path);
            std::optional<std::int64_t> ord;
            if (q.Step()) ord = q.Int(0);
            q.Reset();
            DeleteSubtree(path);
            Insert(path, parent, ord ? *ord : NextOrd(parent), value);
        }
        // Counted after the write, in its transaction: what it replaced is gone,
        // and a write over the quota is rolled back whole.
        if (quota && BytesUnder(JoinPath(quota->prefix)) > quota->maxBytes)
            return Error{ErrorCode::TooLarge, "the user's storage quota is used up"};
        tx.Commit();
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

Result<std::vector<std::string>> DocumentStore::ChildKeys(const std::vector<std::string>& segments) {
    const std::string path = JoinPath(segments);
    try {
        std::lock_guard lock(readMutex_);
        auto& q = reader_->Prepare("SELECT path FROM nodes WHERE parent = ? ORDER BY ord");
        q.Bind(1, path);
        std::vector<std::string> keys;
        while (q.Step()) keys.push_back(q.Text(0).substr(path.empty() ? 0 : path.size() + 1));
        q.Reset();
        return keys;
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

Result<void> DocumentStore::Remove(const std::vector<std::string>& segments) {
    std::string path = JoinPath(segments);
    try {
        std::lock_guard lock(mutex_);
        SqlDatabase::Transaction tx(*db_);
        // Without this an element inside a packed array would have no row to delete.
        SpreadAncestors(segments);
        DeleteSubtree(path);
        // Asked straight after the delete, as it reports on the latest change. Removing something
        // absent must not turn its parent array into an object.
        if (db_->Changes() > 0 && !segments.empty()) {
            // Removing "0" from ["a","b","c"] leaves {"1":"b","2":"c"}. The test on kind leaves a
            // parent that is already an object untouched.
            db_->Prepare("UPDATE nodes SET kind = ? WHERE path = ? AND kind = ?")
                .Bind(1, std::int64_t(JsonKind::Object))
                .Bind(2, Prefix(segments, segments.size() - 1))
                .Bind(3, std::int64_t(JsonKind::Array))
                .Run();
        }
        tx.Commit();
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

} // namespace platform::clouddb
