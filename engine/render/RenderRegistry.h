#pragma once
// The renderers, lights, LOD groups and 3D texts that are enabled on active objects, for a drawing back end
// (they join in OnEnable and leave in OnDisable; references, so a freed one reads as gone).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

class RenderRegistry : public EngineSystem {
public:
    static RenderRegistry& Current() { return Engine::Current().system<RenderRegistry>(); }

    void Add(Renderer* r) { Join(renderers_, r); }
    void Remove(Renderer* r) { Leave(renderers_, r); }
    void Add(Light* l) { Join(lights_, l); }
    void Remove(Light* l) { Leave(lights_, l); }
    void Add(LODGroup* g) { Join(lodGroups_, g); }
    void Remove(LODGroup* g) { Leave(lodGroups_, g); }
    void Add(TextMesh* t) { Join(textMeshes_, t); }
    void Remove(TextMesh* t) { Leave(textMeshes_, t); }

    // Live members, in the order they joined.
    std::vector<Renderer*> renderers() const { return Live(renderers_); }
    std::vector<Light*> lights() const { return Live(lights_); }
    std::vector<LODGroup*> lodGroups() const { return Live(lodGroups_); }
    std::vector<TextMesh*> textMeshes() const { return Live(textMeshes_); }

private:
    template <class T> static void Join(std::vector<Ref<T>>& list, T* item) {
        for (auto& r : list)
            if (r.get() == item) return;
        list.emplace_back(item);
    }
    template <class T> static void Leave(std::vector<Ref<T>>& list, T* item) {
        std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
    }
    template <class T> static std::vector<T*> Live(const std::vector<Ref<T>>& list) {
        std::vector<T*> out;
        out.reserve(list.size());
        for (auto& r : list)
            if (r) out.push_back(r.get());
        return out;
    }
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<LODGroup>> lodGroups_;
    std::vector<Ref<TextMesh>> textMeshes_;
};

} // namespace engine
