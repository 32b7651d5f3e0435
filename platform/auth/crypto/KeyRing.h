#pragma once
// The secret key of one data folder ("auth.key", 32 random bytes made on first use,
// readable by the owner only) and what is derived from it: sealing (authenticated
// encryption) of values that must be read back, such as the client's session, and
// keyed hashes for looking up low-entropy values such as e-mail addresses without
// storing them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tasks/Result.h"

namespace platform::auth {

enum class KeyPurpose { EmailIndex = 1, EmailSeal = 2, ClientState = 3, InstallationIndex = 4, RoomTicket = 5 };

class KeyRing {
public:
    static Result<KeyRing> Open(const std::string& folder);

    // Nonce and ciphertext, as bytes.
    std::string Seal(std::string_view plain, KeyPurpose purpose) const;
    // The plain text, or nothing when the bytes were not sealed with this key.
    std::optional<std::string> Unseal(std::string_view sealed, KeyPurpose purpose) const;
    // A 32-byte keyed hash of the value, the same for the same value and key.
    std::string Index(std::string_view value, KeyPurpose purpose) const;
    // 32 secret bytes for one purpose, the same every time (a signing key's seed).
    std::string Seed(KeyPurpose purpose) const;

private:
    using Key = std::array<unsigned char, 32>;
    Key Subkey(KeyPurpose purpose) const;
    Key master_{};
};

// 32 random bytes as URL-safe base64 (43 characters): sessions, reset tokens.
std::string RandomToken();
// A user id: 28 random URL-safe alphanumerics.
std::string RandomUid();
// The stored form of a random token (an unkeyed 32-byte hash).
std::string TokenHash(std::string_view token);
// Lowercase hexadecimal of bytes.
std::string Hex(std::string_view bytes);
// Makes sure the crypto library is initialised (idempotent, thread-safe).
void InitCrypto();

} // namespace platform::auth
