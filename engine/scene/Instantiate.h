#pragma once
// Deep copies of object trees. References inside the copied tree are remapped
// to the copies; references to anything outside keep pointing where they did.
// The copy's root is named after the original with "(Clone)" appended.
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

namespace engine {

class Scene;

SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
// Engine side: copies into `scene` under `parent`; runs no hooks (the caller does).
SceneObject* InstantiateInto(const SceneObject& original, Scene& scene, Transform* parent, bool asTemplate);

} // namespace engine
