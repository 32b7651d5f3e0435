/*
 * Passes each call straight to the in-process service, on the caller's thread, and returns its
 * result unchanged. Whether the service opened is settled once in the constructor; from then on a
 * null service_ makes each call answer with openError_.
 */
#include "platform/auth/client/EmbeddedAuthBackend.h"

namespace platform::auth {

EmbeddedAuthBackend::EmbeddedAuthBackend(Result<std::shared_ptr<AuthService>> service) {
    // Exactly one of the two members is filled from the result, and the forwarding macro picks its
    // branch by testing service_.
    if (service)
        service_ = service.value();
    else
        openError_ = service.error();
}

// Every call goes to the service, or reports why the store could not be opened.
#define FORWARD(call) return service_ ? service_->call : decltype(service_->call)(openError_)

Result<SessionGrant> EmbeddedAuthBackend::SignUp(const std::string& email, const std::string& password) {
    // The decltype operand is never evaluated, so a null service_ is not dereferenced there; it
    // only names the Result type to build from openError_.
    FORWARD(SignUp(email, password, "local"));
}
Result<SessionGrant> EmbeddedAuthBackend::SignIn(const std::string& email, const std::string& password) {
    FORWARD(SignIn(email, password, "local"));
}
Result<SessionGrant> EmbeddedAuthBackend::SignInAnonymously(const std::string& installation) {
    FORWARD(SignInAnonymously(installation));
}
Result<void> EmbeddedAuthBackend::SignOut(const std::string& token) { FORWARD(SignOut(token)); }
Result<void> EmbeddedAuthBackend::DeleteUser(const std::string& token) { FORWARD(DeleteUser(token)); }
Result<UserInfo> EmbeddedAuthBackend::UpdateEmail(const std::string& token, const std::string& email,
                                                  const std::string& currentPassword) {
    FORWARD(UpdateEmail(token, email, currentPassword));
}
Result<void> EmbeddedAuthBackend::UpdatePassword(const std::string& token, const std::string& password,
                                                 const std::string& currentPassword) {
    FORWARD(UpdatePassword(token, password, currentPassword));
}
Result<void> EmbeddedAuthBackend::SendPasswordReset(const std::string& email) { FORWARD(SendPasswordReset(email)); }
Result<RoomTicketGrant> EmbeddedAuthBackend::IssueRoomTicket(const std::string& token) {
    FORWARD(IssueRoomTicket(token));
}

#undef FORWARD

} // namespace platform::auth
