#pragma once
// The toll booth slot ("TollP"): the on-foot person working in it, paid for every
// car the gate opens for (50 for a traffic car, 100 for any other).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TallPerson : public engine::Behaviour {
public:
    static constexpr int kTrafficPay = 50, kOtherPay = 100;

    engine::Ref<engine::SceneObject> person;

    void Fields(engine::FieldVisitor& f) override;
    void OnCarPass(engine::SceneObject& car);
};
