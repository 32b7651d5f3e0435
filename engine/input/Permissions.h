#pragma once
// Android run-time permissions, as a fake device: requests are recorded and
// answered with the answer a test (or the headless game's set-up) gave for that
// permission; without one the player of a phone declines, and a desktop (platform
// neither Android nor iOS), which has no run-time permissions, grants. Requests are
// fire-and-forget: the answer is in force as soon as Request returns.
//   if (!engine::Permissions::HasUserAuthorizedPermission(engine::Permissions::Microphone))
//       engine::Permissions::Request(engine::Permissions::Microphone);
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class PermissionSystem : public EngineSystem {
public:
    static PermissionSystem& Get();

    bool IsGranted(const std::string& name) const;
    // Records the request and applies the set answer (declined when none is set).
    void Request(const std::string& name);

    // Test side.
    void SetAnswer(const std::string& name, bool grant);
    void Grant(const std::string& name) { granted_[name] = true; }
    void Revoke(const std::string& name) { granted_.erase(name); }
    const std::vector<std::string>& requests() const { return requests_; }
    int RequestCount(const std::string& name) const;

private:
    std::map<std::string, bool> granted_;
    std::map<std::string, bool> answers_;
    std::vector<std::string> requests_;
};

class Permissions {
public:
    static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";

    static bool HasUserAuthorizedPermission(const std::string& name);
    // An empty name is refused with a log line.
    static void Request(const std::string& name);
};

} // namespace engine
