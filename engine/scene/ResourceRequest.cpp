/*
 * Spreads loads over frames with a queue of weak pointers that BeginFrame drains. A request at
 * stage 0 is checked and queued again; at stage 1 it is loaded and completed.
 */
#include "engine/scene/ResourceRequest.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/ResourceStore.h"

namespace engine {

std::shared_ptr<ResourceRequest> ResourceLoader::LoadAsync(const std::string& path) {
    auto request = std::make_shared<ResourceRequest>(path);
    // The caller's shared pointer is what keeps the request alive.
    pending_.push_back(request);
    return request;
}

void ResourceLoader::BeginFrame() {
    if (pending_.empty()) return;
    ResourceStore& store = Engine::Current().resources();
    // Requests made while this runs (by completion callbacks) wait for the next frame.
    std::vector<std::weak_ptr<ResourceRequest>> work;
    work.swap(pending_);
    for (auto& weak : work) {
        // The lock holds the request through this step, even if a completion callback drops the
        // last outside pointer.
        std::shared_ptr<ResourceRequest> r = weak.lock();
        if (!r) continue;  // nobody waits for it any more
        if (r->stage_ == 0) {
            r->stage_ = 1;
            if (!store.Exists(r->path_)) {
                Log::Warning("resource \"", r->path_, "\" not found (background load)");
                r->Complete();
                continue;
            }
            r->SetProgress(0.5f);
            pending_.push_back(weak);
            continue;
        }
        r->asset_ = store.Load(r->path_);
        r->Complete();
    }
}

// Expired entries stay queued until the next BeginFrame, so they are left out of the count.
size_t ResourceLoader::pendingCount() const {
    return size_t(std::count_if(pending_.begin(), pending_.end(), [](auto& w) { return !w.expired(); }));
}

std::shared_ptr<ResourceRequest> LoadResourceAsync(const std::string& path) {
    return Engine::Current().system<ResourceLoader>().LoadAsync(path);
}

} // namespace engine
