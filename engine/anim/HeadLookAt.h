#pragma once
// A look-at solver of a jointed body: after the animation and the body solver of
// each frame it turns the spine towards `target` by `bodyWeight`, then the head by
// `weight`, each at most `maxAngle` degrees away from its own facing. The bones are
// found by name under the object: "Head" and "Spine".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class HeadLookAt : public Behaviour {
public:
    Ref<Transform> target;
    float weight = 0;
    float bodyWeight = 0;
    float maxAngle = 70;
    Ref<Transform> head, spine;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;
    // Turns the bones now, as the frame would.
    void Solve();
};

} // namespace engine
