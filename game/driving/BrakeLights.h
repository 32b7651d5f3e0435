#pragma once
// Feeds a car's lamps the brake and reverse state in every physics step, from the
// car's input controller and drivetrain. On the player's car a gear change into
// reverse switches a chase camera (preset 1 or 2) to the rear-facing preset 3, and
// the driver's view to the rear camera display; leaving reverse switches back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void setCam();
};
