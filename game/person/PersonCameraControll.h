#pragma once
// The orbit camera of the person on foot, on the main camera object (added by the
// scene controller at every scene start). It holds the person camera's place; it
// does not move the camera yet.
#include "engine/core/Component.h"

class PersonCameraControll : public engine::Behaviour {};
