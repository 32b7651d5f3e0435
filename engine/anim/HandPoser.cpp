/*
 * Each late update walks the bones below the object depth first and blends the local rotation of
 * those with a namesake under the pose root. Positions are left alone, so bone lengths hold.
 */
#include "engine/anim/HandPoser.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HandPoser);

namespace {

Transform* FindByName(Transform& t, const std::string& name) {
    for (auto* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (auto* f = FindByName(*c, name)) return f;
    }
    return nullptr;
}

void PoseChildren(Transform& bone, Transform& root, float w) {
    for (auto* c : bone.children()) {
        // The blend starts from the current rotation, so two calls at weight 0.5 with no animation
        // between them go 75% of the way.
        if (auto* shape = FindByName(root, c->gameObject().name()))
            c->SetLocalRotation(glm::slerp(c->localRotation(), shape->localRotation(), w));
        PoseChildren(*c, root, w);
    }
}

} // namespace

void HandPoser::Fields(FieldVisitor& f) {
    f("weight", weight);
    f("poseRoot", poseRoot);
}

void HandPoser::LateUpdate() { Pose(); }

void HandPoser::Pose() {
    const float w = std::clamp(weight, 0.f, 1.f);
    if (!poseRoot || w <= 0) return;
    PoseChildren(transform(), *poseRoot, w);
}

} // namespace engine
