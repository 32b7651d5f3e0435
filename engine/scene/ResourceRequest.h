#pragma once
// Background loads of game resources. A request is made at once and finishes
// over the following frames while the game goes on: at the start of the next
// frame the resource is looked up (a generated family member is made), at the
// start of the frame after that its prefab template is built, and the request is
// done. A request that nobody holds any more is dropped without loading, so a
// requester that goes away early leaves nothing behind.
//   auto rr = engine::LoadResourceAsync("body/b13");
//   ... later: if (rr->isDone() && rr->asset()) engine::Instantiate(*rr->asset());
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

class ResourceRequest : public AsyncOperation {
public:
    explicit ResourceRequest(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // The prefab template once done: instantiate it, never change it. Null while
    // loading, when the resource does not exist (logged), and after the templates
    // were released.
    SceneObject* asset() const { return asset_.get(); }

private:
    friend class ResourceLoader;
    std::string path_;
    Ref<SceneObject> asset_;
    int stage_ = 0;
};

// The engine system that advances the pending requests, one stage per frame.
class ResourceLoader : public EngineSystem {
public:
    std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
    void BeginFrame() override;
    // Requests still loading that someone holds.
    size_t pendingCount() const;

private:
    std::vector<std::weak_ptr<ResourceRequest>> pending_;
};

// A background load over the current engine's resources.
std::shared_ptr<ResourceRequest> LoadResourceAsync(const std::string& path);

} // namespace engine
