/*
 * Keeps one row per key with its attempt count, the time of the last attempt and the end of its
 * lock. Callers ask Blocked first, call Count for an attempt they let in, and afterwards Succeeded
 * or Refund if it turned out right. Times are seconds supplied by the caller, so all calls must
 * use the same clock.
 */
#include "platform/auth/service/AttemptLimiter.h"

#include <algorithm>

#include "platform/auth/sql/SqlDatabase.h"

namespace platform::auth {

AttemptLimiter::AttemptLimiter(sql::SqlDatabase& db, AttemptLimits limits) : db_(db), limits_(limits) {
    db_.Exec("CREATE TABLE IF NOT EXISTS attempts(key TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
             "last INTEGER NOT NULL, locked_until INTEGER NOT NULL)");
}

std::chrono::seconds AttemptLimiter::Blocked(const std::string& key, std::int64_t now) {
    auto& q = db_.Prepare("SELECT locked_until FROM attempts WHERE key = ?");
    q.Bind(1, key);
    std::int64_t until = q.Step() ? q.Int(0) : 0;
    q.Reset();
    return std::chrono::seconds(std::max<std::int64_t>(0, until - now));
}

void AttemptLimiter::Count(const std::string& key, std::int64_t now) {
    // Every 1000th count removes rows that are both quiet and unlocked, so keys that never return
    // do not pile up.
    if (++sincePrune_ >= 1000) {
        sincePrune_ = 0;
        db_.Prepare("DELETE FROM attempts WHERE last < ? AND locked_until <= ?")
            .Bind(1, now - limits_.forgetAfter.count())
            .Bind(2, now)
            .Run();
    }
    auto& q = db_.Prepare("SELECT failures, last FROM attempts WHERE key = ?");
    q.Bind(1, key);
    int failures = 0;
    if (q.Step() && now - q.Int(1) <= limits_.forgetAfter.count()) failures = int(q.Int(0));
    q.Reset();
    ++failures;
    std::int64_t until = 0;
    if (int beyond = failures - limits_.freeFailures; beyond > 0) {
        auto lockFor = limits_.firstLock;
        // With the default limits attempts 6, 7 and 8 lock for 1, 2 and 4 s; attempt 16 reaches
        // 1024 and is cut to 900. Stopping at maxLock keeps the doubling from overflowing.
        for (int i = 1; i < beyond && lockFor < limits_.maxLock; ++i) lockFor *= 2;
        until = now + std::min(lockFor, limits_.maxLock).count();
    }
    db_.Prepare("INSERT OR REPLACE INTO attempts(key, failures, last, locked_until) VALUES(?, ?, ?, ?)")
        .Bind(1, key)
        .Bind(2, std::int64_t(failures))
        .Bind(3, now)
        .Bind(4, until)
        .Run();
}

void AttemptLimiter::Refund(const std::string& key) {
    // Both expressions read the old count: with 5 free attempts, going from 6 to 5 lifts the lock,
    // going from 7 to 6 keeps it.
    db_.Prepare("UPDATE attempts SET failures = MAX(failures - 1, 0), "
                "locked_until = CASE WHEN failures - 1 <= ? THEN 0 ELSE locked_until END WHERE key = ?")
        .Bind(1, std::int64_t(limits_.freeFailures))
        .Bind(2, key)
        .Run();
}

void AttemptLimiter::Succeeded(const std::string& key) {
    db_.Prepare("DELETE FROM attempts WHERE key = ?").Bind(1, key).Run();
}

} // namespace platform::auth
