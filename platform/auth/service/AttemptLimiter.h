#pragma once
// Sign-in attempt limiting, kept in the account store so that it outlives a
// restart: after a number of attempts for one key (an account together with the
// address trying it, or an address alone) each further attempt locks the key for
// a doubling time, up to a cap; a success clears the key, and attempts are
// forgotten after a quiet period. An attempt is counted when it is let in,
// before the password is checked, so that guesses made at the same moment are
// counted one by one and cannot all pass the check. Not thread-safe: callers
// hold the lock that guards the store.
#include <chrono>
#include <cstdint>
#include <string>

namespace platform::sql {
class SqlDatabase;
}

namespace platform::auth {

struct AttemptLimits {
    int freeFailures = 5;                       // attempts before any lock
    std::chrono::seconds firstLock{1};          // lock after the first attempt beyond those
    std::chrono::seconds maxLock{15 * 60};
    std::chrono::seconds forgetAfter{15 * 60};  // quiet time after which attempts reset
};

class AttemptLimiter {
public:
    // Uses (creating) the store's "attempts" table; keys of several limiters
    // share it, so each limiter's keys must carry their own prefix.
    AttemptLimiter(sql::SqlDatabase& db, AttemptLimits limits);

    // How long the key must still wait; zero when it may try now.
    std::chrono::seconds Blocked(const std::string& key, std::int64_t nowSeconds);
    // Counts an attempt that was let in, and locks the key when it is one too many.
    void Count(const std::string& key, std::int64_t nowSeconds);
    // Clears the key.
    void Succeeded(const std::string& key);
    // Takes back one counted attempt that turned out right, and the lock it set.
    void Refund(const std::string& key);

private:
    sql::SqlDatabase& db_;
    AttemptLimits limits_;
    int sincePrune_ = 0;
};

} // namespace platform::auth
