// cloud_reset: consumes a password-reset token from the outbox and sets the new
// password. Both are read from standard input, one per line, so that neither
// shows in the process list or the shell history.
//   printf '%s\n%s\n' "$TOKEN" "$NEW_PASSWORD" | cloud_reset --data DIR
#include <cstdio>
#include <iostream>
#include <string>

#include "Flags.h"
#include "platform/auth/service/AuthService.h"

int main(int argc, char** argv) {
    Flags flags = Flags::Parse(argc, argv, {"data", "hash-cost"});
    platform::auth::AuthServiceSettings s;
    s.dataFolder = flags.Get("data");
    if (!flags.error.empty() || s.dataFolder.empty() || !ParseHashCost(flags.Get("hash-cost"), s.cost)) {
        std::fprintf(stderr, "usage: cloud_reset --data DIR [--hash-cost interactive|minimum]  "
                             "(token and new password on standard input, one per line)\n");
        return 2;
    }
    std::string token, password;
    if (!std::getline(std::cin, token) || !std::getline(std::cin, password)) {
        std::fprintf(stderr, "cloud_reset: expected the token and the new password on standard input\n");
        return 2;
    }
    auto service = platform::auth::AuthService::Open(s);
    if (!service) {
        std::fprintf(stderr, "cloud_reset: %s\n", service.error().message.c_str());
        return 1;
    }
    auto r = service.value()->ConsumeResetToken(token, password);
    if (!r) {
        std::fprintf(stderr, "cloud_reset: %s\n", r.error().message.c_str());
        return 1;
    }
    std::printf("password changed\n");
    return 0;
}
