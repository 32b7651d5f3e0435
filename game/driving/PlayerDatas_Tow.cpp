// The tow truck (car 101) and what it carries: the joint of a towing level, and
// the load of online free drive carried kinematic on the platform.
#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Wheel.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/world/FreeDriveControl.h"

namespace {

constexpr float kLoadBehindTruck = -3;     // the load's place on the platform, along the truck (m)
constexpr float kLoadPitch = -3;           // degrees: the platform's slope
constexpr float kLowLoadSink = 0.2f;       // cars that sit deeper on the platform
constexpr float kLoadSink = 0.05f;
const engine::Vec3 kJointAnchor{0, 1, -0.47f};
constexpr const char* kLoadMarker = "local target for load";

bool SitsDeep(int carId) { return carId == 59 || carId == 62 || carId == 88; }

// The truck's marker of where its load sits.
engine::Transform* LoadMarker(engine::SceneObject& truck) {
    if (auto* net = truck.GetComponent<MultiPlayerPosControl>(); net && net->loadCarLocalTarget)
        return net->loadCarLocalTarget.get();
    return truck.transform().Find(kLoadMarker);
}

// The load at its place on the platform: under the truck at (0, 0, -3), lifted so
// that `point` (a world height) rises to `height`, pitched with the platform.
void PlaceOnPlatform(engine::SceneObject& truck, engine::SceneObject& load, const std::function<float()>& point,
                     float height) {
    engine::Transform& t = load.transform();
    t.SetParent(&truck.transform(), true);
    t.SetLocalPosition({0, 0, kLoadBehindTruck});
    t.SetLocalEulerAngles({0, 0, 0});
    engine::Vec3 p = t.position();
    p.y += height - point();
    t.SetPosition(p);
    t.SetLocalEulerAngles({kLoadPitch, 0, 0});
}

// The lowest point of an object's colliders (its own height without any).
float LowestPoint(engine::SceneObject& object) {
    float lowest = object.transform().position().y;
    bool any = false;
    for (engine::Collider* c : object.GetComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger()) continue;
        const float y = c->bounds().min().y;
        lowest = any ? std::min(lowest, y) : y;
        any = true;
    }
    return lowest;
}

void StopBody(engine::Rigidbody* body) {
    if (!body) return;
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
}

void IgnoreLoad(CarDatas& truck, CarDatas& load, bool ignore) {
    engine::Collider* loadCollider = load.collider.get();
    if (!loadCollider) return;
    if (engine::Collider* main = truck.collider.get()) engine::Physics::IgnoreCollision(*main, *loadCollider, ignore);
    for (const auto& rear : truck.towTruckRearCollider)
        if (engine::Collider* c = rear.get()) engine::Physics::IgnoreCollision(*c, *loadCollider, ignore);
}

void Message(const std::string& text) {
    if (V::mainController) V::mainController->SetMessage(text, 2);
}

} // namespace

bool PlayerDatas::CanTow(int carId) {
    return std::find(NotForTowCars.begin(), NotForTowCars.end(), carId) == NotForTowCars.end();
}

void PlayerDatas::TowCar(engine::SceneObject& truck, engine::SceneObject& load) {
    engine::Log::Info("tow car");
    auto* truckDatas = truck.GetComponent<CarDatas>();
    auto* loadDatas = load.GetComponent<CarDatas>();
    auto* loadBody = load.GetComponent<engine::Rigidbody>();
    // Loading the same load again (the level loads it at set-up and at its start)
    // replaces the joint that holds it rather than adding a second one.
    for (auto* old : truck.GetComponents<engine::ConfigurableJoint>())
        if (old->connectedBody() == loadBody) {
            old->SetEnabled(false);
            engine::Destroy(old);
        }
    auto* joint = truck.AddComponent<engine::ConfigurableJoint>();
    joint->xMotion = engine::JointMotion::Locked;
    joint->yMotion = engine::JointMotion::Limited;
    joint->zMotion = engine::JointMotion::Locked;
    joint->angularXMotion = engine::JointMotion::Free;
    joint->angularYMotion = engine::JointMotion::Locked;
    joint->angularZMotion = engine::JointMotion::Free;
    joint->linearLimit = 1;
    joint->SetAnchor(kJointAnchor);
    joint->SetEnableCollision(true);
    if (truckDatas && truckDatas->towCarLader) truckDatas->towCarLader->SetActive(true);
    if (loadDatas) loadDatas->Towing = true;
    StopBody(loadBody);
    // The load's first wheel stands at the height of the truck's "point wheel".
    engine::Transform* pointWheel = truck.transform().Find("point wheel");
    Wheel* firstWheel = nullptr;
    if (auto* axles = load.GetComponent<Axles>(); axles && !axles->allWheels.empty()) firstWheel = axles->allWheels[0].get();
    if (pointWheel && firstWheel)
        PlaceOnPlatform(truck, load, [&] { return firstWheel->transform().position().y; }, pointWheel->position().y);
    else if (pointWheel)  // a load without wheels stands its lowest point there
        PlaceOnPlatform(truck, load, [&] { return LowestPoint(load); }, pointWheel->position().y);
    else
        PlaceOnPlatform(truck, load, [&] { return load.transform().position().y; }, load.transform().position().y);
    joint->SetConnectedBody(loadBody);
    joint->SetBreakForce(std::numeric_limits<float>::infinity());
    joint->SetBreakTorque(std::numeric_limits<float>::infinity());
    load.transform().SetParent(nullptr, true);
}

