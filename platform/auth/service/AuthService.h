#pragma once
// The authentication service itself, on its SQLite store in a data folder: used
// in-process by the embedded client and by the cloud server for its clients.
//
// Stored forms only: Argon2id hashes of passwords, hashes of session and reset
// tokens and of installation secrets, a keyed hash of each e-mail address for
// lookup and the address itself sealed with the folder's key. No password, token
// or e-mail address reaches the log. Thread-safe; password hashing runs outside
// the store's lock, at most a set number at once.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/auth/UserInfo.h"
#include "platform/auth/crypto/PasswordHasher.h"
#include "platform/auth/service/AttemptLimiter.h"
#include "platform/tasks/Result.h"

namespace platform::auth {

struct AuthServiceSettings {
    std::string dataFolder;
    std::string outboxFolder; // empty: "<dataFolder>/outbox"
    PasswordCost cost = PasswordCost::Interactive();
    int maxConcurrentHashes = 2;
    std::chrono::milliseconds hashWait{10000}; // how long a hash waits for a slot
    // Sign-in attempts on one account from one address, and from one address on any account.
    AttemptLimits accountLimits{5, std::chrono::seconds(1), std::chrono::seconds(900), std::chrono::seconds(900)};
    AttemptLimits clientLimits{20, std::chrono::seconds(1), std::chrono::seconds(900), std::chrono::seconds(900)};
    // Reset mails per account, and accounts created per address.
    AttemptLimits resetLimits{3, std::chrono::seconds(60), std::chrono::seconds(3600), std::chrono::seconds(3600)};
    AttemptLimits signUpLimits{10, std::chrono::seconds(60), std::chrono::seconds(3600), std::chrono::seconds(3600)};
    std::chrono::seconds resetTokenLifetime{3600};
    // A session unused for this long has ended; every use renews it (at most
    // once a minute), so a player who keeps playing stays signed in.
    std::chrono::seconds sessionLifetime{30 * 24 * 3600};
    std::chrono::seconds roomTicketLifetime{300};
    std::function<std::chrono::system_clock::time_point()> clock; // empty: the system clock
};

class AuthService {
public:
    static Result<std::shared_ptr<AuthService>> Open(AuthServiceSettings settings);
    ~AuthService();

    // `client` names the caller (its address) for the limits on attempts and accounts.
    Result<SessionGrant> SignUp(std::string_view email, std::string_view password, std::string_view client);
    Result<SessionGrant> SignIn(std::string_view email, std::string_view password, std::string_view client);
    // The same installation secret always gives the same user.
    Result<SessionGrant> SignInAnonymously(std::string_view installation);
    Result<void> SignOut(std::string_view token);
    Result<UserInfo> CurrentUser(std::string_view token);
    // The user id of a valid session.
    std::optional<std::string> SessionUser(std::string_view token);
    // Deletes the session's user and every session and reset token of that user,
    // then tells the deletion hooks (the database removes the user's node).
    Result<void> DeleteUser(std::string_view token);
    void OnUserDeleted(std::function<void(const std::string& uid)> hook);
    // Both need the current password when the account has one (an anonymous
    // account being upgraded has none). A new password ends every other session.
    Result<UserInfo> UpdateEmail(std::string_view token, std::string_view email, std::string_view currentPassword);
    Result<void> UpdatePassword(std::string_view token, std::string_view password, std::string_view currentPassword);
    // Mails a single-use reset token when the account exists; the answer is the
    // same either way.
    Result<void> SendPasswordReset(std::string_view email);
    // Sets a new password with a reset token and ends the user's sessions.
    Result<void> ConsumeResetToken(std::string_view token, std::string_view password);

    // A room ticket for the session's user, signed with this folder's key.
    Result<RoomTicketGrant> IssueRoomTicket(std::string_view token);
    // The key room servers check tickets with (32 raw bytes).
    std::string RoomTicketPublicKey() const;

    int PeakConcurrentHashes() const;
    const std::string& OutboxFolder() const;

private:
    struct Impl;
    explicit AuthService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::auth
