/*
 * Forwards each database call unchanged to a service object in the same process, or, when that
 * service could not be opened, answers each call with the stored opening error.
 */
#include "platform/clouddb/client/EmbeddedDatabaseBackend.h"

namespace platform::clouddb {

// A null service_ is what the calls test later; openError_ is assigned only when opening failed.
EmbeddedDatabaseBackend::EmbeddedDatabaseBackend(Result<std::shared_ptr<DatabaseService>> service) {
    if (service)
        service_ = service.value();
    else
        openError_ = service.error();
}

Result<std::optional<JsonNode>> EmbeddedDatabaseBackend::Read(const std::string& token, const std::string& path) {
    if (!service_) return openError_;
    return service_->Read(token, path);
}

Result<void> EmbeddedDatabaseBackend::Write(const std::string& token, const std::string& path,
                                            const std::string& json) {
    if (!service_) return openError_;
    return service_->Write(token, path, json);
}

Result<void> EmbeddedDatabaseBackend::Remove(const std::string& token, const std::string& path) {
    if (!service_) return openError_;
    return service_->Remove(token, path);
}

} // namespace platform::clouddb
