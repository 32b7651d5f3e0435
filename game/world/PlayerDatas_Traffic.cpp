// Traffic cars: the shared car with its front trigger, and the ten bodies with the
// wheel positions and sizes of the body table.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TrafficResources.h"
#include "game/world/TraffiCarDataBody.h"
#include "game/world/TrafficWaypointControl.h"
#include "game/world/TriggerScriptTrafficCar.h"
#include "game/world/TriggerScriptTrafficCarWaypoint.h"

namespace {

// How far the wheel centres sit below their parent's origin, the same for every body.
constexpr float kWheelDrop = 0.285f;

engine::SceneObject* Create(const std::string& name, const engine::Vec3& pos) {
    // The resources must be in place before the lookup by name; an unknown name gives null, which
    // the callers check.
    TrafficResources::Ensure();
    auto* templ = engine::Engine::Current().resources().Load(name);
    return templ ? engine::Instantiate(*templ, pos, engine::Quat(1, 0, 0, 0)) : nullptr;
}

// The four wheels, front left, front right, rear left, rear right: a spline car's
// own list, else the axles' wheels.
std::vector<engine::Transform*> FourWheels(engine::SceneObject& car) {
    std::vector<engine::Transform*> out;
    if (auto* spline = car.GetComponent<TrafficWaypointControl>()) {
        // Empty entries stay in the list as null, here and for the axles, because a wheel's index
        // is what matches it to its place on the body.
        for (auto& w : spline->wheels) out.push_back(w.get());
        return out;
    }
    auto* axles = car.GetComponent<Axles>();
    if (!axles) return out;
    for (Wheel* w : {axles->frontAxle.leftWheel.get(), axles->frontAxle.rightWheel.get(),
                     axles->rearAxle.leftWheel.get(), axles->rearAxle.rightWheel.get()})
        out.push_back(w ? &w->transform() : nullptr);
    return out;
}

// Places a front trigger as the physics cars' is placed (longer in free drive).
void MountTrigger(engine::SceneObject& car, engine::SceneObject& trigger) {
    // Half of the extra length goes into the offset, so the near edge stays put. For a trigger box
    // of unit size, the normal one spans 2.5 to 8.5 ahead of the car and the free-drive one 2.5 to
    // 14.5.
    const float d = V::isFreeDriveMode ? 6.f : 0.f;
    trigger.transform().SetParent(&car.transform(), false);
    trigger.transform().SetLocalPosition({0, 0, 5.5f + d / 2});
    trigger.transform().SetLocalScale({2, 6, 6 + d});
}

} // namespace

engine::SceneObject* PlayerDatas::LoadTrafficCar(int i, const engine::Vec3& pos) {
    engine::SceneObject* car = Create("traffic", pos);
    if (!car) {
        engine::Log::Error("PlayerDatas: there is no \"traffic\" car");
        return nullptr;
    }
    engine::SceneObject* trigger = Create("Trigger", pos);
    // Added before SetBodyAndWheelCar runs, since that method looks this component up to hand it
    // the body's data.
    auto* tct = car->AddComponent<TrafficCarTriger>();
    if (trigger) {
        MountTrigger(*car, *trigger);
        auto* script = trigger->GetComponent<TriggerScriptTrafficCar>();
        // The script and the car are tied together in both directions: the script gets the car's
        // controller, while the trigger component and CarDatas each get the script. A car without
        // a trigger is still built and returned.
        if (script) {
            script->mcc = car->GetComponent<MouseCarController>();
            tct->triggerScriptTrafficCar = script;
            if (auto* datas = car->GetComponent<CarDatas>()) datas->trigerScriptTraffic = script;
        }
    }
    SetBodyAndWheelCar(*car, i, false);
    return car;
}

engine::SceneObject* PlayerDatas::LoadTrafficCarForWaypointMove(int i, const engine::Vec3& pos) {
    engine::SceneObject* car = Create("trafficWaypoint", pos);
    if (!car) {
        engine::Log::Error("PlayerDatas: there is no \"trafficWaypoint\" car");
        return nullptr;
    }
    auto* twc = car->GetComponent<TrafficWaypointControl>();
    if (engine::SceneObject* trigger = Create("Trigger2", pos); trigger && twc) {
        MountTrigger(*car, *trigger);
        // Grows the list to six slots without shrinking a longer one. Slot 4 is the front trigger;
        // SetBodyAndWheelCar puts the body's box in slot 5.
        twc->colliders.resize(std::max<size_t>(twc->colliders.size(), 6));
        twc->colliders[4] = trigger->GetComponent<engine::BoxCollider>();
        if (auto* script = trigger->GetComponent<TriggerScriptTrafficCarWaypoint>()) {
            twc->tstcw = script;
            script->twc = twc;
        }
    }
    SetBodyAndWheelCar(*car, i, true);
    return car;
}

