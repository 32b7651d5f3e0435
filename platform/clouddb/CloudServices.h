#pragma once
// The account client and the database client, wired together: embedded services
// on the data folder (the default; nothing else needs to run), or the cloud server
// at an address, chosen by one setting.
#include <memory>
#include <string>

#include "platform/auth/AuthClient.h"
#include "platform/auth/http/HttpChannel.h"
#include "platform/auth/service/AuthService.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/store/DatabaseService.h"

namespace platform::clouddb {

struct CloudSettings {
    std::string dataFolder;        // the client's files; the embedded services' stores too
    std::string serverAddress;     // empty: embedded; else "http://host:port"
    auth::AuthServiceSettings service; // embedded only; its data folder is the one above
    DatabaseLimits limits;         // embedded only
    auth::HttpSettings http;       // server only
};

class CloudServices {
public:
    explicit CloudServices(const CloudSettings& settings);
    ~CloudServices();
    CloudServices(const CloudServices&) = delete;
    CloudServices& operator=(const CloudServices&) = delete;

    auth::AuthClient& Auth() { return *auth_; }
    CloudDatabase& Database() { return *database_; }
    bool Embedded() const { return embedded_; }

private:
    bool embedded_;
    std::unique_ptr<auth::AuthClient> auth_;
    std::unique_ptr<CloudDatabase> database_; // after auth_: goes first
};

} // namespace platform::clouddb
