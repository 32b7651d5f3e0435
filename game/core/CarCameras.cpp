/*
 * Places the game camera after the frame's other updates. Update turns touches into orbit angles
 * and zoom; LateUpdate first lets a running glide take over, then runs the step of the current
 * mode: chase or touch orbit, mouse orbit, or fixed. The steps share the distance values, and
 * chase and touch orbit also share the ray result. Chase uses the obstruction found earlier and
 * casts anew once it has moved, while the touch orbit casts before it moves. Flags in V decide
 * between chase, touch orbit and a fixed viewpoint.
 */
#include "game/core/CarCameras.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UISystem.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"
#include "game/tuning/TexturePainter.h"

ENGINE_REGISTER_COMPONENT(CarCameras);

namespace {
using engine::Vec3;
using engine::mathf::Lerp;

// The horizontal rotation of a heading in degrees.
engine::Quat Heading(float yawDegrees) { return engine::QuatFromEuler({0, yawDegrees, 0}); }

// The camera's own Camera component, when it has one.
engine::Camera* CameraOf(engine::Ref<engine::Camera>& cam) { return cam.get(); }
} // namespace

void CarCameras::Fields(engine::FieldVisitor& f) {
    f("mycamera", mycamera);
    f("target", target);
    f("distance", distance);
    f("height", height);
    f("yawAngle", yawAngle);
    f("pitchAngle", pitchAngle);
    f("rotationDamping", rotationDamping);
    f("heightDamping", heightDamping);
    f("distanceDamping", distanceDamping);
    f("driverView", driverView);
    f("SmoothFollowAdd", SmoothFollowAdd);
    f("isDistanceDamping", isDistanceDamping);
    f("xAngle", xAngle);
    f("yAngle", yAngle);
    f("tw", tw);
    f("koff", koff);
    f("JumpHeight", JumpHeight);
    f("pitchAngleOffset", pitchAngleOffset);
    f("posTargetFollow", posTargetFollow);
    f("rotTargetFollow", rotTargetFollow);
    f("FollowPosRot", FollowPosRot);
    f("targetPositon", targetPositon);
    f("targetPositionOfRotation", targetPositionOfRotation);
    f("makeRayCast", makeRayCast);
}

void CarCameras::Awake() {
    V::carCameras = this;
    cam = GetComponent<engine::Camera>();
    // The two follow points are scene objects of their own, so Glide can move them without moving
    // the car or the camera's target.
    posTargetFollow = &engine::CreateObject("posTargetFollow")->transform();
    rotTargetFollow = &engine::CreateObject("rotTargetFollow")->transform();
    makeRayCast = true;
    distDamp = 2;
    mtarget = target;
    if (target) cardynamics = target->gameObject().GetComponent<CarDynamics>();
}

// Fills the cached parts at once. Chase and SpeedDamping also compare the owner of the parts they
// use with V::car and fetch them again when it differs.
void CarCameras::NewCarEntered(engine::SceneObject& car) {
    currentCar = &car;
    rigidbody = car.GetComponent<engine::Rigidbody>();
    dr = car.GetComponent<Drivetrain>();
    axles = car.GetComponent<Axles>();
}

void CarCameras::SetShake(float speed, float range, float time) {
    RangeShakeZ = range;
    ShakeZSpeed = speed;
    HeightShakeSpeed = 5;
    HeightShakeRange = 0.2f;
    // Without this, the stop of an earlier shake would cut the new one short.
    CancelInvoke("StopShake");
    Invoke("StopShake", time, [this] { StopShake(); });
}

void CarCameras::StopShake() {
    ShakeZ = 0;
    StopShaking = true;
}

// One turn at most is added or taken off, enough for angles that change in small steps: 370
// becomes 10 and -365 becomes -5 before the clamp.
float CarCameras::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::mathf::Clamp(angle, min, max);
}

// ---- Placement, after the frame's other work.

