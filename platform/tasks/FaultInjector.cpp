/*
 * Builds fault rules and picks for each call the first one whose two patterns match its kind and
 * path. Rules are tried in the order added, so a narrow rule has to be added before a broad one
 * that covers it. One mutex guards both the list and the use counts, so a rule with one use left
 * serves only one of two concurrent calls.
 */
#include "platform/tasks/FaultInjector.h"

namespace platform {

namespace {

// Fields not set here keep their defaults, so a built rule has unlimited uses until the caller
// sets times.
FaultRule Rule(std::string kind, std::string path, FaultAction action) {
    FaultRule r;
    r.kind = std::move(kind);
    r.path = std::move(path);
    r.action = action;
    return r;
}

} // namespace

FaultRule FaultRule::Fail(std::string kind, std::string path, Error error) {
    FaultRule r = Rule(std::move(kind), std::move(path), FaultAction::Fail);
    r.error = std::move(error);
    return r;
}

FaultRule FaultRule::Cancel(std::string kind, std::string path) {
    return Rule(std::move(kind), std::move(path), FaultAction::Cancel);
}

FaultRule FaultRule::Delay(std::string kind, std::string path, std::chrono::milliseconds delay) {
    FaultRule r = Rule(std::move(kind), std::move(path), FaultAction::Delay);
    r.delay = delay;
    return r;
}

FaultRule FaultRule::Never(std::string kind, std::string path) {
    return Rule(std::move(kind), std::move(path), FaultAction::Never);
}

FaultRule FaultRule::Succeed(std::string kind, std::string path) {
    return Rule(std::move(kind), std::move(path), FaultAction::Succeed);
}

bool GlobMatch(std::string_view pattern, std::string_view text) {
    // Iterative matcher with one backtrack point for the last '*'.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        // Tested before plain equality, so that a '*' in the text cannot use up the pattern's '*'
        // as a literal.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Lets the last '*' take one more character and retries. For "a*c" on "abcc" it takes
            // nothing, then "b", then "bc", after which the final c ends both strings.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means the text was too short, as with "ab" on "a".
    return p == pattern.size();
}

void FaultInjector::Add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void FaultInjector::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

FaultDecision FaultInjector::Decide(std::string_view kind, std::string_view path) {
    std::lock_guard lock(mutex_);
    for (auto& rule : rules_) {
        // A used-up rule stays in the list but is passed over, so a later rule can match.
        if (rule.times == 0) continue;
        if (!GlobMatch(rule.kind, kind) || !GlobMatch(rule.path, path)) continue;
        // A use is spent only once both patterns match; a negative count is never changed.
        if (rule.times > 0) --rule.times;
        return FaultDecision{rule.action, rule.error, rule.delay};
    }
    return {};
}

} // namespace platform
