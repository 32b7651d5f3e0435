/*
 * Turns the wheel model about its local z axis from the steering value of the car's controller.
 * Start finds the car and its components and keeps the model's own x and y angles, which Update
 * writes back unchanged beside the smoothed z.
 */
#include "game/driving/SteeringWheel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/driving/MobileCarController.h"
#include "game/online/MultiPlayerPosControl.h"

ENGINE_REGISTER_COMPONENT(SteeringWheel);

void SteeringWheel::Fields(engine::FieldVisitor& f) {
    f("maxSteeringAngle", maxSteeringAngle);
    f("rotateAroundY", rotateAroundY);
    f("negative", negative);
    f("car", car);
    f("ResetHandPos", ResetHandPos);
}

void SteeringWheel::Start() {
    // A car already set in the fields wins over the one found among the parents.
    if (!car)
        if (auto* datas = GetComponentInParent<CarDatas>()) car = &datas->gameObject();
    if (engine::SceneObject* c = car.get()) {
        mb = c->GetComponent<MobileCarController>();
        mppc = c->GetComponent<MultiPlayerPosControl>();
        carDatas = c->GetComponent<CarDatas>();
    }
    initialEuler = transform().localEulerAngles();
    if (carDatas) carDatas->SteeringWheelParent = &gameObject();
}

void SteeringWheel::Update() {
    const MobileCarController* controller = mb.get();
    if (!controller) return;
    const float dt = engine::Time::deltaTime();
    // A remote copy's steering arrives in steps from the network: eased here.
    if (controller->onLineCar) steering = engine::mathf::Lerp(steering, controller->steering, 2 * dt);
    else steering = controller->steering;
    // With steering 0.5, negative set and a maximum of 90 the target is -45; once settled, the
    // model stands at -45 + 180 = 135 degrees, or at -45 with rotateAroundY.
    const float target = (negative ? -steering : steering) * maxSteeringAngle;
    z = engine::mathf::SmoothDamp(z, target, yVelocity, 0.1f, dt);
    transform().SetLocalEulerAngles({initialEuler.x, initialEuler.y, rotateAroundY ? z : z + 180.f});
}
