// cloud_reset: consumes a password-reset token from the outbox and sets the new
// password. Both are read from standard input, one per line, so that neither
// shows in the process list or the shell history.
#include <cstdio>
#include <iostream>
#include <string>

#include "Flags.h"
#include "platform/auth/service/AuthService.h"

namespace {

const char* kUsage = "usage: printf '%s\\n%s\\n' TOKEN NEW_PASSWORD | cloud_reset --data-dir DIR [options]\n"
                     "  --data-dir DIR        the cloud server's data folder (--data is the same)\n"
                     "  --hash-cost interactive|minimum   password hashing cost (minimum: tests only)\n"
                     "  --help                this text\n"
                     "The reset token and the new password come on standard input, one per line.\n";

} // namespace

int main(int argc, char** argv) {
    // "--data X" is stored as "data-dir", so the code below asks for one name only.
    Flags flags = Flags::Parse(argc, argv, {"data-dir", "hash-cost"}, {{"data", "data-dir"}});
    if (flags.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    platform::auth::AuthServiceSettings s;
    s.dataFolder = flags.Get("data-dir");
    // The cost has to be in s before Open is called with it. Positional words are refused, so a
    // token typed as an argument ends in the usage text and is not used.
    if (!flags.error.empty() || s.dataFolder.empty() || !ParseHashCost(flags.Get("hash-cost"), s.cost) ||
        !flags.words.empty()) {
        // flags.error is empty when the line parsed but the folder is missing, the cost is unknown
        // or a stray word was given; "bad arguments" covers those three.
        std::fprintf(stderr, "cloud_reset: %s\n%s", flags.error.empty() ? "bad arguments" : flags.error.c_str(), kUsage);
        return 2;
    }
    std::string token, password;
    // The token comes first, then the password; || keeps the reads in that order. Nothing is
    // trimmed, so a trailing space becomes part of the value.
    if (!std::getline(std::cin, token) || !std::getline(std::cin, password)) {
        std::fprintf(stderr, "cloud_reset: expected the token and the new password on standard input\n");
        return 2;
    }
    // Works on the data folder directly; no server address is involved. From here on a failure
    // exits with 1, while wrong input above exits with 2.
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