void CarCameras::LateUpdate() {
    // Tested first because a glide needs no target and also runs while V::OutOfCar is set.
    if (Glide()) return;
    if (!target || V::OutOfCar) return;
    switch (mycamera) {
    case Cameras::SmoothLookAt:
        if (V::FixedCameraAndLookAt) {
            // Only the direction follows the car here; the camera's position stays where it was
            // put.
            if (V::car) transform().LookAt(V::car->transform());
        } else if (V::camFollowCar) {
            if (V::MoveByTouch)
                TouchOrbit();
            else
                Chase();
        }
        break;
    case Cameras::MouseOrbit: MouseOrbitStep(); break;
    case Cameras::FixedTo: FixedToStep(); break;
    case Cameras::Map: break;
    }
}

// Returns true while it owns the camera, which stops the other placement for the frame. The camera
// sits on one helper point and looks at the other; the points are moved afterwards, so the camera
// shows their new places on the next call.
bool CarCameras::Glide() {
    if (!FollowPosRot || !posTargetFollow || !rotTargetFollow) return false;
    transform().LookAt(*rotTargetFollow);
    transform().SetPosition(posTargetFollow->position());
    float stopRadius = 0.5f;
    // A dropped load becomes the goal of both points, and the wider radius stops the camera about
    // 2 units away from it.
    if (V::lastDropedLoad && V::loadColidedInvoked) {
        targetPositon = targetPositionOfRotation = V::lastDropedLoad->position();
        stopRadius = 2;
    }
    // The position point halts at the stop radius, while the look point goes all the way to its
    // goal.
    if (glm::distance(posTargetFollow->position(), targetPositon) > stopRadius)
        posTargetFollow->SetPosition(engine::mathf::MoveTowards(posTargetFollow->position(), targetPositon, 0.2f));
    rotTargetFollow->SetPosition(engine::mathf::MoveTowards(rotTargetFollow->position(), targetPositionOfRotation, 0.2f));
    // Each call closes a hundredth of the gap: from 60 the angle goes to 59.85.
    if (auto* c = CameraOf(cam)) c->fieldOfView = Lerp(c->fieldOfView, 45, 0.01f);
    return true;
}

