#pragma once
// On a car's detailed interior: the interior's screen, which can show the
// rear-view camera. It has no behaviour of its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class InteriorParent : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> display;

    void Fields(engine::FieldVisitor& f) override;
};
