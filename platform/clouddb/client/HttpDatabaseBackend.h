#pragma once
// The database service over HTTP, at the cloud server: GET, PUT and DELETE of
// "/v1/db/<path>" with the node's JSON as the body.
#include <string>

#include "platform/auth/http/HttpChannel.h"
#include "platform/clouddb/client/DatabaseBackend.h"

namespace platform::clouddb {

class HttpDatabaseBackend : public DatabaseBackend {
public:
    HttpDatabaseBackend(const std::string& serverAddress, auth::HttpSettings settings = {});

    Result<std::optional<JsonNode>> Read(const std::string& token, const std::string& path) override;
    Result<void> Write(const std::string& token, const std::string& path, const std::string& json) override;
    Result<void> Remove(const std::string& token, const std::string& path) override;

private:
    auth::HttpChannel channel_;
};

} // namespace platform::clouddb