// Eases heading and height toward the car's, then places the camera behind the target, at the free
// distance or at the one shortened by the ray. The order matters: position first, then the look
// direction, then the new ray.
void CarCameras::Chase() {
    const float dt = engine::Time::deltaTime();
    engine::SceneObject* car = V::car.get();
    if (car && (!rigidbody || &rigidbody->gameObject() != car)) rigidbody = car->GetComponent<engine::Rigidbody>();
    if (car && (!axles || &axles->gameObject() != car)) axles = car->GetComponent<Axles>();
    const float speed = rigidbody ? glm::length(rigidbody->velocity()) : 0.f;

    // A slipping wheel shakes the camera's height.
    bool slipping = false;
    // Only the first four wheels are looked at, and null entries are skipped.
    if (axles)
        for (size_t i = 0; i < axles->allWheels.size() && i < 4; ++i)
            if (axles->allWheels[i] && axles->allWheels[i]->wheelSliping) slipping = true;
    if (slipping) {
        RangeShakeZ = 3;
        ShakeZSpeed = 2;
        HeightShakeSpeed = 1;
        HeightShakeRange = 0.2f;
        HeightShake();
    } else if (JumpHeight) {
        HeightShake();
    }

    const engine::Transform& t = *target;
    const Vec3 tp = t.position();
    // A pitch of 20 adds 20 / 10 = 2 to the wanted height below; a pitch of -10 is read as 350 and
    // adds nothing.
    const Vec3 te = t.eulerAngles();
    wantedYawRotationAngle = te.y + yawAngle;
    currentYawRotationAngle = transform().eulerAngles().y;
    // The car's pitch as the engine reads it back (0..360): a nose-up pitch below 30 raises the camera.
    wantedHeight = tp.y + height + HeightAdd + (std::fabs(te.x) < 30 ? te.x / 10 : 0.f);
    currentHeight = transform().position().y;
    // With a frame of 0.02 s the factor is 2 while V::beganTouching is set, against 0.04 for a
    // rotationDamping of 2; the height then skips its easing as well.
    const float yawFactor = V::beganTouching ? dt * 100 : rotationDamping * dt;
    // An angle lerp is needed because a plain one from 350 to 10 would swing round through 180.
    currentYawRotationAngle = engine::mathf::LerpAngle(currentYawRotationAngle, wantedYawRotationAngle, yawFactor);
    currentHeight = V::beganTouching ? wantedHeight : Lerp(currentHeight, wantedHeight, heightDamping * dt);

    const engine::Quat heading = Heading(currentYawRotationAngle);
    Vec3 pos;
    if (!RaycastHitted) {
        // Has to run before distance is read on the next lines, since it changes that field.
        if (V::smoothFollow) SpeedDamping();
        float d = distance;
        if (isDistanceDamping) d = currentDistance = Lerp(currentDistance, distance, distanceDamping * dt);
        // Speed pushes the camera back by 0.02 per unit, up to 0.3: at speed 10 the extra is 0.2,
        // and from 15 on it stays at the limit.
        pos = tp - heading * engine::vec::Forward * (d + std::min(0.02f * speed, 0.3f));
        // The heading is purely horizontal, so the height is set separately.
        pos.y = currentHeight;
    } else {
        if (distance < 0.3f) wantedHeight = RaycastDistance;
        // A blocked view takes the shortened distance without easing, so the camera does not
        // linger behind the obstacle.
        pos = tp - heading * engine::vec::Forward * RaycastDistance;
        pos.y = wantedHeight;
    }
    transform().SetPosition(pos);
    // Here pitchAngle is a height added to the aim point, whereas FixedToStep adds it as degrees.
    transform().LookAt({tp.x, tp.y + height + pitchAngle, tp.z});
    // Cast from the new position; the next Chase uses the result.
    CastObstructionRay();
}

void CarCameras::CastObstructionRay() {
    if (!makeRayCast || mycamera != Cameras::SmoothLookAt || V::FixedCameraAndLookAt || !V::camFollowCar || !target ||
        V::MoveByTouch)
        return;
    const Vec3 tp = target->position();
    const Vec3 origin{tp.x, tp.y + height, tp.z};
    const Vec3 dir = engine::mathf::SafeNormalize(transform().position() - origin);
    engine::RaycastHit hit;
    // A nearest hit tagged Car counts as an open view, so the followed car's own body does not
    // pull the camera in.
    if (engine::Physics::Raycast(origin, dir, hit, distance, engine::Physics::AllLayers, engine::QueryTriggers::Ignore) &&
        !hit.gameObject()->CompareTag("Car")) {
        RaycastHitted = true;
        // Stops 0.3 short of the surface: a hit at 4 gives 3.7.
        RaycastDistance = hit.distance - 0.3f;
    } else {
        RaycastHitted = false;
        RaycastDistance = distance;
    }
}

// Turns the change of velo into a camera distance around SmoothFollowAdd. With SmoothFollowAdd 5,
// an acceleration of 4 is limited to a goal of 8 and one of -2 to 3.5. The result goes into
// distance, which Chase then uses.
void CarCameras::SpeedDamping() {
    if (V::car && (!dr || &dr->gameObject() != V::car.get())) dr = V::car->GetComponent<Drivetrain>();
    if (!dr) return;
    acceleration = koff * (dr->velo - lastVelo) / engine::Time::fixedDeltaTime();
    lastVelo = dr->velo;
    const float goal = engine::mathf::Clamp(SmoothFollowAdd + acceleration, SmoothFollowAdd - 1.5f, SmoothFollowAdd + 3);
    // distDamp works as a time: at 2, a frame of 0.02 s closes a hundredth of the gap.
    distance = Lerp(distance, goal, engine::Time::deltaTime() / distDamp);
}

