/*
 * Hashes and checks passwords behind a gate that limits how many run at once. Hash and Verify each
 * hold one slot for their duration and answer Busy if none frees up within the configured wait.
 * VerifyNothing builds on both.
 */
#include "platform/auth/crypto/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>

#include "platform/auth/crypto/KeyRing.h"

namespace platform::auth {
namespace {

Error BusyError() { return Error{ErrorCode::Busy, "too many password checks at once; try again"}; }

// Ties a slot to a scope, so each return path gives it back. Leave runs only if Enter succeeded;
// otherwise the count would drop below the hashes really running.
class GateSlot {
public:
    GateSlot(HashGate& gate, std::chrono::milliseconds wait) : gate_(gate), entered_(gate.Enter(wait)) {}
    ~GateSlot() {
        if (entered_) gate_.Leave();
    }
    bool Entered() const { return entered_; }

private:
    HashGate& gate_;
    bool entered_;
};

} // namespace

PasswordCost PasswordCost::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// Zero or a negative limit would let nobody in, so it is raised to one.
HashGate::HashGate(int maxConcurrent) : max_(std::max(1, maxConcurrent)) {}

bool HashGate::Enter(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting and after each wake-up, so a free slot is taken at
    // once and a spurious wake-up lets nobody through.
    if (!cv_.wait_for(lock, wait, [&] { return inFlight_ < max_; })) return false;
    ++inFlight_;
    peak_ = std::max(peak_, inFlight_);
    return true;
}

void HashGate::Leave() {
    {
        std::lock_guard lock(mutex_);
        --inFlight_;
    }
    cv_.notify_one();
}

int HashGate::Peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

PasswordHasher::PasswordHasher(PasswordCost cost, int maxConcurrent, std::chrono::milliseconds wait)
    : cost_(cost), gate_(maxConcurrent), wait_(wait) {
    InitCrypto();
}

Result<std::string> PasswordHasher::Hash(std::string_view password) {
    GateSlot slot(gate_, wait_);
    if (!slot.Entered()) return BusyError();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return Error{ErrorCode::Internal, "password hashing ran out of memory"};
    return std::string(out);
}

Result<bool> PasswordHasher::Verify(const std::string& stored, std::string_view password) {
    GateSlot slot(gate_, wait_);
    if (!slot.Entered()) return BusyError();
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

Result<bool> PasswordHasher::VerifyNothing(std::string_view password) {
    std::call_once(dummyOnce_, [&] {
        // Hash gives its slot back before Verify below takes one, so a limit of one does not block
        // here.
        auto h = Hash(RandomToken());
        if (h) dummy_ = h.value();
    });
    if (dummy_.empty()) return false;
    // Only a Busy error is passed on; the outcome of the comparison is discarded and the answer is
    // false.
    auto r = Verify(dummy_, password);
    if (!r) return r;
    return false;
}

} // namespace platform::auth
