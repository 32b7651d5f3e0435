/*
 * Keeps the session and the installation secret in memory, with the file as a sealed JSON copy of
 * both. The constructor opens the key ring and loads once; after that each change rewrites the
 * whole file. Without a key ring nothing is read or written, and the same calls work from memory
 * for this run.
 */
#include "platform/auth/client/ClientState.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::auth {

ClientState::ClientState(std::string folder) : path_(folder + "/auth_session.bin") {
    auto keys = KeyRing::Open(folder);
    if (keys) {
        keys_ = keys.value();
        Load();
    } else {
        engine::Log::Warning("auth: the session will not outlive this run: ", keys.error().message);
    }
}

const std::string& ClientState::Installation() {
    // Empty means no secret has been made or loaded yet. It is saved before it is handed out, so
    // the next run can present the same one; a failed save is only logged.
    if (installation_.empty()) {
        installation_ = RandomToken();
        Save();
    }
    return installation_;
}

void ClientState::SetSession(SessionGrant session) {
    session_ = std::move(session);
    Save();
}

void ClientState::ClearSession() {
    // Only the session goes: installation_ stays and is written again.
    session_.reset();
    Save();
}

void ClientState::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    std::string sealed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto plain = keys_->Unseal(sealed, KeyPurpose::ClientState);
    if (!plain) {
        engine::Log::Warning("auth: the saved session cannot be read; starting signed out");
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends the load here.
    auto j = nlohmann::json::parse(*plain, nullptr, false);
    if (!j.is_object()) return;
    installation_ = j.value("installation", std::string());
    // Save leaves the token out when signed out, so a file without one restores the installation
    // secret alone.
    if (j.contains("token") && j["token"].is_string() && !j["token"].get<std::string>().empty()) {
        SessionGrant s;
        s.token = j["token"].get<std::string>();
        s.user.uid = j.value("uid", std::string());
        s.user.email = j.value("email", std::string());
        s.user.anonymous = j.value("anonymous", false);
        session_ = std::move(s);
    }
}

void ClientState::Save() {
    if (!keys_) return;
    nlohmann::json j = {{"installation", installation_}};
    if (session_) {
        j["token"] = session_->token;
        j["uid"] = session_->user.uid;
        j["email"] = session_->user.email;
        j["anonymous"] = session_->user.anonymous;
    }
    // The replace handler swaps invalid UTF-8 for a replacement character; the default one would
    // throw.
    std::string sealed = keys_->Seal(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                     KeyPurpose::ClientState);
    // Written beside and renamed into place, so a crash never leaves half a file.
    std::string tmp = path_ + "." + RandomToken().substr(0, 8) + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A short write counts as a failure, and the data is flushed before the rename gives it the
    // real name.
    bool ok = fd >= 0 && ::write(fd, sealed.data(), sealed.size()) == ssize_t(sealed.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        engine::Log::Error("auth: the session could not be saved");
    }
}

} // namespace platform::auth
