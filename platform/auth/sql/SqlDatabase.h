#pragma once
// A thin wrapper over one SQLite connection: prepared statements with bound
// parameters only (no SQL is ever built from input), cached by their text, and
// transactions that roll back unless committed. Not thread-safe: the owner
// serialises access. Failures throw SqlError.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::sql {

struct SqlError : std::runtime_error {
    explicit SqlError(const std::string& what, int code = 0) : std::runtime_error(what), code(code) {}
    int code;
    bool IsConstraint() const; // a UNIQUE or other constraint failed
};

class SqlStatement {
public:
    SqlStatement(SqlStatement&&) noexcept;
    SqlStatement& operator=(SqlStatement&&) noexcept;
    ~SqlStatement();

    // Parameters are 1-based, as in SQL.
    SqlStatement& Bind(int index, std::string_view text);
    SqlStatement& Bind(int index, std::int64_t value);
    SqlStatement& BindBlob(int index, std::string_view bytes);
    SqlStatement& BindNull(int index);

    bool Step();  // true while a row is available
    void Run();   // steps to the end, then resets
    void Reset(); // ready to run again; clears the bindings

    std::string Text(int column) const; // 0-based
    std::string Blob(int column) const;
    std::int64_t Int(int column) const;
    bool IsNull(int column) const;

private:
    friend class SqlDatabase;
    struct Impl;
    explicit SqlStatement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class SqlDatabase {
public:
    // Opens (creating) the file, in WAL mode with foreign keys on and a busy wait,
    // so that another process (a tool) may use the same file.
    explicit SqlDatabase(const std::string& path);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    void Exec(std::string_view sql); // statements without parameters (schema)
    // A prepared statement for this text, reset and ready; owned by the database.
    SqlStatement& Prepare(const std::string& sql);
    std::int64_t Changes() const; // rows changed by the last statement

    class Transaction {
    public:
        explicit Transaction(SqlDatabase& db); // BEGIN IMMEDIATE
        ~Transaction();                        // rolls back unless committed
        void Commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        SqlDatabase& db_;
        bool done_ = false;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::sql
