// The player's car entering a tow truck's platform trigger: the tow request.
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarTriggers.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {
constexpr float kTowMaxSpeed = 5;   // m/s
constexpr float kTowMaxRoll = 3;    // degrees

std::string ViewId(const CarDatas& car) { return MultiPlayerPosControl::ViewIdOf(car.gameObject()); }
} // namespace

void CarTriggers::EnterTowTruck(engine::SceneObject& trigger) {
    // A fast car that leans is not taken. The roll is read as a signed angle: the
    // engine reports a car leaning 1 degree the other way as 359.
    auto* body = GetComponent<engine::Rigidbody>();
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    const float roll = engine::mathf::DeltaAngle(0.f, transform().eulerAngles().z);
    if (speed > kTowMaxSpeed && std::fabs(roll) > kTowMaxRoll) return;
    auto* own = GetComponent<CarDatas>();
    if (!own) return;
    if (!PlayerDatas::CanTow(own->CarId)) {
        if (V::mainController) V::mainController->SetMessage("Your car is big", 2);
        return;
    }
    engine::Transform* parent = trigger.transform().parent();
    auto* truck = parent ? parent->gameObject().GetComponent<CarDatas>() : nullptr;
    if (!truck || !truck->SpacerOpen || truck->LoadCar || own->LoadCar || truck->resetingTowTrigger) return;
    if (V::multiPlayer) V::multiPlayer->sendValueStr(MessageCode::TowRequest, ViewId(*own), ViewId(*truck));
}
