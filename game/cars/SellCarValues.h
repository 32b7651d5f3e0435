#pragma once
// The showroom's display model of a car number (resource "sell model/" + number):
// where the body model sits inside it, its two front wheels (turned a little when
// shown) and, optionally, the place and size of the shop shadow.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

class SellCarValues : public engine::Behaviour {
public:
    engine::Vec3 pos{0, 0, 0};  // local position of the body model
    engine::Vec3 rot{0, 0, 0};  // its local Euler angles
    engine::Ref<engine::SceneObject> left, right;
    engine::Ref<engine::Transform> shadowSize;

    void Fields(engine::FieldVisitor& f) override;
};
