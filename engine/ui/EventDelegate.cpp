/*
 * Connects widget events to the code they run. Static registrars fill one shared table of
 * functions keyed by type and method name; firing a list invokes its delegates, which look
 * themselves up there by name, and then its code handlers.
 */
#include "engine/ui/EventDelegate.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ui {

void EventDelegate::Fields(engine::FieldVisitor& f) {
    f("target", target);
    f("component", component);
    f("method", method);
    f("objectArg", objectArg);
    f("intArg", intArg);
    f("floatArg", floatArg);
    f("boolArg", boolArg);
    f("stringArg", stringArg);
    f("colorArg", colorArg);
}

bool EventDelegate::Invoke() const {
    engine::SceneObject* obj = target.get();
    if (!obj) {
        engine::Log::Warning("UI event: the target of \"", method, "\" is missing");
        return false;
    }
    auto& registry = MethodRegistry::Instance();
    for (auto& c : obj->components()) {
        if (c->isDestroying()) continue;
        if (!component.empty() && c->typeName() != component) continue;
        if (const MethodFn* fn = registry.Find(c->typeName(), method)) {
            (*fn)(*c, *this);
            // Stops at the first match, so the loop does not go on over a component list that the
            // call may have changed.
            return true;
        }
    }
    engine::Log::Warning("UI event: \"", obj->Path(), "\" has no ", component.empty() ? "component" : component,
                         " with a UI method \"", method, "\"");
    return false;
}

MethodRegistry& MethodRegistry::Instance() {
    // Built on first use, so registrars in other source files can add to it during static
    // initialisation, whatever their order.
    static MethodRegistry registry;
    return registry;
}

void MethodRegistry::Add(const std::string& type, const std::string& method, MethodFn fn) {
    methods_[{type, method}] = std::move(fn);
}

const MethodFn* MethodRegistry::Find(const std::string& type, const std::string& method) const {
    auto it = methods_.find({type, method});
    return it == methods_.end() ? nullptr : &it->second;
}

int EventList::Add(std::function<void()> fn) {
    const int id = nextId_++;
    // An empty function still uses up an id but is not stored, since calling it in Fire would
    // throw.
    if (fn) handlers_.push_back({id, std::move(fn)});
    return id;
}

void EventList::Remove(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void EventList::Clear() {
    delegates.clear();
    handlers_.clear();
}

void EventList::Fire() const {
    // Handlers may add, remove or clear while running; looping over copies keeps the iterators
    // valid.
    const auto delegates_copy = delegates;
    const auto handlers_copy = handlers_;
    for (const auto& d : delegates_copy) d.Invoke();
    for (const auto& h : handlers_copy) h.fn();
}

} // namespace ui