// Lets HeightAdd wander between random heights: within 0.02 of its target it draws a new one and
// restarts the clock. The lerp weight grows with the time since then, so the approach speeds up.
// Chase adds HeightAdd to the wanted height.
void CarCameras::HeightShake() {
    const float now = engine::Time::time();
    if (std::fabs(TargetHeightAdd - HeightAdd) < 0.02f) {
        TargetHeightAdd = engine::Engine::Current().random().Range(-HeightShakeRange, HeightShakeRange);
        startTimeHeightShake = now;
    }
    HeightAdd = Lerp(HeightAdd, TargetHeightAdd, (now - startTimeHeightShake) / HeightShakeSpeed);
}

void CarCameras::TouchOrbit() {
    const float dt = engine::Time::deltaTime();
    rotation = glm::slerp(transform().rotation(), engine::QuatFromEuler({yAngle, xAngle, 0}),
                          engine::mathf::Clamp01(dt * 10));
    distanceDamping = 200;
    // The camera has not moved yet, so this ray runs along its previous direction.
    CastOrbitRay();
    // While the character choice turns the person round, a wall behind the orbit must not
    // pull the camera in at once: it eases back like an open view.
    const bool choosingPerson = V::mainController && V::mainController->menuControl &&
                                V::mainController->menuControl->personChoice.selectingPersonNow;
    if (RaycastHitted && !choosingPerson)
        currentDistance = RaycastDistance - 0.1f;
    else
        currentDistance = Lerp(currentDistance, distance, distanceDamping * dt);
    transform().SetRotation(rotation);
    // Turning an offset along negative Z by the camera's own rotation keeps the target straight
    // ahead.
    transform().SetPosition(target->position() + rotation * Vec3(0, 0, -currentDistance));
}

void CarCameras::CastOrbitRay() {
    const Vec3 origin = target->position();
    const Vec3 dir = engine::mathf::SafeNormalize(transform().position() - origin);
    engine::RaycastHit hit;
    bool counted = false;
    if (engine::Physics::Raycast(origin, dir, hit, distance, engine::Physics::AllLayers, engine::QueryTriggers::Ignore)) {
        const engine::SceneObject& o = *hit.gameObject();
        // These objects normally leave the orbit view open; in menu 4 they block it like a wall.
        const bool carLike = o.CompareTag("Car") || o.CompareTag("Draggable") || o.layer() == 27;
        counted = !carLike || V::MenuIndex == 4;
    }
    RaycastHitted = counted;
    // Never nearer than 1.5: a hit at 1 gives 1.5 and not 0.7. TouchOrbit takes another 0.1 off.
    RaycastDistance = counted ? std::max(hit.distance - 0.3f, 1.5f) : distance;
}

// Yaw accumulates freely while pitch and distance are limited. No ray is cast in this mode, so the
// distance is used as it stands.
void CarCameras::MouseOrbitStep() {
    using engine::Input;
    x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    y = ClampAngle(y - Input::GetAxis("Mouse Y") * ySpeed * 0.02f, yMinLimit, yMaxLimit);
    distance = engine::mathf::Clamp(distance - Input::GetAxis("Mouse ScrollWheel") * 5, distanceMin, distanceMax);
    const engine::Quat r = engine::QuatFromEuler({y, x, 0});
    transform().SetRotation(r);
    transform().SetPosition(target->position() + r * Vec3(0, 0, -distance));
}

void CarCameras::FixedToStep() {
    // The rotation has to be set first, because forward() on the next line depends on it.
    transform().SetEulerAngles(target->eulerAngles() + Vec3(pitchAngle, yawAngle, 0));
    transform().SetPosition(target->position() + engine::vec::Up * height - transform().forward() * distance);
}

// ---- Touch orbit input, each frame.

void CarCameras::Update() { OrbitInput(); }

