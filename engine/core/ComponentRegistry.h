#pragma once
// The table of component types: a factory per registered name and a per-type
// execution order (lower runs first in every hook of a frame).
//   ENGINE_REGISTER_COMPONENT(MainController);            // order 0
//   ENGINE_REGISTER_COMPONENT_ORDER(SetStaticData, -100); // before the others
// A range of orders can be run a few object trees at a time (see TreeBand):
//   ENGINE_RUN_ORDERS_BY_TREE(110, 170, 8);
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// One type's per-frame hooks as plain functions. The frame loop keeps them beside each
// component in its pass lists and calls them without reading the component's vtable
// pointer: that pointer sits in the component's first cache line, which a hook seldom
// reads otherwise, so at a thousand cars a virtual call costs a miss per component.
struct HookCalls {
    void (*fixedUpdate)(Component&);
    void (*update)(Component&);
    void (*lateUpdate)(Component&);
};

// Calls T's own hook (the one a virtual call on an object of exactly type T reaches);
// a hook T keeps private is called virtually.
template <class T> void CallFixedUpdate(Component& c) {
    if constexpr (requires(T& t) { t.T::FixedUpdate(); }) static_cast<T&>(c).T::FixedUpdate();
    else c.FixedUpdate();
}
template <class T> void CallUpdate(Component& c) {
    if constexpr (requires(T& t) { t.T::Update(); }) static_cast<T&>(c).T::Update();
    else c.Update();
}
template <class T> void CallLateUpdate(Component& c) {
    if constexpr (requires(T& t) { t.T::LateUpdate(); }) static_cast<T&>(c).T::LateUpdate();
    else c.LateUpdate();
}
template <class T> constexpr HookCalls HookCallsOf() { return {&CallFixedUpdate<T>, &CallUpdate<T>, &CallLateUpdate<T>}; }
// For components of a type the registry does not know: virtual calls.
extern const HookCalls kVirtualHookCalls;

struct ComponentType {
    std::string name;
    std::type_index type;
    int order = 0;
    std::function<std::unique_ptr<Component>()> make;
    HookCalls hooks;  // valid only for components of exactly this type
};

// A range of execution orders whose components the per-frame passes (FixedUpdate, Update,
// LateUpdate) run a group of object trees at a time: the components of the group's trees
// (each tree a root's hierarchy) order by order, then the next group's; trees are grouped
// `trees` at a time in the order of their first component; components outside the range
// run before and after it as usual. For parts of one machine that pass values along within
// the tree and never read another tree's state mid-pass, the result is the same as order
// by order over all trees, and each tree's data is read once per pass while it is still
// in the cache instead of once for every order (with groups of one tree, the code of each
// order is loaded again for every tree: a few trees a group share it). Trees are taken as
// they stand when the passes are (re)built: after any component or object is enabled,
// disabled, activated, re-parented, created or destroyed.
struct TreeBand {
    int first = 0;
    int last = 0;
    int trees = 1;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();
    void Add(ComponentType type);
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;
    void SetOrder(std::type_index type, int order);
    // Orders first..last (inclusive) run by groups of trees; an empty range, a group of no
    // trees or a range that overlaps one already registered is refused with an error.
    void AddTreeBand(TreeBand band);
    const std::vector<TreeBand>& treeBands() const { return treeBands_; }

private:
    std::vector<TreeBand> treeBands_;
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

struct TreeBandRegistrar {
    TreeBandRegistrar(int first, int last, int trees) {
        ComponentRegistry::Instance().AddTreeBand({first, last, trees});
    }
};

template <class T> struct ComponentRegistrar {
    ComponentRegistrar(const char* name, int order = 0) {
        ComponentRegistry::Instance().Add({name, std::type_index(typeid(T)), order, [] { return std::make_unique<T>(); },
                                             HookCallsOf<T>()});
    }
};

} // namespace engine

#define ENGINE_CAT2(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(T) \
    static ::engine::ComponentRegistrar<T> ENGINE_CAT(engineComponentRegistrar_, __LINE__)(#T)
#define ENGINE_REGISTER_COMPONENT_ORDER(T, order) \
    static ::engine::ComponentRegistrar<T> ENGINE_CAT(engineComponentRegistrar_, __LINE__)(#T, order)
#define ENGINE_REGISTER_COMPONENT_AS(T, name, order) \
    static ::engine::ComponentRegistrar<T> ENGINE_CAT(engineComponentRegistrar_, __LINE__)(name, order)
#define ENGINE_RUN_ORDERS_BY_TREE(first, last, trees) \
    static ::engine::TreeBandRegistrar ENGINE_CAT(engineTreeBand_, __LINE__)(first, last, trees)
