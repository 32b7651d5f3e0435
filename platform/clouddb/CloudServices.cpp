/*
 * Builds the account client and the database client over one of two pairs of backends, chosen by
 * whether a server address is set. In embedded mode it first opens the account service, then the
 * database service on top of it, and passes both results to the backends. The database client
 * keeps a reference to the account client, so that one is built first and destroyed last.
 */
#include "platform/clouddb/CloudServices.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "platform/auth/client/EmbeddedAuthBackend.h"
#include "platform/auth/client/HttpAuthBackend.h"
#include "platform/clouddb/client/EmbeddedDatabaseBackend.h"
#include "platform/clouddb/client/HttpDatabaseBackend.h"

namespace platform::clouddb {

CloudServices::CloudServices(const CloudSettings& settings) : embedded_(settings.serverAddress.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(settings.dataFolder, ec);
    if (embedded_) {
        // The settings are const, so a copy takes the shared data folder, replacing any folder set
        // in the service settings.
        auto service = settings.service;
        service.dataFolder = settings.dataFolder;
        auto accounts = auth::AuthService::Open(service);
        // A failed opening is logged, not thrown: the failed result goes on to the backend and
        // both clients are still built.
        if (!accounts) engine::Log::Error("cloud: the account store cannot be opened: ", accounts.error().message);
        // Without accounts the database is not opened and its result carries the accounts error,
        // which the check below does not log a second time.
        Result<std::shared_ptr<DatabaseService>> db =
            accounts ? DatabaseService::Open(settings.dataFolder, accounts.value(), settings.limits)
                     : Result<std::shared_ptr<DatabaseService>>(accounts.error());
        if (accounts && !db) engine::Log::Error("cloud: the database store cannot be opened: ", db.error().message);
        auth_ = std::make_unique<auth::AuthClient>(settings.dataFolder,
                                                   std::make_unique<auth::EmbeddedAuthBackend>(accounts));
        database_ = std::make_unique<CloudDatabase>(std::make_unique<EmbeddedDatabaseBackend>(db), *auth_);
        engine::Log::Info("cloud: embedded services in the data folder");
    } else {
        auth_ = std::make_unique<auth::AuthClient>(
            settings.dataFolder, std::make_unique<auth::HttpAuthBackend>(settings.serverAddress, settings.http));
        database_ = std::make_unique<CloudDatabase>(
            std::make_unique<HttpDatabaseBackend>(settings.serverAddress, settings.http), *auth_);
        engine::Log::Info("cloud: services at ", settings.serverAddress);
    }
}

CloudServices::~CloudServices() {
    database_.reset();
    auth_.reset();
}

} // namespace platform::clouddb
