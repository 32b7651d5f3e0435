/*
 * Moves a pump nozzle between its rest pose and a car's filler. StartFillFuel or
 * StartFillFuelMultiPlayerCar raises NowFilling and picks the filler; Update then chases that
 * point every frame, while CheckDistance, twice a second, decides whether the nozzle has arrived,
 * which gates the sound. Both stop methods go home through ReturnToRest. The nozzles share
 * V::allGasPistols, one audio source and one hose through V, so a change made by one nozzle is
 * seen by the others.
 */
#include "game/world/GasPistolMove.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/kits/Rope.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(GasPistolMove);

void GasPistolMove::Fields(engine::FieldVisitor& f) {
    f("move", move);
    f("NowFilling", NowFilling);
    f("initPos", initPos);
    f("initEuler", initEuler);
    f("targetDistace", targetDistace);
    f("moveSpeed", moveSpeed);
    f("CarFuelPlace", CarFuelPlace);
    f("nearCarFuelSlot", nearCarFuelSlot);
    f("CarClose", CarClose);
    f("ropeBegin", ropeBegin);
    f("ropeEnd", ropeEnd);
    f("solver", solver);
    f("multiplayerCar", multiplayerCar);
    f("servedTank", servedTank);
}

void GasPistolMove::Start() {
    // The target starts equal to the rest position, so the distance is zero and the nozzle stays
    // put until a filling moves the target.
    initPos = targetDistace = transform().position();
    initEuler = transform().eulerAngles();
    InvokeRepeating("CheckDistance", 1.f, 0.5f, [this] { CheckDistance(); });
    lookAtTarget = nullptr;
    // The flag in V lets one nozzle clear the list and own the one-second solver check; the others
    // only append themselves. The clear has to come before the append below, or this nozzle would
    // drop out of its own list.
    if (!V::solverCheckStarted) {
        V::allGasPistols.clear();
        InvokeRepeating("CheckAllGasPistols", 1.f, 1.f, [this] { CheckAllGasPistols(); });
        V::solverCheckStarted = true;
    }
    V::allGasPistols.emplace_back(this);
    // The begin anchor stays on the pump while the nozzle moves.
    if (ropeBegin) ropeBegin->SetParent(transform().parent(), true);
}

void GasPistolMove::StartFillFuel() {
    engine::SceneObject* car = V::car.get();
    if (!car) return;
    auto* cd = car->GetComponent<CarDatas>();
    if (cd && cd->FuelSlotPosition) CarFuelPlace = cd->FuelSlotPosition;
    lookAtTarget = &car->transform();
    servedTank = cd ? cd->fuelTank.get() : nullptr;
    // The link goes both ways: the tank learns which nozzle serves it, and servedTank remembers
    // the tank for StopFillFuel.
    if (servedTank) {
        servedTank->StartFullingFuel();
        servedTank->lastGasPistol = this;
    }
    NowFilling = true;
    if (V::mainController) V::mainController->SetMessage("Refueling...", 3);
    // Drops the multiplayer side, so that its repeating full check cannot end the player's
    // filling.
    multiplayerCar = nullptr;
    CancelInvoke("checkFullFuelMultiplayerCar");
}

void GasPistolMove::StartFillFuelMultiPlayerCar(engine::SceneObject& car) {
    // A busy nozzle turns the second car away. Unlike StartFillFuel, this path starts no tank and
    // shows no message; it only watches the fuel level.
    if (NowFilling) return;
    InvokeRepeating("checkFullFuelMultiplayerCar", 2.f, 1.f, [this] { checkFullFuelMultiplayerCar(); });
    multiplayerCar = &car;
    if (auto* cd = car.GetComponent<CarDatas>(); cd && cd->FuelSlotPosition) CarFuelPlace = cd->FuelSlotPosition;
    lookAtTarget = &car.transform();
    NowFilling = true;
}

void GasPistolMove::checkFullFuelMultiplayerCar() {
    if (!NowFilling || !multiplayerCar) return;
    auto* cd = multiplayerCar->GetComponent<CarDatas>();
    FuelTank* tank = cd ? cd->fuelTank.get() : nullptr;
    // Less than one unit of room counts as full: 59.2 of 60 leaves 0.8 and stops, 58.5 leaves 1.5
    // and goes on.
    if (tank && tank->tankCapacity() - tank->currentFuel() < 1.f) StopFillFuelMultiplayerCar();
}

void GasPistolMove::ReturnToRest() {
    // The rotation snaps back at once, but the position glides. Once NowFilling is false, Update
    // moves the nozzle only while `move` is set, so a nozzle that had settled at the filler may
    // wait for the next CheckDistance before it leaves.
    targetDistace = initPos;
    transform().SetEulerAngles(initEuler);
    lookAtTarget = nullptr;
    NowFilling = false;
    if (V::fuelFillingAudioSource) V::fuelFillingAudioSource->Stop();
}

