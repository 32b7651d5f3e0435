#include "game/levels/MouseCarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"

ENGINE_REGISTER_COMPONENT(MouseCarController);

void MouseCarController::Fields(engine::FieldVisitor& f) {
    CarController::Fields(f);
    f("targets", targets);
    f("current_tar_index", current_tar_index);
    f("CurrentWay", CurrentWay);
    f("sign", sign);
    f("TargetSpeed", TargetSpeed);
    f("isRacingCar", isRacingCar);
    f("StopCar", StopCar);
    f("KeepHighRPM", KeepHighRPM);
}

void MouseCarController::GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                                  float& clutchInput, bool& startEngineInput, int& targetGear) {
    handbrakeInput = 0;
    clutchInput = 0;
    startEngineInput = false;
    targetGear = drivetrain ? drivetrain->gear : 0;
    const engine::Vec3 here = transform().position();
    if (!targets.empty()) {
        current_tar_index = std::clamp(current_tar_index, 0, int(targets.size()) - 1);
        engine::Vec3 to = targets[size_t(current_tar_index)] - here;
        to.y = 0;
        if (glm::length(to) < reachDistance && current_tar_index + 1 < int(targets.size())) ++current_tar_index;
        const engine::Vec3 local = transform().InverseTransformDirection(to);
        const float angle = std::atan2(local.x, local.z);
        steerInput = std::clamp(angle * 2.f, -1.f, 1.f);
    } else {
        steerInput = 0;
    }
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    if (StopCar) {
        throttleInput = KeepHighRPM ? 1.f : 0.f;
        brakeInput = 1;
        return;
    }
    throttleInput = speed < TargetSpeed ? 1.f : 0.f;
    brakeInput = speed > TargetSpeed + 2.f ? 0.5f : 0.f;
}

void MouseCarController::OnTriggerEnter(engine::Collider& other) {
    if (!isRacingCar) return;
    const std::string& name = other.gameObject().name();
    if (name == "stop" && !V::RaceStarted) {
        StopCar = true;
        V::isReadyMultRaceCar2 = true;
    } else if (name == "Finish") {
        V::car2Finished = true;
    }
}
