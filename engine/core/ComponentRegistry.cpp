/*
 * Each registered type is owned by one list, in registration order, and two maps, by name and by
 * C++ type, point into it for lookups. Static registrar objects fill the table through Add and
 * AddTreeBand; the frame loop later reads hooks and bands from it.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

const HookCalls kVirtualHookCalls = {[](Component& c) { c.FixedUpdate(); }, [](Component& c) { c.Update(); },
                                     [](Component& c) { c.LateUpdate(); }};

// Built on first use, so a registrar can call it during static initialisation whatever order the
// source files are initialised in.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    if (byName_.count(type.name)) {
        Log::Error("component type registered twice: ", type.name);
        return;
    }
    // Held by pointer so that the addresses in both maps stay valid when the vector grows.
    types_.push_back(std::make_unique<ComponentType>(std::move(type)));
    auto* t = types_.back().get();
    byName_[t->name] = t;
    // emplace keeps an existing entry: a C++ type registered under a second name is still found by
    // type as its first registration.
    byType_.emplace(t->type, t);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    return out;
}

void ComponentRegistry::AddTreeBand(TreeBand band) {
    if (band.last < band.first || band.trees < 1) {
        Log::Error("tree band ", band.first, "..", band.last, " of ", band.trees, " trees a group is empty");
        return;
    }
    // Both ends are inclusive: with 110..170 registered, 170..180 is refused because they share
    // 170.
    for (const auto& b : treeBands_)
        if (band.first <= b.last && b.first <= band.last) {
            Log::Error("tree band ", band.first, "..", band.last, " overlaps ", b.first, "..", b.last);
            return;
        }
    treeBands_.push_back(band);
}

void ComponentRegistry::SetOrder(std::type_index type, int order) {
    if (auto it = byType_.find(type); it != byType_.end()) it->second->order = order;
}

} // namespace engine
