/*
 * Makes and checks signed text tickets with libsodium, and turns keys into hex and back. A ticket
 * is a 64-byte signature followed by the message, written as one base64 string, so verifying
 * undoes the steps of signing in reverse: decode, open the signature, split at the newline, read
 * the expiry. A failed step comes back as an empty result.
 */
#include "platform/rooms/RoomTicket.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace platform::rooms {
namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Thread-safe and idempotent; a failure (-1) leaves signing unusable, which
// then fails every check rather than passing one.
bool Init() { return sodium_init() >= 0; }

} // namespace

// The seed's length is not checked: a shorter one is filled up with zero bytes, a longer one cut
// to 32. If the library cannot initialise, both keys are empty, and the size checks in signing and
// verifying turn them away.
RoomTicketKeys RoomTicketKeysFromSeed(std::string_view seed) {
    if (!Init()) return {};
    RoomTicketKeys keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    unsigned char padded[crypto_sign_SEEDBYTES] = {};
    for (size_t i = 0; i < sizeof(padded) && i < seed.size(); ++i) padded[i] = Bytes(seed)[i];
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                             reinterpret_cast<unsigned char*>(keys.secretKey.data()), padded);
    sodium_memzero(padded, sizeof(padded));
    return keys;
}

std::string SignRoomTicket(const RoomTicketClaims& claims, std::string_view secretKey) {
    if (!Init() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    // For user "alice" and expiry 1700000000 the message has 5 + 1 + 10 = 16 bytes, the signed
    // form 64 + 16 = 80, and the ticket 107 characters.
    std::string message = claims.userId + "\n" + std::to_string(claims.expires);
    std::vector<unsigned char> signedMessage(crypto_sign_BYTES + message.size());
    unsigned long long length = 0;
    crypto_sign(signedMessage.data(), &length, Bytes(message), message.size(), Bytes(secretKey));
    std::string out(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), signedMessage.data(), size_t(length),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length includes the closing NUL, which must not stay in the string.
    out.resize(out.find('\0'));
    return out;
}

std::optional<RoomTicketClaims> VerifyRoomTicket(std::string_view ticket, std::string_view publicKey,
                                                 int64_t nowSeconds) {
    if (!Init() || publicKey.size() != crypto_sign_PUBLICKEYBYTES || ticket.empty() ||
        ticket.size() > kMaxRoomTicketBytes)
        return std::nullopt;
    std::vector<unsigned char> raw(ticket.size());
    size_t rawLength = 0;
    if (sodium_base642bin(raw.data(), raw.size(), ticket.data(), ticket.size(), nullptr, &rawLength, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        rawLength < crypto_sign_BYTES)
        return std::nullopt;
    std::string message(rawLength - crypto_sign_BYTES, '\0');
    unsigned long long messageLength = 0;
    if (crypto_sign_open(reinterpret_cast<unsigned char*>(message.data()), &messageLength, raw.data(), rawLength,
                         Bytes(publicKey)) != 0)
        return std::nullopt;
    message.resize(size_t(messageLength));
    auto newline = message.find('\n');
    // The first newline splits the message, so a user id containing one leaves text in the expiry
    // and is refused below.
    if (newline == std::string::npos || newline == 0) return std::nullopt;
    RoomTicketClaims claims;
    claims.userId = message.substr(0, newline);
    std::string_view expiry = std::string_view(message).substr(newline + 1);
    auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), claims.expires);
    if (ec != std::errc() || end != expiry.data() + expiry.size()) return std::nullopt;
    // The expiry second itself is too late: a ticket expiring at 1000 holds at 999 and not at
    // 1000.
    if (claims.expires <= nowSeconds) return std::nullopt;
    return claims;
}

std::string KeyToHex(std::string_view key) {
    std::string out(key.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), Bytes(key), key.size());
    out.pop_back();
    return out;
}

std::optional<std::string> KeyFromHex(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    std::string out(hex.size() / 2, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a foreign character without failing: "abgg"
    // yields one byte, which the length and end checks catch.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), hex.data(), hex.size(), nullptr,
                       &length, &end) != 0 ||
        length != out.size() || end != hex.data() + hex.size())
        return std::nullopt;
    return out;
}

} // namespace platform::rooms
