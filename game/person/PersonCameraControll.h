#pragma once
// The orbit camera of the person on foot, on the main camera object (added by the
// scene controller at every scene start). It holds the person camera's place; it
// does not move the camera yet.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class PersonCameraControll : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;  // the person the camera orbits
};
