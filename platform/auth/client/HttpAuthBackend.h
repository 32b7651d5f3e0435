/*
 * Implements the backend interface by blocking HTTP requests over one channel that lives as long
 * as the object. The private helpers layer the work: Call sends and checks the status, and the
 * other two shape its result for the public methods.
 */
#pragma once
// The account service over HTTP, at the cloud server.
#include <memory>
#include <string>

#include "platform/auth/client/AuthBackend.h"
#include "platform/auth/http/HttpChannel.h"

namespace platform::auth {

class HttpAuthBackend : public AuthBackend {
public:
    // Nothing is reported from here: an address that is not valid shows up as an error from the
    // first call.
    HttpAuthBackend(const std::string& serverAddress, HttpSettings settings = {});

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
    // An empty bearer, the default, sends the request without an Authorization header.
    Result<HttpReply> Call(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& bearer = "");
    Result<SessionGrant> Grant(const std::string& target, const std::string& body);
    // For calls where success or an error is the whole answer.
    Result<void> Plain(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& bearer);

    // One channel for all calls, so its connection can be reused between them.
    HttpChannel channel_;
};

} // namespace platform::auth