void GasPistolMove::StopFillFuel(bool full) {
    if (!NowFilling) return;
    ReturnToRest();
    // The tank this nozzle filled is the one charged; a tank that reported full has
    // charged already.
    FuelTank* tank = servedTank.get();
    // Cleared before the tank is called; with NowFilling already false, a call back into this
    // method would return at the guard.
    servedTank = nullptr;
    if (!full && tank) tank->StopFullingFuel();
}

void GasPistolMove::StopFillFuelMultiplayerCar() {
    // multiplayerCar is kept here, so CheckDistance goes on updating `move` for the way home even
    // when there is no player's car.
    if (NowFilling) ReturnToRest();
    CancelInvoke("checkFullFuelMultiplayerCar");
}

void GasPistolMove::Update() {
    if (!move && !NowFilling) return;
    // Read again each frame, so the nozzle follows a filler that is still moving.
    if (NowFilling && CarFuelPlace) targetDistace = CarFuelPlace->position();
    const engine::Vec3 here = transform().position();
    const engine::Vec3 to = targetDistace - here;
    const float d = glm::length(to);
    const float step = moveSpeed * engine::Time::deltaTime();
    // The last step lands exactly on the target instead of overshooting. At speed 2 and a 0.02 s
    // frame the step is 0.04: from 1 m away the nozzle moves 0.04, from 0.03 m it arrives. A
    // distance of zero takes the first branch too, which avoids dividing by it.
    transform().SetPosition(d <= step ? targetDistace : here + to * (step / d));
    if (NowFilling && lookAtTarget) transform().LookAt(*lookAtTarget);
    engine::AudioSource* sound = V::fuelFillingAudioSource.get();
    if (!NowFilling || !sound) return;
    // The shared source is moved to this nozzle just before it plays, and the isPlaying tests keep
    // it from being restarted every frame.
    if (nearCarFuelSlot) {
        if (!sound->isPlaying()) {
            sound->transform().SetPosition(transform().position());
            sound->Play();
        }
    } else if (sound->isPlaying()) {
        sound->Stop();
    }
}

void GasPistolMove::CheckDistance() {
    if (V::isLevelScene) return;
    if (V::car || multiplayerCar) {
        const float d = glm::length(transform().position() - targetDistace);
        // Update ignores `move` during a filling, so this flag matters for the way home, where it
        // ends the motion within 0.03 m of rest.
        move = !(d < kAtTarget);
        if (NowFilling) nearCarFuelSlot = d < kAtTarget;
    }
    if (!V::mainController) return;
    const float D = glm::length(transform().position() - V::mainController->transform().position());
    SceneControl* sc = V::sceneControl.get();
    // CarClose turns the distance into an edge: the hose is taken once on coming within 50 m and
    // its end let go once on leaving, not on every check.
    if (D > kHoseReach) {
        if (CarClose && sc && sc->ropeEnd) sc->ropeEnd->SetParent(nullptr, true);
        CarClose = false;
    } else if (!CarClose) {
        TakeHose();
        CarClose = true;
    }
}

void GasPistolMove::TakeHose() {
    SceneControl* sc = V::sceneControl.get();
    if (!sc) return;
    if (sc->ropeBegin && ropeBegin) sc->ropeBegin->SetPosition(ropeBegin->position());
    if (sc->ropeEnd && ropeEnd) {
        sc->ropeEnd->SetPosition(ropeEnd->position());
        // The hose end becomes a sibling of this nozzle's anchor, so it travels with the same
        // parent and keeps its world position.
        sc->ropeEnd->SetParent(ropeEnd->parent(), true);
    }
    engine::Rope* hose = sc->MainRope.get();
    if (!hose) return;
    if (ropeBegin) hose->transform().SetPosition(ropeBegin->position());
    hose->SetEnabled(true);
    // Off now and on again shortly, so the rope is laid out afresh at its new place.
    hose->gameObject().SetActive(false);
    Invoke("EnableAfter", 0.1f, [this] { EnableAfter(); });
}

void GasPistolMove::EnableAfter() {
    // Both references are looked up again, because the scene control or the rope may have gone
    // during the delay.
    if (SceneControl* sc = V::sceneControl.get(); sc && sc->MainRope) sc->MainRope->gameObject().SetActive(true);
}

void GasPistolMove::CheckAllGasPistols() {
    if (!solver) return;
    // Starts from off and goes on at the first live nozzle with CarClose set, so one near nozzle
    // is enough and an empty list leaves the solver off.
    solver->SetEnabled(false);
    for (auto& nozzle : V::allGasPistols) {
        if (nozzle && nozzle->CarClose) {
            solver->SetEnabled(true);
            break;
        }
    }
    if (!solver->enabled() && V::sceneControl && V::sceneControl->MainRope)
        V::sceneControl->MainRope->gameObject().SetActive(true);
}
