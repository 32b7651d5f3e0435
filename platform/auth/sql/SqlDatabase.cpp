/*
 * Runs SQL on one SQLite connection and turns its failure codes into SqlError. A caller takes a
 * statement from Prepare, binds its parameters, then either calls Run or loops on Step and reads
 * columns while it returns true. Statements live in the connection's cache, so asking for the same
 * text again hands back the same object, reset. A Transaction brackets such calls and undoes them
 * unless Commit succeeds.
 */
#include "platform/auth/sql/SqlDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

namespace platform::sql {
namespace {

[[noreturn]] void Fail(sqlite3* db, int rc, std::string_view what) {
    std::string msg(what);
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqlError(msg, rc);
}

} // namespace

// Extended codes keep the primary code in their low byte: 2067 (a UNIQUE failure) & 0xff is 19,
// SQLITE_CONSTRAINT.
bool SqlError::IsConstraint() const { return (code & 0xff) == SQLITE_CONSTRAINT; }

struct SqlStatement::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~Impl() { sqlite3_finalize(stmt); }
    void Check(int rc, std::string_view what) const {
        if (rc != SQLITE_OK) Fail(db, rc, what);
    }
};

SqlStatement::SqlStatement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqlStatement::SqlStatement(SqlStatement&&) noexcept = default;
SqlStatement& SqlStatement::operator=(SqlStatement&&) noexcept = default;
SqlStatement::~SqlStatement() = default;

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view need not
    // live until Step.
    impl_->Check(sqlite3_bind_text(impl_->stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::int64_t value) {
    impl_->Check(sqlite3_bind_int64(impl_->stmt, index, value), "bind");
    return *this;
}

SqlStatement& SqlStatement::BindBlob(int index, std::string_view bytes) {
    impl_->Check(sqlite3_bind_blob(impl_->stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

SqlStatement& SqlStatement::BindNull(int index) {
    impl_->Check(sqlite3_bind_null(impl_->stmt, index), "bind");
    return *this;
}

bool SqlStatement::Step() {
    int rc = sqlite3_step(impl_->stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Resetting ends the failed run, so the cached statement does not stay active; the bindings
    // are kept. The reset reports the same error again, so Fail still reads the right message.
    sqlite3_reset(impl_->stmt);
    Fail(impl_->db, rc, "step");
}

void SqlStatement::Run() {
    while (Step()) {
    }
    Reset();
}

void SqlStatement::Reset() {
    sqlite3_reset(impl_->stmt);
    sqlite3_clear_bindings(impl_->stmt);
}

std::string SqlStatement::Text(int column) const {
    // Fetch the text before its byte count: the fetch may convert the value and change its length.
    // NULL gives an empty string, which only IsNull tells apart from stored empty text.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(impl_->stmt, column));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(impl_->stmt, column))) : std::string();
}

std::string SqlStatement::Blob(int column) const {
    auto* p = static_cast<const char*>(sqlite3_column_blob(impl_->stmt, column));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(impl_->stmt, column))) : std::string();
}

std::int64_t SqlStatement::Int(int column) const { return sqlite3_column_int64(impl_->stmt, column); }

bool SqlStatement::IsNull(int column) const { return sqlite3_column_type(impl_->stmt, column) == SQLITE_NULL; }

struct SqlDatabase::Impl {
    sqlite3* db = nullptr;
    std::unordered_map<std::string, SqlStatement> cache;
    ~Impl() {
        // Statements must be finalised before the close, as sqlite3_close refuses with SQLITE_BUSY
        // while any remain. The members would otherwise be destroyed only after this body.
        cache.clear();
        sqlite3_close(db);
    }
};

SqlDatabase::SqlDatabase(const std::string& path) : impl_(std::make_unique<Impl>()) {
    int rc = sqlite3_open_v2(path.c_str(), &impl_->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite normally supplies a handle even when opening fails, so the message comes from it;
    // impl_ is already built and closes it as the exception leaves.
    if (rc != SQLITE_OK) Fail(impl_->db, rc, "open");
    sqlite3_busy_timeout(impl_->db, 5000);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SqlDatabase::~SqlDatabase() = default;

void SqlDatabase::Exec(std::string_view sql) {
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(impl_->db, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw SqlError("exec: " + msg, rc);
    }
}

// The reference survives later insertions, since an unordered_map does not move its elements when
// it grows. Do not prepare the same text while still stepping through its rows: the reset would
// end that run.
SqlStatement& SqlDatabase::Prepare(const std::string& sql) {
    auto it = impl_->cache.find(sql);
    if (it != impl_->cache.end()) {
        it->second.Reset();
        return it->second;
    }
    auto s = std::make_unique<SqlStatement::Impl>();
    s->db = impl_->db;
    int rc = sqlite3_prepare_v2(impl_->db, sql.c_str(), int(sql.size()), &s->stmt, nullptr);
    if (rc != SQLITE_OK) Fail(impl_->db, rc, "prepare");
    return impl_->cache.emplace(sql, SqlStatement(std::move(s))).first->second;
}

// SQLite counts only INSERT, UPDATE and DELETE here; a SELECT leaves the earlier count in place.
std::int64_t SqlDatabase::Changes() const { return sqlite3_changes(impl_->db); }

// IMMEDIATE takes the write lock at the start, so a later write need not upgrade a read lock.
// SQLite does not nest BEGIN: a second Transaction throws here, its destructor does not run, and
// the outer one stays open.
SqlDatabase::Transaction::Transaction(SqlDatabase& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

SqlDatabase::Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.Exec("ROLLBACK");
    } catch (const SqlError&) {
        // Nothing more can be done in a destructor; the connection stays usable.
    }
}

void SqlDatabase::Transaction::Commit() {
    db_.Exec("COMMIT");
    // Reached only if COMMIT did not throw; otherwise the destructor still rolls back.
    done_ = true;
}

} // namespace platform::sql
