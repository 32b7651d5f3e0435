#include "platform/auth/service/AttemptLimiter.h"

#include <algorithm>

namespace platform::auth {

std::chrono::seconds AttemptLimiter::Blocked(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end() || now >= it->second.lockedUntil) return std::chrono::seconds(0);
    return std::chrono::ceil<std::chrono::seconds>(it->second.lockedUntil - now);
}

void AttemptLimiter::Failed(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > 10000) Prune(now);
    Entry& e = entries_[key];
    if (e.failures > 0 && now - e.last > limits_.forgetAfter) e = Entry{};
    ++e.failures;
    e.last = now;
    int beyond = e.failures - limits_.freeFailures;
    if (beyond <= 0) return;
    auto lock_for = limits_.firstLock;
    for (int i = 1; i < beyond && lock_for < limits_.maxLock; ++i) lock_for *= 2;
    e.lockedUntil = now + std::min(lock_for, limits_.maxLock);
}

void AttemptLimiter::Succeeded(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

void AttemptLimiter::Prune(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.last > limits_.forgetAfter && now >= it->second.lockedUntil)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace platform::auth
