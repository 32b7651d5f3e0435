#pragma once
// The account client the game uses. Every call is asynchronous: it returns a Task
// whose continuations run on this client's continuation worker (never on the main
// thread), and calls reach the service one at a time in the order issued. The
// service behind it is embedded (in-process, on the data folder) or the cloud
// server over HTTP; both behave the same.
//
// The session is kept in the client's own file of the data folder, so it survives
// a restart and is untouched when the game clears its preference store.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/auth/UserInfo.h"
#include "platform/auth/client/AuthBackend.h"
#include "platform/auth/client/ClientState.h"
#include "platform/tasks/ServiceCalls.h"
#include "platform/tasks/Task.h"

namespace platform::auth {

class AuthClient {
public:
    AuthClient(const std::string& dataFolder, std::unique_ptr<AuthBackend> backend);
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // The same user every time on this installation.
    Task<UserInfo> SignInAnonymously();
    // Fails with InvalidCredentials for an unknown e-mail and a wrong password alike.
    Task<UserInfo> SignInWithEmailAndPassword(const std::string& email, const std::string& password);
    Task<UserInfo> CreateUserWithEmailAndPassword(const std::string& email, const std::string& password);
    // Completes the same way whether or not the account exists.
    Task<void> SendPasswordResetEmail(const std::string& email);
    // Signed out at once here; the session is ended at the service in the background.
    // A sign-in still in flight when this is called does not sign the user in.
    Task<void> SignOut();
    Task<void> DeleteCurrentUser();
    // The current password is asked for when the account has one (an
    // anonymous account being upgraded has none: pass ""). A new password ends
    // the user's sessions on other devices.
    Task<void> UpdateEmail(const std::string& email, const std::string& currentPassword);
    Task<void> UpdatePassword(const std::string& password, const std::string& currentPassword);

    // A short-lived ticket that proves the signed-in user to the room service
    // (ConnectOptions::ticket); ask for a new one for each connection.
    Task<std::string> RoomTicket();

    std::optional<UserInfo> CurrentUser() const;
    // The session credential other services of the same server accept (empty when
    // signed out). Never log it.
    std::string AccessToken() const;

    FaultInjector& Faults() { return calls_.Faults(); }
    CallLog& Calls() { return calls_.Calls(); }
    const std::shared_ptr<Worker>& ContinuationWorker() const { return calls_.Continuations(); }

private:
    Result<UserInfo> Adopt(Result<SessionGrant> grant, std::uint64_t generation);
    std::string Token() const;
    std::uint64_t Generation() const;

    std::unique_ptr<AuthBackend> backend_;
    mutable std::mutex mutex_; // guards state_ and generation_
    ClientState state_;
    std::uint64_t generation_ = 0; // bumped by sign-out
    ServiceCalls calls_;           // last: stopped before the rest goes
};

} // namespace platform::auth
