#pragma once
// What the account client needs from a service, synchronously (it runs on the
// client's call worker): the embedded service in-process, or the cloud server.
#include <string>

#include "platform/auth/UserInfo.h"
#include "platform/tasks/Result.h"

namespace platform::auth {

class AuthBackend {
public:
    virtual ~AuthBackend() = default;
    virtual Result<SessionGrant> SignUp(const std::string& email, const std::string& password) = 0;
    virtual Result<SessionGrant> SignIn(const std::string& email, const std::string& password) = 0;
    virtual Result<SessionGrant> SignInAnonymously(const std::string& installation) = 0;
    virtual Result<void> SignOut(const std::string& token) = 0;
    virtual Result<void> DeleteUser(const std::string& token) = 0;
    virtual Result<UserInfo> UpdateEmail(const std::string& token, const std::string& email,
                                         const std::string& currentPassword) = 0;
    virtual Result<void> UpdatePassword(const std::string& token, const std::string& password,
                                        const std::string& currentPassword) = 0;
    virtual Result<void> SendPasswordReset(const std::string& email) = 0;
    virtual Result<RoomTicketGrant> IssueRoomTicket(const std::string& token) = 0;
};

} // namespace platform::auth
