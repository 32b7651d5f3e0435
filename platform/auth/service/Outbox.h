#pragma once
// The local outbox that stands in for a mail server: each mail is one text file in
// the outbox folder, readable by the owner only.
#include <string>
#include <vector>

#include "platform/tasks/Result.h"

namespace platform::auth {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

class Outbox {
public:
    explicit Outbox(std::string folder) : folder_(std::move(folder)) {}

    Result<void> Deliver(const Mail& mail);
    // The mails in the outbox, oldest first.
    std::vector<Mail> Mails() const;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

} // namespace platform::auth
