#pragma once
// A token bucket: `burst` tokens at most, refilled at `perSecond`. Time is
// passed in (milliseconds), so the server's limits are deterministic in tests.
#include <algorithm>
#include <cstdint>

namespace platform::rooms {

struct RateLimit {
    double perSecond = 10;
    double burst = 20;
};

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(RateLimit limit, uint64_t nowMs) : limit_(limit), tokens_(limit.burst), lastMs_(nowMs) {}

    // Takes `cost` tokens if there are that many.
    bool take(uint64_t nowMs, double cost = 1) {
        refill(nowMs);
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }
    double tokens(uint64_t nowMs) {
        refill(nowMs);
        return tokens_;
    }

private:
    void refill(uint64_t nowMs) {
        if (nowMs > lastMs_) {
            tokens_ = std::min(limit_.burst, tokens_ + double(nowMs - lastMs_) * limit_.perSecond / 1000.0);
            lastMs_ = nowMs;
        }
    }
    RateLimit limit_;
    double tokens_ = 0;
    uint64_t lastMs_ = 0;
};

} // namespace platform::rooms
