/*
 * Normalises and checks typed e-mail addresses and passwords with plain byte tests that do not
 * depend on the locale.
 */
#include "platform/auth/service/Credentials.h"

namespace platform::auth {

std::string NormaliseEmail(std::string_view email) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!email.empty() && space(email.front())) email.remove_prefix(1);
    while (!email.empty() && space(email.back())) email.remove_suffix(1);
    std::string out(email);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool PlausibleEmail(std::string_view e) {
    if (e.size() < 3 || e.size() > 254) return false;
    auto at = e.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == e.size()) return false;
    // A second '@' passes only when the address opens with a quote, since a quoted local part may
    // hold one.
    if (e.find('@', at + 1) != std::string_view::npos && e.front() != '"') return false;
    for (unsigned char c : e)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

int CountChars(std::string_view text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80; // count every byte but continuation bytes
    return n;
}

bool AcceptablePassword(std::string_view password) {
    // A code point takes at most 4 bytes in UTF-8, so text over 4096 bytes cannot fit the limit
    // and is refused without counting. Six two-byte letters are 12 bytes but count as 6, so they
    // pass.
    if (password.size() > std::size_t(kMaxPasswordChars) * 4) return false;
    int n = CountChars(password);
    return n >= kMinPasswordChars && n <= kMaxPasswordChars;
}

} // namespace platform::auth
