#pragma once
// Keeps an object (a floating name label, a profit label, a fuel nozzle) turned
// towards a target, by default the game camera, but only while the target is
// within TresholdDistance; the distance is checked once a second. With
// DisableOnClose the object hides while the target is within 13 m. The Fix flags
// keep those Euler angles as they were, so an upright label does not tilt.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AllwaysLookAtCam : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cam;
    float TresholdDistance = 200;
    bool DisableOnClose = false;
    bool FixX = false, FixY = false, FixZ = false;
    bool nowLooking = false;
    float d = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void checkDistance();
};
