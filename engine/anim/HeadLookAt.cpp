/*
 * Turns two bones in world space once a frame, both through SolveLookAt and towards one target
 * position read at the start. Awake looks up only the bones that were not set already.
 */
#include "engine/anim/HeadLookAt.h"

#include <algorithm>

#include "engine/anim/LimbIk.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// After the body solver, which may have moved the shoulders under the head.
ENGINE_REGISTER_COMPONENT_ORDER(HeadLookAt, 20);

namespace {
Transform* FindDeep(Transform& t, const char* name) {
    if (t.gameObject().name() == name) return &t;
    for (auto* c : t.children())
        if (auto* f = FindDeep(*c, name)) return f;
    return nullptr;
}
} // namespace

void HeadLookAt::Fields(FieldVisitor& f) {
    f("target", target);
    f("weight", weight);
    f("bodyWeight", bodyWeight);
    f("maxAngle", maxAngle);
}

void HeadLookAt::Awake() {
    if (!head) head = FindDeep(transform(), "Head");
    if (!spine) spine = FindDeep(transform(), "Spine");
}

void HeadLookAt::LateUpdate() { Solve(); }

void HeadLookAt::Solve() {
    if (!target) return;
    const Vec3 at = target->position();
    // The spine goes first because turning it carries along a head parented below it; the head's
    // position and rotation are read afterwards, so its turn starts from the moved pose.
    if (spine && bodyWeight > 0)
        spine->SetRotation(SolveLookAt(spine->position(), spine->rotation(), at, std::clamp(bodyWeight, 0.f, 1.f), maxAngle));
    if (head && weight > 0)
        head->SetRotation(SolveLookAt(head->position(), head->rotation(), at, std::clamp(weight, 0.f, 1.f), maxAngle));
}

} // namespace engine
