/*
 * Pays out for a passing car when the person in this slot is the same object as V::driverPerson,
 * and reports it with a message and a coin sound.
 */
#include "game/world/TallPerson.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"

ENGINE_REGISTER_COMPONENT(TallPerson);

void TallPerson::Fields(engine::FieldVisitor& f) { f("person", person); }

void TallPerson::OnCarPass(engine::SceneObject& car) {
    // The empty slot is tested first, so an unset person cannot match an unset V::driverPerson.
    if (!person || person != V::driverPerson.get()) return;
    auto* cd = car.GetComponent<CarDatas>();
    // A car without CarDatas counts as "any other" and pays 100.
    const int pay = cd && cd->isTraffiCar ? kTrafficPay : kOtherPay;
    if (V::mainController) V::mainController->SetMessage("+" + std::to_string(pay), 1);
    PlayerDatas::UpdateMoney(float(pay));
    if (V::freeDriveControl && V::freeDriveControl->coinCollect) V::freeDriveControl->coinCollect->Play();
}
