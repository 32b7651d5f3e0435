#pragma once
// A look-at solver: after the animation of each frame it turns the head bone
// toward the target, blended by `weight` (0 leaves the head alone) and limited to
// `maxAngle` degrees from where the animation left it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

class LookAtIk : public Behaviour {
public:
    Ref<Transform> head;    // none: the bone named "Head" under the object
    Ref<Transform> target;
    float weight = 0;
    float maxAngle = 70;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;
};

} // namespace engine
