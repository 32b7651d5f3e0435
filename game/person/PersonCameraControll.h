#pragma once
// The orbit camera of the person on foot, on the main camera object (added by the
// scene controller at every scene start; its behaviour comes with the on-foot
// character's subsystem).
#include "engine/core/Component.h"

class PersonCameraControll : public engine::Behaviour {};
