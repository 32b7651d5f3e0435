/*
 * Runs a fuel pump from the moment a car enters its trigger until it leaves. Entering hides the
 * station's markers, then decides from who is driving and how much fuel is lacking which of the
 * nozzle's two filling calls to make, if any. Leaving stops the matching one and brings the
 * markers back after a delay. The filling itself is left to GasPistolMove, and all pumps share one
 * audio source.
 */
#include "game/world/FuelPlace.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"
#include "game/world/GasPistolMove.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(FuelPlace);

namespace {

// Litres the car's tank lacks; 0 for a car without a tank.
float Missing(engine::SceneObject& car) {
    auto* cd = car.GetComponent<CarDatas>();
    FuelTank* tank = cd ? cd->fuelTank.get() : nullptr;
    // A car without a tank lacks nothing, so it falls below both limits: the player is told the
    // tank is full, and another car is not served.
    return tank ? tank->tankCapacity() - tank->currentFuel() : 0.f;
}

} // namespace

void FuelPlace::Fields(engine::FieldVisitor& f) {
    f("gasPistolMove", gasPistolMove);
    f("FuelIcon", FuelIcon);
    f("fuelIconMAP", fuelIconMAP);
}

void FuelPlace::Awake() {
    if (fuelIconMAP) SceneControl::CreatIconMap(gameObject(), *fuelIconMAP);
}

void FuelPlace::Start() {
    mr1 = GetComponent<engine::Renderer>();
    mr2 = FuelIcon ? FuelIcon->GetComponent<engine::Renderer>() : nullptr;
    // The first pump to start makes the shared source; later pumps find it set and leave it alone.
    if (V::fuelFillingSound && !V::fuelFillingAudioSource) {
        engine::SceneObject* o = engine::CreateObject("fuel filling audio");
        auto* source = o->AddComponent<engine::AudioSource>();
        source->SetClip(V::fuelFillingSound);
        source->SetSpatialBlend(1);
        source->SetPlayOnAwake(false);
        V::fuelFillingAudioSource = source;
    }
}

void FuelPlace::ShowMarkers(bool on) {
    if (mr1) mr1->SetEnabled(on);
    if (mr2) mr2->SetEnabled(on);
}

void FuelPlace::OnFuelEnter(engine::SceneObject& car, bool multiplayerCar) {
    // Happens before any decision, so the markers also hide for a car that is then turned away.
    ShowMarkers(false);
    GasPistolMove* nozzle = gasPistolMove.get();
    if (!nozzle) return;
    if (multiplayerCar) {
        if (Missing(car) > kOtherMinMissing) nozzle->StartFillFuelMultiPlayerCar(car);
        return;
    }
    if (!V::isPassenger && !V::OutOfCar) {
        // A tank of 60 litres holding 58.5 lacks 1.5: the player is refused, while another
        // player's car would be served, as it needs to lack only more than 1.
        if (Missing(car) < kPlayerMinMissing) {
            if (V::mainController) V::mainController->SetMessage("Tank is full", 2);
            return;
        }
        nozzle->StartFillFuel();
        return;
    }
    // Reached when the player is a passenger or on foot. The car is then filled only if it carries
    // the player's person as its passenger, and how much it lacks is not checked here.
    auto* cd = car.GetComponent<CarDatas>();
    if (cd && V::driverPerson && cd->CurrentPassanger == V::driverPerson.get()) nozzle->StartFillFuelMultiPlayerCar(car);
}

void FuelPlace::OnFuelExit() {
    if (gasPistolMove) gasPistolMove->StopFillFuel(false);
    Invoke("afterShow", 2.f, [this] { afterShow(); });
}

void FuelPlace::OnFuelExitMultplayerCar() {
    // Has its own stop call because other cars were started through the nozzle's separate
    // multiplayer filling.
    if (gasPistolMove) gasPistolMove->StopFillFuelMultiplayerCar();
    Invoke("afterShow", 2.f, [this] { afterShow(); });
}

void FuelPlace::afterShow() { ShowMarkers(true); }
