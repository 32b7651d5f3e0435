#include "engine/input/Permissions.h"

#include <algorithm>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"

namespace engine {

PermissionSystem& PermissionSystem::Get() { return Engine::Current().system<PermissionSystem>(); }

bool PermissionSystem::IsGranted(const std::string& name) const {
    auto it = granted_.find(name);
    return it != granted_.end() && it->second;
}

void PermissionSystem::Request(const std::string& name) {
    if (name.empty()) {
        Log::Warning("Permissions: a request without a permission name is ignored");
        return;
    }
    requests_.push_back(name);
    // A set answer stands; without one a phone's player declines, while a desktop (a
    // device that is neither Android nor iOS) has no run-time permissions and grants.
    auto it = answers_.find(name);
    const bool desktop = Engine::Current().device().platform == DeviceProfile::Platform::Other;
    const bool grant = it != answers_.end() ? it->second : desktop;
    if (grant) granted_[name] = true;
    Log::Info("Permissions: ", name, grant ? " granted" : " declined");
}

void PermissionSystem::SetAnswer(const std::string& name, bool grant) { answers_[name] = grant; }

int PermissionSystem::RequestCount(const std::string& name) const {
    return int(std::count(requests_.begin(), requests_.end(), name));
}

bool Permissions::HasUserAuthorizedPermission(const std::string& name) {
    return PermissionSystem::Get().IsGranted(name);
}

void Permissions::Request(const std::string& name) { PermissionSystem::Get().Request(name); }

} // namespace engine
