#pragma once
// The record of the calls a service client made and how each ended, for tests and
// diagnosis. Subjects are given already redacted: a path, a masked e-mail; never a
// password or token.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct CallRecord {
    std::string kind;    // "write", "signIn", ...
    std::string subject; // "users/abc/Records", "j***@e***"
    std::string outcome; // "pending", "completed", "cancelled", "faulted: <code>"
};

class CallLog {
public:
    std::size_t Add(std::string kind, std::string subject);
    void SetOutcome(std::size_t id, std::string outcome);
    std::vector<CallRecord> Records() const;
    std::string Text() const; // one "kind subject -> outcome" line per call
    void Clear();

private:
    static constexpr std::size_t kMaxRecords = 4096; // oldest dropped beyond this

    mutable std::mutex mutex_;
    std::size_t first_ = 0; // id of records_[0]
    std::vector<CallRecord> records_;
};

} // namespace platform
