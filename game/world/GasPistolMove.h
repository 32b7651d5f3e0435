#pragma once
// The nozzle of a fuel pump. It glides at `moveSpeed` to the filler of the car it
// serves and back to its rest pose, plays the scene's one shared filling sound while
// it sits at the filler, and, for the player's car, starts the tank's filling and has
// that same tank charged when the car leaves. Nozzles near the camera take the
// scene's single hose; the first nozzle switches the hose simulation by distance.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/driving/FuelNozzle.h"

namespace engine {
class Rope;
class Transform;
} // namespace engine
class FuelTank;

class GasPistolMove : public engine::Behaviour, public FuelNozzle {
public:
    static constexpr float kAtTarget = 0.03f;    // m
    static constexpr float kHoseReach = 50.f;    // m from the main camera

    bool move = false;
    bool NowFilling = false;
    engine::Vec3 initPos{0}, initEuler{0};
    engine::Vec3 targetDistace{0};
    float moveSpeed = 2.f;
    // What the nozzle faces while it fills (the served car), none at rest.
    engine::Ref<engine::Transform> lookAtTarget;
    engine::Ref<engine::Transform> CarFuelPlace;
    bool nearCarFuelSlot = false;
    bool CarClose = false;
    engine::Ref<engine::Transform> ropeBegin, ropeEnd;
    engine::Ref<engine::Rope> solver;
    engine::Ref<engine::SceneObject> multiplayerCar;
    // The tank this nozzle started filling: the one charged when the filling ends,
    // even when the player has changed car since.
    engine::Ref<FuelTank> servedTank;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void StartFillFuel();
    void StartFillFuelMultiPlayerCar(engine::SceneObject& car);
    void StopFillFuel(bool full) override;
    void StopFillFuelMultiplayerCar();

    // Timed calls by name.
    void CheckDistance();
    void CheckAllGasPistols();
    void checkFullFuelMultiplayerCar();
    void EnableAfter();

private:
    void ReturnToRest();
    void TakeHose();
};
