#pragma once
// Fault injection for every service implementation. A rule matches a call kind
// ("write", "signIn", ...) and a path pattern ('*' matches any run of characters,
// '/' included) and says what happens to the matching calls: run normally, fail
// with an error, be cancelled, run after a delay, or never complete. The first
// matching rule wins; a rule with a count stops matching once used up.
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/Error.h"

namespace platform {

enum class FaultAction { Succeed, Fail, Cancel, Delay, Never };

struct FaultRule {
    std::string kind = "*";
    std::string path = "*";
    FaultAction action = FaultAction::Succeed;
    Error error{ErrorCode::Injected, "injected fault"}; // for Fail
    std::chrono::milliseconds delay{0};                // for Delay
    int times = -1;                                    // matches left; -1 = unlimited

    static FaultRule Fail(std::string kind, std::string path = "*", Error error = {ErrorCode::Injected, "injected fault"});
    static FaultRule Cancel(std::string kind, std::string path = "*");
    static FaultRule Delay(std::string kind, std::string path, std::chrono::milliseconds delay);
    static FaultRule Never(std::string kind, std::string path = "*");
    static FaultRule Succeed(std::string kind, std::string path = "*");
};

// What to do with one call.
struct FaultDecision {
    FaultAction action = FaultAction::Succeed;
    Error error;
    std::chrono::milliseconds delay{0};
};

bool GlobMatch(std::string_view pattern, std::string_view text);

class FaultInjector {
public:
    void Add(FaultRule rule);
    void Clear();
    // The decision for one call; consumes one use of the matching rule.
    FaultDecision Decide(std::string_view kind, std::string_view path);

private:
    std::mutex mutex_;
    std::vector<FaultRule> rules_;
};

} // namespace platform
