#pragma once
// The car picture of the parking-sensor overlay: clears the zone flags when a level
// or free-drive scene starts and tints the picture with the car's body colour.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Texture;
}

class SetParkItems : public engine::Behaviour {
public:
    engine::Ref<ui::Texture> bodyParktronic;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
};