void PlayerDatas::TowCarMultiplayer(engine::SceneObject* truck, engine::SceneObject* load) {
    if (!truck || !load) return;
    auto* truckDatas = truck->GetComponent<CarDatas>();
    auto* loadDatas = load->GetComponent<CarDatas>();
    if (!truckDatas || !loadDatas || truckDatas->LoadCar.get() == load) return;
    auto* loadBody = load->GetComponent<engine::Rigidbody>();
    auto* truckBody = truck->GetComponent<engine::Rigidbody>();
    if (loadBody) loadBody->SetKinematic(true);
    if (truckBody && loadBody) truckBody->SetMass(truckBody->mass() + loadBody->mass());
    if (truckDatas->towCarLader) truckDatas->towCarLader->SetActive(true);
    loadDatas->Towing = true;
    loadDatas->towingTruck = truck;
    truckDatas->LoadCar = load;
    StopBody(loadBody);
    load->transform().SetParent(&truck->transform(), true);
    engine::Transform* marker = LoadMarker(*truck);
    if (auto* net = load->GetComponent<MultiPlayerPosControl>()) net->loadCarLocalTarget = marker;
    // The load's main collider, once found, is the car's own.
    if (!loadDatas->collider)
        if (engine::Transform* c = load->transform().Find("Collider")) {
            loadDatas->collider = c->gameObject().GetComponent<engine::Collider>();
            c->gameObject().SetTag("Car");
            c->gameObject().SetLayer(CarDatas::kMainColliderLayer);
        }
    // Its "Collider" child sits a little below the truck's "point wheel".
    engine::Transform* pointWheel = truck->transform().Find("point wheel");
    engine::Transform* loadCollider = load->transform().Find("Collider");
    if (pointWheel && loadCollider) {
        const float sink = SitsDeep(loadDatas->CarId) ? kLowLoadSink : kLoadSink;
        PlaceOnPlatform(*truck, *load, [&] { return loadCollider->position().y; }, pointWheel->position().y - sink);
    } else {
        PlaceOnPlatform(*truck, *load, [&] { return load->transform().position().y; }, load->transform().position().y);
    }
    if (marker) {
        marker->SetLocalPosition(load->transform().localPosition());
        marker->SetLocalEulerAngles(load->transform().localEulerAngles());
    }
    load->transform().SetParent(nullptr, true);
    if (!V::isPassenger) {
        if (V::car.get() == truck) {
            Message("Car Loaded!");
            if (truckDatas->SpacerOpen && V::freeDriveControl) V::freeDriveControl->UnloadFromTowCar();
        }
        if (V::car.get() == load) Message("Car Loaded!");
    }
    IgnoreLoad(*truckDatas, *loadDatas, true);
}

void PlayerDatas::UnTowCarMultiplayer(engine::SceneObject* truck, engine::SceneObject* load) {
    CarDatas* truckDatas = truck ? truck->GetComponent<CarDatas>() : nullptr;
    CarDatas* loadDatas = load ? load->GetComponent<CarDatas>() : nullptr;
    if (load) {
        load->transform().SetParent(nullptr, true);
        if (loadDatas) {
            loadDatas->Towing = false;
            loadDatas->towingTruck = nullptr;
        }
        if (auto* body = load->GetComponent<engine::Rigidbody>()) {
            body->SetKinematic(false);
            body->ResetInertiaTensor();
            body->ResetCenterOfMass();
        }
        // The network's last pose is where the car is now, so that it does not jump back.
        if (auto* net = load->GetComponent<MultiPlayerPosControl>()) {
            net->correctPlayerPos = load->transform().position();
            net->correctPlayerRot = load->transform().rotation();
        }
    }
    if (truck) {
        // The level's joint stops holding at once (it is destroyed at the end of the frame).
        if (auto* joint = truck->GetComponent<engine::ConfigurableJoint>()) {
            joint->SetEnabled(false);
            engine::Destroy(joint);
        }
        if (truckDatas) {
            if (truckDatas->towCarLader) truckDatas->towCarLader->SetActive(false);
            truckDatas->LoadCar = nullptr;
        }
        if (auto* body = truck->GetComponent<engine::Rigidbody>()) {
            body->SetKinematic(false);
            StopBody(body);
            if (truckDatas) body->SetMass(truckDatas->mass);
        }
        if (truckDatas) {
            truckDatas->resetingTowTrigger = true;
            truckDatas->ResetTowTruckTrigger();
        }
    }
    if (truckDatas && loadDatas) IgnoreLoad(*truckDatas, *loadDatas, false);
    if (load && V::car.get() == load)
        if (auto* mb = load->GetComponent<MobileCarController>()) mb->ResetWheel();
}
