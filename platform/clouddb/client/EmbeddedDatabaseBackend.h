#pragma once
// The database service in-process, on the data folder's own store.
#include <memory>

#include "platform/clouddb/client/DatabaseBackend.h"
#include "platform/clouddb/store/DatabaseService.h"

namespace platform::clouddb {

class EmbeddedDatabaseBackend : public DatabaseBackend {
public:
    // `service` may be an opening error, which every call then reports.
    explicit EmbeddedDatabaseBackend(Result<std::shared_ptr<DatabaseService>> service);

    Result<std::optional<JsonNode>> Read(const std::string& token, const std::string& path) override;
    Result<void> Write(const std::string& token, const std::string& path, const std::string& json) override;
    Result<void> Remove(const std::string& token, const std::string& path) override;

private:
    std::shared_ptr<DatabaseService> service_;
    Error openError_;
};

} // namespace platform::clouddb
