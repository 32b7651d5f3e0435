#pragma once
// The account and cloud-database services for a test, embedded or behind a cloud
// server on a loopback port, with fast password hashing. Devices are clients
// with their own data folders; embedded, they all share one folder, where the
// services live, so that a second device is a second run on the same data.
#include <chrono>
#include <memory>
#include <string>

#include "platform/clouddb/CloudServices.h"
#include "platform/clouddb/server/CloudServer.h"
#include "support/ScratchFolder.h"

namespace testsupport {

enum class CloudBackend { Embedded, Http };

inline const char* CloudBackendName(CloudBackend b) { return b == CloudBackend::Embedded ? "Embedded" : "Http"; }

// Service settings for tests: the lowest hash cost, real everything else.
inline platform::auth::AuthServiceSettings FastAuthSettings() {
    platform::auth::AuthServiceSettings s;
    s.cost = platform::auth::PasswordCost::Minimum();
    return s;
}

template <class T> bool Finishes(const platform::Task<T>& task) {
    return task.Wait(std::chrono::seconds(20)) && !task.IsPending();
}

class CloudRig {
public:
    explicit CloudRig(CloudBackend backend, platform::auth::AuthServiceSettings service = FastAuthSettings())
        : backend_(backend), service_(std::move(service)), root_("cloudrig") {
        if (backend_ == CloudBackend::Http) {
            platform::clouddb::CloudServerSettings s;
            s.port = 0;
            s.dataFolder = root_.Sub("server");
            s.auth = service_;
            server_ = std::make_unique<platform::clouddb::CloudServer>(s);
            auto port = server_->Start();
            started_ = port.ok();
        }
    }

    bool Started() const { return backend_ == CloudBackend::Embedded || started_; }
    CloudBackend Backend() const { return backend_; }

    std::unique_ptr<platform::clouddb::CloudServices> Open(const std::string& device = "a") const {
        platform::clouddb::CloudSettings s;
        s.dataFolder = DeviceFolder(device);
        s.service = service_;
        if (server_) s.serverAddress = server_->Address();
        return std::make_unique<platform::clouddb::CloudServices>(s);
    }

    std::string DeviceFolder(const std::string& device) const {
        return backend_ == CloudBackend::Embedded ? root_.Sub("device") : root_.Sub(device);
    }
    // Where the accounts and the database are stored.
    std::string ServiceFolder() const {
        return backend_ == CloudBackend::Embedded ? root_.Sub("device") : root_.Sub("server");
    }
    // The account service itself on the service folder (beside a running server,
    // as the reset tool opens it).
    std::shared_ptr<platform::auth::AuthService> OpenAuthService() const {
        auto s = service_;
        s.dataFolder = ServiceFolder();
        auto r = platform::auth::AuthService::Open(s);
        return r ? r.value() : nullptr;
    }
    const std::filesystem::path& Root() const { return root_.Path(); }
    platform::clouddb::CloudServer* Server() const { return server_.get(); }

private:
    CloudBackend backend_;
    platform::auth::AuthServiceSettings service_;
    ScratchFolder root_;
    std::unique_ptr<platform::clouddb::CloudServer> server_;
    bool started_ = false;
};

} // namespace testsupport
