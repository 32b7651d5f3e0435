#pragma once
// The ticket that binds a room session to an account: the cloud service signs
// "<user id>\n<expiry in Unix seconds>" with its Ed25519 key, and the client
// hands the signed text (URL-safe base64 of signature and message) to the room
// server in its hello; the server checks it with the public key alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::rooms {

constexpr size_t kRoomTicketKeyBytes = 32;         // Ed25519 public key
constexpr size_t kRoomTicketSecretKeyBytes = 64;   // Ed25519 secret key (seed and public key)
constexpr size_t kMaxRoomTicketBytes = 512;

struct RoomTicketClaims {
    std::string userId;
    int64_t expires = 0; // Unix seconds
};

// A key pair made from 32 seed bytes (the same seed gives the same pair).
struct RoomTicketKeys {
    std::string publicKey, secretKey; // raw bytes
};
RoomTicketKeys RoomTicketKeysFromSeed(std::string_view seed32);

std::string SignRoomTicket(const RoomTicketClaims& claims, std::string_view secretKey);
// The claims of a ticket signed with the key's pair that has not expired at
// `nowSeconds`; nothing for a forged, damaged or expired one.
std::optional<RoomTicketClaims> VerifyRoomTicket(std::string_view ticket, std::string_view publicKey,
                                                 int64_t nowSeconds);

// Lowercase hexadecimal of a key, and back (nothing when it is not 2n hex digits).
std::string KeyToHex(std::string_view key);
std::optional<std::string> KeyFromHex(std::string_view hex);

} // namespace platform::rooms
