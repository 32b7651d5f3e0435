#pragma once
// What a client knows of an account.
#include <string>

namespace platform::auth {

struct UserInfo {
    std::string uid;         // random URL-safe alphanumerics; names the user's cloud node
    std::string email;       // empty for an anonymous user
    std::string displayName; // not set by any call; empty
    bool anonymous = false;

    bool operator==(const UserInfo&) const = default;
};

// A signed-in user and the session token the client presents from then on.
struct SessionGrant {
    UserInfo user;
    std::string token;
};

// A short-lived signed proof of the user's id for the room service.
struct RoomTicketGrant {
    std::string ticket;
    long long expires = 0; // Unix seconds
};

} // namespace platform::auth
