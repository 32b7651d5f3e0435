/*
 * Keeps call records in a vector under one mutex. A record's index is its id minus first_, so ids
 * stay valid when older records are dropped.
 */
#include "platform/tasks/CallLog.h"

namespace platform {

std::size_t CallLog::Add(std::string kind, std::string subject) {
    std::lock_guard lock(mutex_);
    if (records_.size() >= kMaxRecords) {
        // Dropping half at once keeps the shift rare: at 4096 records, ids 0 to 2047 go and first_
        // becomes 2048.
        records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
        first_ += kMaxRecords / 2;
    }
    records_.push_back({std::move(kind), std::move(subject), "pending"});
    return first_ + records_.size() - 1;
}

void CallLog::SetOutcome(std::size_t id, std::string outcome) {
    std::lock_guard lock(mutex_);
    // The record may have been dropped or cleared while its call was still running.
    if (id < first_ || id - first_ >= records_.size()) return;
    records_[id - first_].outcome = std::move(outcome);
}

std::vector<CallRecord> CallLog::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::string CallLog::Text() const {
    std::string out;
    for (auto& r : Records()) out += r.kind + " " + r.subject + " -> " + r.outcome + "\n";
    return out;
}

void CallLog::Clear() {
    std::lock_guard lock(mutex_);
    // Moving first_ past the cleared ids keeps a late outcome from landing on a newer record.
    first_ += records_.size();
    records_.clear();
}

} // namespace platform
