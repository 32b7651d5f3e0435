#include "game/world/TallPerson.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(TallPerson);

void TallPerson::Fields(engine::FieldVisitor& f) { f("person", person); }

void TallPerson::OnCarPass(engine::SceneObject& car) {
    if (!person || person != V::driverPerson.get()) return;
    auto* cd = car.GetComponent<CarDatas>();
    const int pay = cd && cd->isTraffiCar ? kTrafficPay : kOtherPay;
    if (V::mainController) V::mainController->SetMessage("+" + std::to_string(pay), 1);
    PlayerDatas::UpdateMoney(float(pay));
    engine::Log::Debug("toll booth: coin sound (the free-drive coin clip is not in this game yet)");
}
