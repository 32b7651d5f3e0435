#pragma once
// What the crowd kit's paths, groups and concert crowds share: making one person
// from the templates (taken in turn; a bare object when there are none) under a
// parent, and the parent object that holds a crowd's people.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class SceneObject;
class Transform;

namespace crowd {

// A new, empty, active object named `name` under `owner`, at the owner's place.
SceneObject* MakeParent(Transform& owner, const std::string& name);
// A copy of template number `index` (modulo their count), active, placed at a world
// position facing `yawDegrees`, under `parent`.
SceneObject* MakePerson(const std::vector<Ref<SceneObject>>& templates, int index, Transform& parent,
                        const Vec3& position, float yawDegrees);
// Destroys the object now (the crowd is rebuilt in the same frame).
void DestroyNow(Ref<SceneObject>& object);
// The yaw, in degrees, of a direction on the ground (0 along +z, 90 along +x).
float YawOf(const Vec3& direction);

} // namespace crowd
} // namespace engine
