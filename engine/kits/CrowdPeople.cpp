/*
 * Makes and removes the objects a crowd consists of. A crowd drops its old parent through
 * DestroyNow, gets a new one from MakeParent, then calls MakePerson once for each place with a
 * rising index.
 */
#include "engine/kits/CrowdPeople.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

namespace engine::crowd {

SceneObject* MakeParent(Transform& owner, const std::string& name) {
    SceneObject* parent = Engine::Current().CreateObject(name, owner.gameObject().scene());
    parent->transform().SetParent(&owner, false);
    return parent;
}

SceneObject* MakePerson(const std::vector<Ref<SceneObject>>& templates, int index, Transform& parent,
                        const Vec3& position, float yawDegrees) {
    // Empty references are dropped before the index wraps: with the middle one of three templates
    // gone, index 3 gives 3 % 2 = 1, the third template.
    std::vector<const SceneObject*> alive;
    for (auto& t : templates)
        if (t) alive.push_back(t.get());
    const Quat facing = QuatFromEuler({0, yawDegrees, 0});
    SceneObject* person = nullptr;
    if (alive.empty()) {
        person = Engine::Current().CreateObject("Person", parent.gameObject().scene());
        person->transform().SetParent(&parent, false);
        person->transform().SetPositionAndRotation(position, facing);
    } else {
        // A template is usually kept inactive in the scene so that it walks nowhere itself.
        person = Instantiate(*alive[size_t(index) % alive.size()], position, facing, &parent);
    }
    person->SetActive(true);
    return person;
}

void DestroyNow(Ref<SceneObject>& object) {
    if (object) Engine::Current().DestroyImmediate(object.get());
    // Clearing the caller's reference makes a second call harmless.
    object = nullptr;
}

// x comes first because the angle starts at +z: (0, 0, -1) gives 180.
float YawOf(const Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

} // namespace engine::crowd
