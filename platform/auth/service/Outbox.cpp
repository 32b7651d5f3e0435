/*
 * Writes each mail as a small text file and reads the folder back as a list. Delivery fills a
 * temporary file and then renames it to a name ending in ".mail", the only ending the reader
 * accepts, so a half-written mail is never listed. Both sides share one layout: header lines, an
 * empty line, then the body.
 */
#include "platform/auth/service/Outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/auth/crypto/KeyRing.h"

namespace platform::auth {

Result<void> Outbox::Deliver(const Mail& mail) {
    std::error_code ec;
    // A failure here is not checked on its own: without the folder the open below fails and the
    // caller gets that error.
    std::filesystem::create_directories(folder_, ec);
    auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
    // Time first, so that names sort oldest first; a random tail keeps them unique.
    std::string name = std::to_string(now) + "-" + RandomToken().substr(0, 8);
    std::string text = "To: " + mail.to + "\nSubject: " + mail.subject + "\n\n" + mail.body;
    std::string tmp = folder_ + "/." + name + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error{ErrorCode::Internal, "cannot write to the outbox"};
    // A short write counts as a failure too, and the temporary file is then removed.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), (folder_ + "/" + name + ".mail").c_str()) != 0) {
        ::unlink(tmp.c_str());
        return Error{ErrorCode::Internal, "cannot write to the outbox"};
    }
    return {};
}

std::vector<Mail> Outbox::Mails() const {
    std::vector<std::string> paths;
    // With an error code the iterator does not throw; a missing folder simply gives an empty list.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".mail") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<Mail> mails;
    for (auto& path : paths) {
        std::ifstream in(path);
        std::string line;
        Mail m;
        // Stops at the empty line and consumes it, so what is left in the stream is the body, with
        // any blank lines of its own intact.
        while (std::getline(in, line) && !line.empty()) {
            if (line.rfind("To: ", 0) == 0) m.to = line.substr(4);
            if (line.rfind("Subject: ", 0) == 0) m.subject = line.substr(9);
        }
        std::ostringstream rest;
        rest << in.rdbuf();
        m.body = rest.str();
        mails.push_back(std::move(m));
    }
    return mails;
}

} // namespace platform::auth
