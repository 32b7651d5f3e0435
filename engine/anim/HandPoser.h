#pragma once
// Finger poses of a hand: after the body solver has placed the hand, each bone
// under the poser's object turns towards the bone of the same name under
// `poseRoot` (a hand shape held by the steering wheel or the gear lever), by
// `weight` (0 keeps the animated fingers, 1 takes the pose). Without a pose
// root, or for bones the pose does not name, nothing changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class HandPoser : public Behaviour {
public:
    float weight = 1;
    Ref<Transform> poseRoot;

    void Fields(FieldVisitor& f) override;
    void LateUpdate() override;
    // Applies the pose now, as the frame would.
    void Pose();
};

} // namespace engine
