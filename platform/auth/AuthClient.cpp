/*
 * Runs account operations as tasks over a backend and keeps the signed-in session in state_.
 * mutex_ guards state_ and generation_ and is released before a backend call. Sign-ins end in
 * Adopt, which stores the new session only if no SignOut came in between. Other operations take
 * the token at the moment of the call, and their jobs compare it with the current one before they
 * change the stored session.
 */
#include "platform/auth/AuthClient.h"

#include "platform/tasks/Redact.h"

namespace platform::auth {

AuthClient::AuthClient(const std::string& dataFolder, std::unique_ptr<AuthBackend> backend)
    : backend_(std::move(backend)), state_(dataFolder), calls_("auth") {}

// The jobs capture this, so calls_ is shut down while the backend and the state still exist.
AuthClient::~AuthClient() { calls_.Shutdown(); }

std::uint64_t AuthClient::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

// Returns a copy that can be used after the lock is released. An empty string means that there is
// no session.
std::string AuthClient::Token() const {
    std::lock_guard lock(mutex_);
    return state_.Session() ? state_.Session()->token : std::string();
}

// The generation tells whether a sign-in is still wanted: one begun at generation 4 is stored
// while the count is 4, but after a SignOut has made it 5 the grant is refused and its token
// signed out. A failed grant passes its error on and leaves the state alone.
Result<UserInfo> AuthClient::Adopt(Result<SessionGrant> grant, std::uint64_t generation) {
    if (!grant) return grant.error();
    bool adopted = false;
    {
        std::lock_guard lock(mutex_);
        if (generation == generation_) {
            state_.SetSession(grant.value());
            adopted = true;
        }
    }
    if (!adopted) {
        // Signed out while this sign-in was in flight: end the new session too.
        backend_->SignOut(grant.value().token);
        return Error{ErrorCode::NotSignedIn, "signed out before the sign-in completed"};
    }
    return grant.value().user;
}

Task<UserInfo> AuthClient::SignInAnonymously() {
    // Read before the job is queued, so that a SignOut made while the job waits counts as well.
    std::uint64_t gen = Generation();
    return calls_.Run<UserInfo>("signInAnonymously", "", "", [this, gen] {
        std::string installation;
        {
            std::lock_guard lock(mutex_);
            installation = state_.Installation();
        }
        return Adopt(backend_->SignInAnonymously(installation), gen);
    });
}

Task<UserInfo> AuthClient::SignInWithEmailAndPassword(const std::string& email, const std::string& password) {
    std::uint64_t gen = Generation();
    // The strings are captured by value because the caller's may be gone when the job runs. Beside
    // the job, Run is given only the masked address.
    return calls_.Run<UserInfo>("signIn", "", MaskEmail(email), [this, gen, email, password] {
        return Adopt(backend_->SignIn(email, password), gen);
    });
}

Task<UserInfo> AuthClient::CreateUserWithEmailAndPassword(const std::string& email, const std::string& password) {
    std::uint64_t gen = Generation();
    return calls_.Run<UserInfo>("signUp", "", MaskEmail(email), [this, gen, email, password] {
        return Adopt(backend_->SignUp(email, password), gen);
    });
}

Task<void> AuthClient::SendPasswordResetEmail(const std::string& email) {
    return calls_.Run<void>("sendPasswordReset", "", MaskEmail(email),
                            [this, email] { return backend_->SendPasswordReset(email); });
}

Task<void> AuthClient::SignOut() {
    std::string token;
    {
        std::lock_guard lock(mutex_);
        // Counted up even when no session exists, so that a sign-in still under way is refused by
        // Adopt.
        ++generation_;
        if (state_.Session()) {
            token = state_.Session()->token;
            // The local session ends before the backend is asked, so the user is signed out here
            // even if that call fails.
            state_.ClearSession();
        }
    }
    return calls_.Run<void>("signOut", "", "", [this, token]() -> Result<void> {
        // With no session to end the task succeeds without a backend call.
        if (token.empty()) return {};
        return backend_->SignOut(token);
    });
}

Task<void> AuthClient::DeleteCurrentUser() {
    std::string token = Token();
    return calls_.Run<void>("deleteUser", "", "", [this, token]() -> Result<void> {
        if (token.empty()) return Error{ErrorCode::NotSignedIn, "not signed in"};
        auto r = backend_->DeleteUser(token);
        if (r) {
            std::lock_guard lock(mutex_);
            // Another sign-in may have replaced the session while the backend worked; only the
            // session of the deleted user is cleared.
            if (state_.Session() && state_.Session()->token == token) state_.ClearSession();
        }
        return r;
    });
}

Task<void> AuthClient::UpdateEmail(const std::string& email, const std::string& currentPassword) {
    std::string token = Token();
    return calls_.Run<void>("updateEmail", "", MaskEmail(email), [this, token, email, currentPassword]() -> Result<void> {
        if (token.empty()) return Error{ErrorCode::NotSignedIn, "not signed in"};
        auto r = backend_->UpdateEmail(token, email, currentPassword);
        if (!r) return r.error();
        std::lock_guard lock(mutex_);
        if (state_.Session() && state_.Session()->token == token) {
            // The copy keeps the token and replaces just the user. If the session has changed
            // meanwhile it is left alone, and the task still succeeds because the backend made the
            // change.
            SessionGrant s = *state_.Session();
            s.user = r.value();
            state_.SetSession(std::move(s));
        }
        return {};
    });
}

Task<void> AuthClient::UpdatePassword(const std::string& password, const std::string& currentPassword) {
    std::string token = Token();
    // Unlike UpdateEmail, this leaves the stored session as it is on success.
    return calls_.Run<void>("updatePassword", "", "", [this, token, password, currentPassword]() -> Result<void> {
        if (token.empty()) return Error{ErrorCode::NotSignedIn, "not signed in"};
        return backend_->UpdatePassword(token, password, currentPassword);
    });
}

Task<std::string> AuthClient::RoomTicket() {
    std::string token = Token();
    return calls_.Run<std::string>("roomTicket", "", "", [this, token]() -> Result<std::string> {
        if (token.empty()) return Error{ErrorCode::NotSignedIn, "not signed in"};
        auto r = backend_->IssueRoomTicket(token);
        if (!r) return r.error();
        return r.value().ticket;
    });
}

// Returns a copy, so the caller holds nothing that needs the lock.
std::optional<UserInfo> AuthClient::CurrentUser() const {
    std::lock_guard lock(mutex_);
    if (!state_.Session()) return std::nullopt;
    return state_.Session()->user;
}

std::string AuthClient::AccessToken() const { return Token(); }

} // namespace platform::auth
