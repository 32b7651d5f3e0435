#pragma once
// What a widget event calls. From scene data, a delegate names a component on a
// target object and one of its methods registered for the UI:
//   // MenuControl.cpp
//   UI_REGISTER_METHOD(MenuControl, ShowGarageMenu);
//   UI_REGISTER_METHOD_FN(MenuControl, "OpenPausePart",
//       [](MenuControl& m, const ui::EventDelegate& d) { m.OpenPausePart(d.objectArg.get()); });
//   // scene JSON, in a button's fields
//   "onClick": [{"target": "Main Camera", "component": "MenuControl", "method": "ShowGarageMenu"}]
// From code, any function: `button->onClick.Add([this] { ShowGarageMenu(); });`
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"

namespace ui {

struct EventDelegate {
    engine::Ref<engine::SceneObject> target;
    // Registered type name of a component on `target`; empty: the first component
    // of the target that has the method.
    std::string component;
    std::string method;
    // The argument of a method that takes one (read by its registered function).
    engine::Ref<engine::SceneObject> objectArg;
    int intArg = 0;
    float floatArg = 0;
    bool boolArg = false;
    std::string stringArg;
    engine::Color colorArg{1, 1, 1, 1};

    void Fields(engine::FieldVisitor& f);
    // Calls the method; false, with a log line, when the target, the component or
    // the method is missing.
    bool Invoke() const;
};

using MethodFn = std::function<void(engine::Component&, const EventDelegate&)>;

// The methods that scene data may name, by component type name and method name.
class MethodRegistry {
public:
    static MethodRegistry& Instance();
    void Add(const std::string& type, const std::string& method, MethodFn fn);
    const MethodFn* Find(const std::string& type, const std::string& method) const;

private:
    std::map<std::pair<std::string, std::string>, MethodFn> methods_;
};

template <class T> struct MethodRegistrar {
    MethodRegistrar(const char* type, const char* method, void (T::*fn)()) {
        MethodRegistry::Instance().Add(type, method, [fn](engine::Component& c, const EventDelegate&) {
            (static_cast<T&>(c).*fn)();
        });
    }
    MethodRegistrar(const char* type, const char* method, std::function<void(T&, const EventDelegate&)> fn) {
        MethodRegistry::Instance().Add(type, method, [fn = std::move(fn)](engine::Component& c, const EventDelegate& d) {
            fn(static_cast<T&>(c), d);
        });
    }
};

// The handlers of one event: delegates from scene data, then functions added by code.
class EventList {
public:
    std::vector<EventDelegate> delegates;

    // Returns an id for Remove.
    int Add(std::function<void()> fn);
    void Remove(int id);
    // Drops every handler, from data and from code.
    void Clear();
    bool empty() const { return delegates.empty() && handlers_.empty(); }
    size_t size() const { return delegates.size() + handlers_.size(); }
    // Calls every handler; handlers added or removed meanwhile take effect next time.
    void Fire() const;

private:
    struct Handler {
        int id;
        std::function<void()> fn;
    };
    std::vector<Handler> handlers_;
    int nextId_ = 1;
};

} // namespace ui

#define UI_CAT2(a, b) a##b
#define UI_CAT(a, b) UI_CAT2(a, b)
// Registers a method without arguments under the type's registered name.
#define UI_REGISTER_METHOD(T, M) static ::ui::MethodRegistrar<T> UI_CAT(uiMethodRegistrar_, __LINE__)(#T, #M, &T::M)
// Registers a function (T&, const ui::EventDelegate&) under a method name.
#define UI_REGISTER_METHOD_FN(T, name, fn) \
    static ::ui::MethodRegistrar<T> UI_CAT(uiMethodRegistrar_, __LINE__)(#T, name, fn)
