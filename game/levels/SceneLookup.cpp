/*
 * Finds a component by type name and writes JSON values into it through its own Fields method.
 */
#include "game/levels/SceneLookup.h"

#include "engine/scene/JsonFields.h"

namespace levels {

engine::Component* ComponentByName(engine::SceneObject& object, const std::string& typeName) {
    for (const auto& c : object.components())
        if (c && c->typeName() == typeName) return c.get();
    return nullptr;
}

bool SetFields(engine::Component* component, const nlohmann::json& values) {
    if (!component) return false;
    engine::JsonFieldReader reader(values, component->typeName(), [](engine::RefSlot, const nlohmann::json&, const std::string&) {});
    component->Fields(reader);
    // True says only that a component was given, not that any field changed.
    return true;
}

} // namespace levels
