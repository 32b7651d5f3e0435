/*
 * Adapts the account service to the client's backend interface without any network between them.
 * It holds either a service or the error that kept it from opening, so the client can be built in
 * both cases and learns of the failure from its first call.
 */
#pragma once
// The account service in-process, on the data folder's own store.
#include <memory>

#include "platform/auth/client/AuthBackend.h"
#include "platform/auth/service/AuthService.h"

namespace platform::auth {

class EmbeddedAuthBackend : public AuthBackend {
public:
    // `service` may be an opening error, which every call then reports.
    explicit EmbeddedAuthBackend(Result<std::shared_ptr<AuthService>> service);

    Result<SessionGrant> SignUp(const std::string& email, const std::string& password) override;
    Result<SessionGrant> SignIn(const std::string& email, const std::string& password) override;
    Result<SessionGrant> SignInAnonymously(const std::string& installation) override;
    Result<void> SignOut(const std::string& token) override;
    Result<void> DeleteUser(const std::string& token) override;
    Result<UserInfo> UpdateEmail(const std::string& token, const std::string& email,
                                 const std::string& currentPassword) override;
    Result<void> UpdatePassword(const std::string& token, const std::string& password,
                                const std::string& currentPassword) override;
    Result<void> SendPasswordReset(const std::string& email) override;
    Result<RoomTicketGrant> IssueRoomTicket(const std::string& token) override;

private:
    // Shared, so the service lives at least as long as this backend. Null after a failed opening.
    std::shared_ptr<AuthService> service_;
    // Has meaning only while service_ is null.
    Error openError_;
};

} // namespace platform::auth
