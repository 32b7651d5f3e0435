#pragma once
// What the account client keeps between runs, in its own file of the data folder
// ("auth_session.bin", sealed with the folder's key): the installation secret that
// ties the anonymous user to this installation, and the current session. It is not
// in the game's preference store, whose clearing at sign-out must not lose it.
// Not thread-safe: the client guards it.
#include <optional>
#include <string>

#include "platform/auth/UserInfo.h"
#include "platform/auth/crypto/KeyRing.h"

namespace platform::auth {

class ClientState {
public:
    explicit ClientState(std::string folder);

    // The installation secret, made and saved on first use.
    const std::string& Installation();
    const std::optional<SessionGrant>& Session() const { return session_; }
    void SetSession(SessionGrant session);
    void ClearSession();

private:
    void Load();
    void Save();

    std::string path_;
    std::optional<KeyRing> keys_;
    std::string installation_;
    std::optional<SessionGrant> session_;
};

} // namespace platform::auth
