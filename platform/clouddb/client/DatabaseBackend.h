#pragma once
// What the database client needs from a service, synchronously (it runs on the
// client's call worker): the embedded service in-process, or the cloud server.
#include <optional>
#include <string>

#include "platform/clouddb/json/JsonNode.h"
#include "platform/tasks/Result.h"

namespace platform::clouddb {

class DatabaseBackend {
public:
    virtual ~DatabaseBackend() = default;
    virtual Result<std::optional<JsonNode>> Read(const std::string& token, const std::string& path) = 0;
    virtual Result<void> Write(const std::string& token, const std::string& path, const std::string& json) = 0;
    virtual Result<void> Remove(const std::string& token, const std::string& path) = 0;
};

} // namespace platform::clouddb
