#pragma once
// Argon2id password hashing. Each hash has its own random salt, and the cost
// parameters travel inside the stored string, so a change of cost keeps old hashes
// verifiable. The check is constant-time. At most a set number of hashes run at
// once (each one takes its memory cost); the others wait their turn.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/tasks/Result.h"

namespace platform::auth {

struct PasswordCost {
    unsigned long long opsLimit;
    std::size_t memLimit; // bytes

    static PasswordCost Interactive(); // the default: the library's interactive limits
    static PasswordCost Minimum();     // the lowest the library accepts (tests only)
};

// Counts the hashes in flight and makes the surplus wait.
class HashGate {
public:
    explicit HashGate(int maxConcurrent);
    bool Enter(std::chrono::milliseconds wait); // false when no slot freed in time
    void Leave();
    int Peak() const; // the most hashes ever in flight at once

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int max_;
    int inFlight_ = 0;
    int peak_ = 0;
};

class PasswordHasher {
public:
    PasswordHasher(PasswordCost cost, int maxConcurrent, std::chrono::milliseconds wait);

    Result<std::string> Hash(std::string_view password);
    // True when the password matches the stored hash; Busy when no slot was free.
    Result<bool> Verify(const std::string& stored, std::string_view password);
    // Spends the time of one verification for a sign-in with an unknown e-mail, so
    // that the answer's timing does not tell whether the account exists.
    Result<bool> VerifyNothing(std::string_view password);
    int PeakConcurrent() const { return gate_.Peak(); }

private:
    PasswordCost cost_;
    HashGate gate_;
    std::chrono::milliseconds wait_;
    std::once_flag dummyOnce_;
    std::string dummy_;
};

} // namespace platform::auth
