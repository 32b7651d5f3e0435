/*
 * Once a frame reads the head bone's world pose and writes back the rotation from SolveLookAt;
 * without a head, a target or a positive weight the bone is left untouched.
 */
#include "engine/anim/LookAtIk.h"

#include "engine/anim/LimbIk.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LookAtIk);

void LookAtIk::Fields(FieldVisitor& f) {
    f("head", head);
    f("target", target);
    f("weight", weight);
    f("maxAngle", maxAngle);
}

namespace {

Transform* FindByName(Transform& t, const std::string& name) {
    if (t.gameObject().name() == name) return &t;
    for (Transform* child : t.children())
        if (Transform* found = FindByName(*child, name)) return found;
    return nullptr;
}

} // namespace

// A head already set is kept; otherwise the first match in depth-first order wins, the object
// itself included.
void LookAtIk::Awake() {
    if (!head) head = FindByName(transform(), "Head");
}

void LookAtIk::LateUpdate() {
    if (!head || !target || weight <= 0) return;
    head->SetRotation(SolveLookAt(head->position(), head->rotation(), target->position(), weight, maxAngle));
}

} // namespace engine
