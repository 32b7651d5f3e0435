// Towing between players: the tow codes arriving on a car's copy, and the truck
// carrying its load each frame.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/SpacerMove.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {
constexpr float kLoadHeightSlack = 0.25f;  // m the carried load's height may lag its marker
constexpr float kLoadHeightRate = 5;       // per second, the load's height easing to the marker

bool HasViewId(const engine::SceneObject* car, const std::string& viewId) {
    return car && car->GetComponent<MultiPlayerPosControl>() && MultiPlayerPosControl::ViewIdOf(*car) == viewId;
}
} // namespace

std::string MultiPlayerPosControl::ViewIdOf(const engine::SceneObject& car) {
    const auto* net = car.GetComponent<MultiPlayerPosControl>();
    return std::to_string(net ? net->viewID : 0);
}

engine::SceneObject* MultiPlayerPosControl::CarWithViewId(const std::string& viewId) {
    for (const auto& car : V::carsOnlineNow)
        if (HasViewId(car.get(), viewId)) return car.get();
    for (engine::SceneObject* car : {V::car.get(), V::FirstCarMultiPlayer.get()})
        if (HasViewId(car, viewId)) return car;
    return nullptr;
}

void MultiPlayerPosControl::ReceiveTow(MessageCode code, const std::string& b, const std::string& name) {
    switch (code) {
    case MessageCode::TowRequest: {
        // The requesting car's copy loads itself onto the truck and confirms to the room.
        if (b != std::to_string(viewID)) return;
        auto* datas = GetComponent<CarDatas>();
        if (!datas || datas->Towing) return;
        PlayerDatas::TowCarMultiplayer(CarWithViewId(name), &gameObject());
        if (V::multiPlayer) V::multiPlayer->sendValueStr(MessageCode::TowAttach, std::to_string(viewID), name);
        return;
    }
    case MessageCode::TowAttach:
        PlayerDatas::TowCarMultiplayer(CarWithViewId(name), CarWithViewId(b));
        return;
    case MessageCode::TowDetach:
        PlayerDatas::UnTowCarMultiplayer(CarWithViewId(name), CarWithViewId(b));
        return;
    case MessageCode::TowSpacer: {
        if (b != std::to_string(viewID)) return;
        auto* datas = GetComponent<CarDatas>();
        if (!datas || !datas->isTowTruck()) return;
        datas->SpacerOpen = name == "1";
        for (SpacerMove* part : {datas->spacerMove1.get(), datas->spacerMove2.get()})
            if (part) part->ExtendSpacer(datas->SpacerOpen);
        return;
    }
    default: return;
    }
}

void MultiPlayerPosControl::Update() {
    if (!V::isMultiFree) return;
    auto* datas = GetComponent<CarDatas>();
    engine::SceneObject* load = datas ? datas->LoadCar.get() : nullptr;
    if (!load) return;
    if (!loadCarLocalTarget) loadCarLocalTarget = transform().Find("local target for load");
    if (!loadCarLocalTarget) return;
    // The load takes the marker's place and turn; its height follows within a margin.
    const engine::Vec3 target = loadCarLocalTarget->position();
    const float y = load->transform().position().y;
    float eased = engine::mathf::Lerp(y, target.y, kLoadHeightRate * engine::Time::deltaTime());
    eased = engine::mathf::Clamp(eased, target.y - kLoadHeightSlack, target.y + kLoadHeightSlack);
    load->transform().SetPositionAndRotation({target.x, eased, target.z}, loadCarLocalTarget->rotation());
}