void PlayerDatas::SetBodyAndWheelCar(engine::SceneObject& car, int i, bool WaypointCar) {
    // Out-of-range numbers take the nearest body: 0 becomes 1 and 14 becomes 10.
    i = std::clamp(i, 1, 10);
    // Tested before the body is created, so a car that fails here is left unchanged.
    if (!car.transform().Find("Wheels")) {
        engine::Log::Error("PlayerDatas: \"", car.name(), "\" has no \"Wheels\" for a traffic body");
        return;
    }
    const std::vector<engine::Transform*> wheels = FourWheels(car);
    engine::SceneObject* body = Create("LQTraffic/body" + std::to_string(i), car.transform().position());
    if (!body) return;
    body->transform().SetParent(&car.transform(), false);
    const TrafficResources::BodyRow& b = TrafficResources::Body(i);
    // The order must match FourWheels: front left, front right, rear left, rear right. Left is
    // negative x, so a half track of 0.75 puts the left wheels at -0.75 and the right ones at
    // 0.75.
    const engine::Vec3 places[4] = {{-b.halfTrack, -kWheelDrop, b.frontAxleZ},
                                    {b.halfTrack, -kWheelDrop, b.frontAxleZ},
                                    {-b.halfTrack, -kWheelDrop, b.rearAxleZ},
                                    {b.halfTrack, -kWheelDrop, b.rearAxleZ}};
    // Indexes `places` by wheel, so the list may hold at most four entries; null ones are skipped.
    for (size_t k = 0; k < wheels.size(); ++k)
        if (wheels[k]) wheels[k]->SetLocalPosition(places[k]);
    if (WaypointCar) {
        if (auto* twc = car.GetComponent<TrafficWaypointControl>()) {
            // On a spline car the height difference goes to the wheels' parent and the body stays
            // at 0; on a physics car the body itself is raised by bodyHeight below.
            if (twc->wheelParent) twc->wheelParent->SetLocalPosition({0, b.splineWheelHeight, 0});
            twc->trafficCarDataBody = body->GetComponent<TraffiCarDataBody>();
            twc->colliders.resize(std::max<size_t>(twc->colliders.size(), 6));
            twc->colliders[5] = body->GetComponent<engine::BoxCollider>();
        }
    } else {
        auto* datas = car.GetComponent<CarDatas>();
        // The box belongs to the body, so this reference has to be renewed with every change of
        // body.
        if (datas) datas->collider = body->GetComponent<engine::BoxCollider>();
        if (auto* tct = car.GetComponent<TrafficCarTriger>())
            tct->trafficCarDataBody = body->GetComponent<TraffiCarDataBody>();
    }
    // Runs after the wheels are placed and, for a physics car, also sets their radius from the
    // same scale.
    SetWheelScaleTrafficCar(car, b.wheelScale);
    body->transform().SetLocalPosition({0, WaypointCar ? 0.f : b.bodyHeight, b.bodyZ});
    body->transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    // RemoveOldBodyAndSet finds the body by this name, so the two must agree.
    body->SetName("body");
}

void PlayerDatas::SetWheelScaleTrafficCar(engine::SceneObject& car, float s) {
    const std::vector<engine::Transform*> wheels = FourWheels(car);
    // A car with neither a spline list nor axles has no wheels to scale, and its radius is left
    // alone too.
    if (wheels.empty()) return;
    for (engine::Transform* w : wheels)
        if (w) w->SetLocalScale({s, s, s});
    // A spline car's wheels only turn; a physics car's radius follows their size.
    if (!car.GetComponent<TrafficWaypointControl>()) setWheelRadius(car, s);
}

void PlayerDatas::RemoveOldBodyAndSet(engine::SceneObject& car, int i, bool WaypointCar) {
    if (engine::Transform* old = car.transform().Find("body")) {
        // Detached first, so that a lookup of "body" under this car finds the new one even if the
        // old object lingers until its destruction takes effect.
        old->SetParent(nullptr, true);
        engine::Destroy(&old->gameObject());
        // Unloading is costly, so it is saved up: the count runs over the removals of all cars,
        // and the 21st triggers it and starts again from 0.
        if (++countToUnload > 20) {
            countToUnload = 0;
            engine::Log::Info("UnloadUnusedAssets");
            engine::Resources::UnloadUnusedAssets();
        }
    }
    // Also runs when no old body was found, so this call can give a bare car its first body.
    SetBodyAndWheelCar(car, i, WaypointCar);
}