void CarCameras::OrbitInput() {
    if (!V::MoveByTouch || V::ignoreTouchesOnMenu || V::OutOfCar) return;
    const float dt = engine::Time::deltaTime();
    // The widget starts to fade only after an orbit touch has lasted more than half a second, so a
    // short tap leaves it visible. Menu 10 is exempt.
    if (isbegan && V::MenuIndex != 10) {
        if (timer1 > 0.5f)
            SetAlpha(0);
        else
            timer1 += dt;
    } else {
        if (timer1 > 0) timer1 -= dt;
        if (timer1 <= 0) SetAlpha(1);
    }
    const auto& touches = engine::Input::touches();
    if (touches.size() == 2) {
        PinchZoom();
        // Ends the drag, so the finger left after a pinch does not turn the camera: that takes a
        // new touch that begins on the menu object.
        isbegan = false;
        secondpoint = firstpoint;
        xAngTemp = xAngTemp2;
        yAngTemp = yAngTemp2;
        return;
    }
    if (touches.size() == 1) {
        const engine::Touch& t = touches[0];
        const auto& device = engine::Engine::Current().device();
        const float W = float(device.screenWidth), H = float(device.screenHeight);
        if (t.phase == engine::TouchPhase::Began) {
            firstpoint = t.position;
            V::wPercent = t.position.x / W * 100;
            V::hPercent = t.position.y / H * 100;
            // The drag is measured from the angles at its start, so touching the screen does not
            // make the camera jump.
            xAngTemp = xAngle;
            yAngTemp = yAngle;
            auto* uiSystem = ui::UISystem::Find();
            if (V::menuLelveParent && uiSystem && uiSystem->IsPressed(V::menuLelveParent->gameObject())) isbegan = true;
            rotationDamping = 2;
        } else if (t.phase == engine::TouchPhase::Moved && isbegan) {
            firstpoin2 = firstpoint;
            xAngTemp2 = xAngTemp;
            yAngTemp2 = yAngTemp;
            secondpoint = t.position;
            // A drag over the full width turns the camera once round: on a screen 1000 wide, 250
            // to the right adds 2 * 45 = 90 degrees. The full height is worth 180 degrees, with
            // the sign reversed.
            xAngle = xAngTemp + 2 * ((secondpoint.x - firstpoint.x) * 180 / W);
            yAngle = yAngTemp + 2 * ((secondpoint.y - firstpoint.y) * -90 / H);
            if (yAngle >= 180) yAngle = 180;
            if (yAngle < 2) yAngle = 2;
        }
        return;
    }
    isbegan = false;
    SetAlpha(1);
}

// Needs two touches, which OrbitInput has checked. The earlier finger gap is rebuilt by taking off
// the last movement; spreading the fingers brings the camera closer. With a perspectiveZoomSpeed
// of 0.5, going from 200 to 240 changes the distance by -40 * 0.5 * 0.1 = -2.
void CarCameras::PinchZoom() {
    const auto& touches = engine::Input::touches();
    const engine::Touch& a = touches[0];
    const engine::Touch& b = touches[1];
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    distance += (before - now) * perspectiveZoomSpeed * 0.1f;
    distanceDamping = 3;
    // The sticker editor holding a brush lets the camera come close to the body.
    const bool painting = V::texturePainter && V::texturePainter->LastBrush;
    distance = painting ? engine::mathf::Clamp(distance, 1.f, 4.f) : engine::mathf::Clamp(distance, 3.5f, 8.f);
}

// Makes one smoothing step toward the wanted alpha, so it has to be called every frame until the
// fade is done; yVelocity carries the speed from call to call.
void CarCameras::SetAlpha(float i) {
    if (!V::TurnOn || !tw) return;
    const float a = tw->alpha();
    // Smoothing only creeps up to its goal, so a fade-in past 0.8 jumps straight to 1.
    if (i == 1 && a > 0.8f && a != 1) {
        tw->SetAlpha(1);
        return;
    }
    tw->SetAlpha(engine::mathf::SmoothDamp(a, i, yVelocity, 0.3f * engine::Time::timeScale(),
                                           engine::Time::deltaTime()));
}
