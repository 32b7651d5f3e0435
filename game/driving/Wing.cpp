/*
 * Publishes three tuning values through the field visitor and, at start, links the component to
 * the nearest rigid body on its own object or an ancestor.
 */
#include "game/driving/Wing.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/CarDynamics.h"

ENGINE_REGISTER_COMPONENT(Wing);

void Wing::Fields(engine::FieldVisitor& f) {
    f("dragCoefficient", dragCoefficient);
    f("angleOfAttack", angleOfAttack);
    f("area", area);
}

void Wing::Start() {
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) {
            // cardynamics comes from the object that owns the body, so it is null when that object
            // has none.
            body = rb;
            cardynamics = t->gameObject().GetComponent<CarDynamics>();
            break;
        }
}
