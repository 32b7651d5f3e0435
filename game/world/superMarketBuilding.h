#pragma once
// The supermarket's lights: dark from the start, lit while the player's car or
// person is in the "supermarket" trigger.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
} // namespace engine

class superMarketBuilding : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Light>> lights;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void EnableLights(bool enable);
};
