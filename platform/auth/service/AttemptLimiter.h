#pragma once
// Sign-in attempt limiting: after a number of failed attempts for one key (an
// e-mail's index, a client address) each further failure locks the key for a
// doubling time, up to a cap. Failures are forgotten after a quiet period.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::auth {

struct AttemptLimits {
    int freeFailures = 5;                       // failures before any lock
    std::chrono::seconds firstLock{1};          // lock after the first failure beyond those
    std::chrono::seconds maxLock{15 * 60};
    std::chrono::seconds forgetAfter{15 * 60};  // quiet time after which failures reset
};

class AttemptLimiter {
public:
    using Clock = std::chrono::system_clock;

    explicit AttemptLimiter(AttemptLimits limits) : limits_(limits) {}

    // How long the key must still wait; zero when it may try now.
    std::chrono::seconds Blocked(const std::string& key, Clock::time_point now);
    void Failed(const std::string& key, Clock::time_point now);
    void Succeeded(const std::string& key);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last{};
        Clock::time_point lockedUntil{};
    };
    void Prune(Clock::time_point now);

    AttemptLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace platform::auth
