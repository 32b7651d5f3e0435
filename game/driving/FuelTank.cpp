/*
 * Keeps one car's fuel level and settles the money for filling it. Each physics step FixedUpdate
 * either adds litres while FullingFuel is set or takes away what the drivetrain consumes, then
 * passes the resulting weight to a rigid body. StartFullingFuel notes the level in beforeLitr, and
 * when the filling ends PayForFilling charges for the difference from that note, so a start has to
 * come before each end.
 */
#include "game/driving/FuelTank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelNozzle.h"

ENGINE_REGISTER_COMPONENT(FuelTank);

void FuelTank::setTankCapacity(float v) {
    _tankCapacity = std::max(v, 0.f);
    if (_currentFuel > _tankCapacity) _currentFuel = _tankCapacity;
}

void FuelTank::setCurrentFuel(float v) {
    // std::clamp lets NaN through, since its comparisons with NaN are false, so a non-finite value
    // is dropped and the old level stays.
    if (!std::isfinite(v)) return;
    _currentFuel = std::clamp(v, 0.f, _tankCapacity);
}

// Keeps the mass given to the body above zero even when no fuel is left.
void FuelTank::setTankWeight(float v) { _tankWeight = v <= 0 ? 0.001f : v; }

void FuelTank::setFuelDensity(float v) { _fuelDensity = std::max(v, 0.f); }

void FuelTank::Fields(engine::FieldVisitor& f) {
    f("_tankCapacity", _tankCapacity);
    f("_currentFuel", _currentFuel);
    f("_tankWeight", _tankWeight);
    f("_fuelDensity", _fuelDensity);
    f("fuelTank", fuelTank);
    f("drivetrain", drivetrain);
    f("carDatas", carDatas);
    f("FullingFuel", FullingFuel);
    f("beforeLitr", beforeLitr);
    f("afterLitr", afterLitr);
}

void FuelTank::Awake() { myTransform = &transform(); }

bool FuelTank::IsPlayersCar() const { return drivetrain && V::car.get() == &drivetrain->gameObject(); }

void FuelTank::Start() {
    // Sends the field through its own setter so a negative capacity becomes 0 and surplus fuel is
    // cut.
    setTankCapacity(_tankCapacity);
    // The player's car starts with what it held when it was last stored, at least 5 litres.
    if (carDatas && V::car.get() == &carDatas->gameObject()) {
        float stored = engine::Prefs::GetFloat("CurrentFuel" + std::to_string(carDatas->CarId), kStoredDefault);
        if (!std::isfinite(stored) || stored < 0) stored = 0;
        stored = std::min(stored, _tankCapacity);
        // The minimum gives way to a smaller tank: a stored 3 litres becomes 5 with a capacity of
        // 80, but 4 with a capacity of 4.
        if (stored < kStartMinimum) stored = std::min(kStartMinimum, _tankCapacity);
        _currentFuel = stored;
    }
    setFuelDensity(_fuelDensity);
    if (drivetrain) gameObject().SetLayer(drivetrain->gameObject().layer());
}

void FuelTank::FixedUpdate() {
    if (!drivetrain || drivetrain->onLineCar) return;
    const float dt = engine::Time::deltaTime();
    // A filling the player can no longer pay for (now a passenger) ends here,
    // paid for what went in, instead of filling on for free.
    if (FullingFuel && V::isPassenger) {
        FullingFuel = false;
        PayForFilling("-");
    }
    if (_tankCapacity > 0) {
        if (FullingFuel) {
            _currentFuel = std::clamp(_currentFuel + kFillRate * dt, 0.f, _tankCapacity);
            if (_currentFuel >= _tankCapacity) FullFuel();
        } else if (_currentFuel >= 0 && drivetrain->rpm >= 20) {
            _currentFuel = std::clamp(_currentFuel - drivetrain->istantConsumption * dt, 0.f, _tankCapacity);
        }
    }
    // Set before the top-up below, so that refill reaches the mass on the next step.
    if (fuelTank) fuelTank->SetMass(_tankWeight + _currentFuel * _fuelDensity);
    if (IsPlayersCar() && !V::isPassenger && !V::OutOfCar && _currentFuel < _tankCapacity * 0.5f)
        _currentFuel = std::max(_tankCapacity, 0.f);
}

void FuelTank::StartFullingFuel() {
    if (V::isPassenger) return;
    FullingFuel = true;
    beforeLitr = _currentFuel;
}

void FuelTank::PayForFilling(const std::string& prefix) {
    afterLitr = _currentFuel;
    // Part litres are free: from 20 to 50.7 litres is 30.7, floored to 30, which costs 60.
    const int litres = int(std::floor(std::fabs(beforeLitr - _currentFuel)));
    const int price = int(kPricePerLitre) * litres;
    if (V::mainController) V::mainController->SetMessage(prefix + std::to_string(price), 2);
    PlayerDatas::UpdateMoney(-float(price));
}

void FuelTank::StopFullingFuel() {
    if (V::isPassenger) return;
    FullingFuel = false;
    PayForFilling("-");
}

void FuelTank::FullFuel() {
    if (V::isPassenger) return;
    FullingFuel = false;
    // lastGasPistol holds a plain Behaviour, so the cast finds the nozzle interface; on null or
    // another type only this call is skipped and the payment still follows.
    if (auto* nozzle = dynamic_cast<FuelNozzle*>(lastGasPistol.get())) nozzle->StopFillFuel(true);
    PayForFilling("Tank is full\n-");
}

void FuelTank::FullFuelImmediately() {
    _currentFuel = std::max(_tankCapacity, 0.f);
    if (drivetrain) {
        drivetrain->canStall = false;
        drivetrain->switchOffEngine = false;
    }
}
