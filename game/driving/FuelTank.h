#pragma once
// The fuel tank of every car that is not a traffic car. It burns the litres the
// drivetrain's consumption asks for while the engine turns, fills at a station's
// pump at 2 litres per second and charges 2 money per whole litre when the filling
// ends, and fills at once and free when a full tank is granted. The player's own
// car never runs dry: while the player drives it and it holds less than half its
// capacity, it is filled to the top at once. A remote online copy neither burns
// nor fills; its level is what the network delivers.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine
class Drivetrain;
class CarDatas;

class FuelTank : public engine::Behaviour {
public:
    static constexpr float kFillRate = 2.f;        // litres per second at a pump
    static constexpr float kPricePerLitre = 2.f;   // money per whole litre
    static constexpr float kStoredDefault = 40.f;  // "CurrentFuel" + car number when missing
    static constexpr float kStartMinimum = 5.f;    // the player's car starts with at least this

    float _tankCapacity = 80;     // litres
    float _currentFuel = 80;      // litres
    float _tankWeight = 10;       // kg, empty
    float _fuelDensity = 0.73722f;  // kg per litre
    engine::Ref<engine::Rigidbody> fuelTank;  // optional body whose mass follows the fuel
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<engine::Transform> myTransform;
    bool FullingFuel = false;
    float beforeLitr = 0;
    float afterLitr = 0;
    // The nozzle that last started filling this tank (a component implementing FuelNozzle).
    engine::Ref<engine::Behaviour> lastGasPistol;

    // Properties: capacity max(v, 0), lowering the fuel to it; fuel within
    // 0..capacity; weight 0.001 for v <= 0; density max(v, 0).
    float tankCapacity() const { return _tankCapacity; }
    void setTankCapacity(float v);
    float currentFuel() const { return _currentFuel; }
    void setCurrentFuel(float v);
    float tankWeight() const { return _tankWeight; }
    void setTankWeight(float v);
    float fuelDensity() const { return _fuelDensity; }
    void setFuelDensity(float v);

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // A pump starts filling the player's car (nothing while the player is a passenger).
    void StartFullingFuel();
    // The car left the pump before the tank was full: filling ends and is paid.
    void StopFullingFuel();
    // The filling reached the top: ends, is paid and sends the nozzle back.
    void FullFuel();
    // A full tank at once, free; an engine stopped for lack of fuel may run again.
    void FullFuelImmediately();

private:
    // Whole litres filled since the filling started, charged at 2 each with
    // `prefix` + the price on the message line.
    void PayForFilling(const std::string& prefix);
    bool IsPlayersCar() const;
};
