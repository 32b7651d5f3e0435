#pragma once
// Feeds a car's lamps the brake and reverse state in every physics step, from the
// car's input controller and drivetrain. On the player's car a gear change into
// reverse switches a chase camera (preset 1 or 2) to the rear-facing preset 3, and
// the driver's view to the rear camera display; leaving reverse switches back.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

class CarController;
class Drivetrain;
class LightController;
class CarDatas;

class BrakeLights : public engine::Behaviour {
public:
    static constexpr int kReverseCamera = 3;

    engine::Ref<CarController> carController;
    engine::Ref<Drivetrain> dr;
    engine::Ref<LightController> lightController;
    engine::Ref<CarDatas> carDatas;
    int lastGear = 0;
    // Lamp materials of a merged body model (brake, tail, reverse, indicator), handed
    // to the car's lamps by initilize().
    std::shared_ptr<engine::Material> brakeLights, brakeLights2, rear, turn;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void setCam();
    // Gives the lamps the merged model's materials that are set, and resets their look.
    void initilize();
};
