/*
 * Turns each account operation into one JSON request and its reply into a typed result. Requests
 * go through Call, which reduces transport failures and refusals to an Error, so the code after it
 * parses only successful replies. Grant and Plain sit on top of it for replies that carry a
 * session and replies whose body is not needed.
 */
#include "platform/auth/client/HttpAuthBackend.h"

#include "platform/auth/http/Wire.h"

namespace platform::auth {

HttpAuthBackend::HttpAuthBackend(const std::string& serverAddress, HttpSettings settings)
    : channel_(serverAddress, settings) {}

// Fails in two ways: the channel got no reply, or the reply's status lies outside 200 to 299. A
// 204 is passed on, while a 302 or a 401 becomes the error that ErrorFromReply makes of status and
// body.
Result<HttpReply> HttpAuthBackend::Call(const std::string& method, const std::string& target, const std::string& body,
                                        const std::string& bearer) {
    auto reply = channel_.Send(method, target, body, bearer);
    if (!reply) return reply.error();
    if (reply.value().status < 200 || reply.value().status >= 300)
        return ErrorFromReply(reply.value().status, reply.value().body);
    return reply;
}

Result<SessionGrant> HttpAuthBackend::Grant(const std::string& target, const std::string& body) {
    // No bearer is given: these are the calls that obtain a token in the first place.
    auto reply = Call("POST", target, body);
    if (!reply) return reply.error();
    return ParseGrant(reply.value().body);
}

Result<void> HttpAuthBackend::Plain(const std::string& method, const std::string& target, const std::string& body,
                                    const std::string& bearer) {
    // Success is judged by the status alone; the body of a good reply is dropped.
    auto reply = Call(method, target, body, bearer);
    if (!reply) return reply.error();
    return {};
}

Result<SessionGrant> HttpAuthBackend::SignUp(const std::string& email, const std::string& password) {
    return Grant("/v1/auth/signup", FieldsJson({{"email", email}, {"password", password}}));
}

Result<SessionGrant> HttpAuthBackend::SignIn(const std::string& email, const std::string& password) {
    return Grant("/v1/auth/signin", FieldsJson({{"email", email}, {"password", password}}));
}

Result<SessionGrant> HttpAuthBackend::SignInAnonymously(const std::string& installation) {
    return Grant("/v1/auth/anonymous", FieldsJson({{"installation", installation}}));
}

// The session to end is named by the bearer token, so the JSON body is an empty object.
Result<void> HttpAuthBackend::SignOut(const std::string& token) { return Plain("POST", "/v1/auth/signout", "{}", token); }

Result<void> HttpAuthBackend::DeleteUser(const std::string& token) { return Plain("DELETE", "/v1/auth/user", "", token); }

Result<UserInfo> HttpAuthBackend::UpdateEmail(const std::string& token, const std::string& email,
                                              const std::string& currentPassword) {
    // The reply carries the user after the change, which is why this does not go through Plain.
    auto reply =
        Call("PUT", "/v1/auth/email", FieldsJson({{"email", email}, {"currentPassword", currentPassword}}), token);
    if (!reply) return reply.error();
    return ParseUser(reply.value().body);
}

Result<void> HttpAuthBackend::UpdatePassword(const std::string& token, const std::string& password,
                                             const std::string& currentPassword) {
    return Plain("PUT", "/v1/auth/password",
                 FieldsJson({{"password", password}, {"currentPassword", currentPassword}}), token);
}

Result<RoomTicketGrant> HttpAuthBackend::IssueRoomTicket(const std::string& token) {
    auto reply = Call("POST", "/v1/auth/ticket", "{}", token);
    if (!reply) return reply.error();
    return ParseTicket(reply.value().body);
}

Result<void> HttpAuthBackend::SendPasswordReset(const std::string& email) {
    // Sent without a token, since the user asking for a reset is not signed in.
    return Plain("POST", "/v1/auth/reset", FieldsJson({{"email", email}}), "");
}

} // namespace platform::auth
