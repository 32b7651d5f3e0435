#pragma once
// The table of component types: a factory per registered name and a per-type
// execution order (lower runs first in every hook of a frame).
//   ENGINE_REGISTER_COMPONENT(MainController);            // order 0
//   ENGINE_REGISTER_COMPONENT_ORDER(SetStaticData, -100); // before the others
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type;
    int order = 0;
    std::function<std::unique_ptr<Component>()> make;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();
    void Add(ComponentType type);
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;
    void SetOrder(std::type_index type, int order);

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T> struct ComponentRegistrar {
    ComponentRegistrar(const char* name, int order = 0) {
        ComponentRegistry::Instance().Add({name, std::type_index(typeid(T)), order, [] { return std::make_unique<T>(); }});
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
