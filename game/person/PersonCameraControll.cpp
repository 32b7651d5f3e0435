/*
 * Keeps an orbit camera behind a target while the player is on foot. Update casts a ray from a
 * pivot near the target towards the camera, notes whether something blocks it, then lets
 * UpdateTransform turn x and y into a rotation and place the camera. The pivot uses the rotation
 * stored by the previous UpdateTransform, so the ray runs one frame behind the input. UpdateInput
 * changes only the angles and the wanted distance, which show at the next UpdateTransform.
 */
#include "game/person/PersonCameraControll.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(PersonCameraControll);

void PersonCameraControll::Fields(engine::FieldVisitor& f) {
    f("target", target);
    f("rotationSpace", rotationSpace);
    f("followSpeed", followSpeed);
    f("distance", distance);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
    f("zoomSpeed", zoomSpeed);
    f("rotationSensitivity", rotationSensitivity);
    f("yMinLimit", yMinLimit);
    f("yMaxLimit", yMaxLimit);
    f("offset", offset);
    f("rotateAlways", rotateAlways);
    f("rotateOnLeftButton", rotateOnLeftButton);
    f("rotateOnRightButton", rotateOnRightButton);
    f("rotateOnMiddleButton", rotateOnMiddleButton);
    f("x", x);
    f("y", y);
}

void PersonCameraControll::Start() {
    const engine::Vec3 e = transform().eulerAngles();
    // The axes cross over: yaw is a turn about Y, pitch a turn about X. Starting from the present
    // pose keeps the view from jumping.
    x = e.y;
    y = e.x;
    distanceTarget = distance;
    smoothPosition = transform().position();
    lastUp = engine::vec::Up;
}

float PersonCameraControll::ClampAngle(float angle, float min, float max) {
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    // With limits -10 and 80, 370 has become 10 and passes, while 800 has become 440 and ends at
    // 80. The inner max keeps std::clamp defined when max is below min; the result is then min.
    return std::clamp(angle, min, std::max(min, max));
}

void PersonCameraControll::Update() {
    if (!target || !V::OutOfCar) return;
    const engine::Vec3 pivot = target->position() + rotation * offset;
    if (V::personCamIndex == 0) {
        engine::RaycastHit hit;
        const engine::Vec3 toCamera = transform().position() - pivot;
        if (engine::Physics::Raycast(pivot, toCamera, hit, maxDistance - 0.5f)) {
            // A hit on the ignored layer enters neither this block nor the branch below, so an
            // earlier blocked state stays.
            if (hit.gameObject() && hit.gameObject()->layer() != kIgnoredLayer) {
                RaycastHitted = true;
                distance = hit.distance;
                // Stops 0.3 short of the surface: a hit at 2 gives 1.7.
                RaycastDistace = hit.distance - 0.3f;
            }
        } else if (RaycastHitted) {
            // The blocked branch of UpdateTransform leaves smoothPosition alone, so without this
            // reset the camera would ease in from where the target stood earlier.
            smoothPosition = target->position();
            RaycastDistace = distanceTarget;
            RaycastDistaceLerp = distance;
            RaycastHitted = false;
        }
    }
    UpdateTransform();
}

void PersonCameraControll::UpdateInput() {
    if (!V::OutOfCar) return;
    const bool rotate = rotateAlways || (rotateOnLeftButton && engine::Input::GetMouseButton(0)) ||
                        (rotateOnRightButton && engine::Input::GetMouseButton(1)) ||
                        (rotateOnMiddleButton && engine::Input::GetMouseButton(2));
    if (rotate) {
        x += V::rightJoyInputX * rotationSensitivity;
        y = ClampAngle(y - V::rightJoyInputY * rotationSensitivity, yMinLimit, yMaxLimit);
    }
    distanceTarget = std::clamp(distanceTarget, minDistance, std::max(minDistance, maxDistance));
}

void PersonCameraControll::UpdateTransform() {
    if (!target || !V::OutOfCar) return;
    const float dt = engine::Time::deltaTime();
    rotation = engine::QuatFromEuler({y, x, 0});
    const engine::Vec3 at = target->position();
    if (V::personCamIndex == 0 && RaycastHitted) {
        RaycastDistaceLerp = engine::mathf::Lerp(RaycastDistaceLerp, RaycastDistace, dt * 3.f);
        position = at + rotation * (offset - engine::Vec3(0, 0, RaycastDistaceLerp));
    } else {
        // Closes a share of the gap each frame: speed 10 at 0.02 s closes a fifth, so 2 heading
        // for 4 becomes 2.4.
        distance += (distanceTarget - distance) * zoomSpeed * dt;
        smoothPosition = engine::mathf::Lerp(smoothPosition, at, dt * followSpeed);
        // Away from preset 0 the camera looks from higher up.
        const engine::Vec3 raise = V::personCamIndex != 0 ? engine::Vec3(0, 1.7f, 0) : engine::Vec3(0);
        position = smoothPosition + raise + rotation * (offset - engine::Vec3(0, 0, distance));
    }
    transform().SetPosition(position);
    transform().SetRotation(rotation);
}
