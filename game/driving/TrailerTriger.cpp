/*
 * Judges each new contact of the trailer and, when it is hard enough, fails the level after a
 * short delay. OnCollisionEnter filters out harmless partners, computes a strength from 0 to 1 and
 * schedules OnCarDamaged; V::isCarDamaged, set at the same time, keeps further contacts from
 * scheduling another failure. On destruction the component instead looks for joints that still tie
 * a car to its body.
 */
#include "game/driving/TrailerTriger.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(TrailerTriger);

namespace {

constexpr float kPedestrianStrength = 0.2f;
constexpr float kMinStrength = 0.1f;
constexpr float kTrafficTouch = 0.4f;
constexpr float kFailDelay = 0.3f;

// The walk begins at the object itself, so the ancestor counts as being under itself; a null
// object gives false.
bool IsUnder(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (const engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == ancestor) return true;
    return false;
}

} // namespace

void TrailerTriger::Fields(engine::FieldVisitor& f) {
    f("isCollidedWIthTraffic", isCollidedWIthTraffic);
    f("levelScript", levelScript);
}

void TrailerTriger::Awake() {
    levelScript = V::levelScript;
    body_ = GetComponent<engine::Rigidbody>();  // kept: a component being destroyed is no longer found
}

void TrailerTriger::OnCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject) return;
    const engine::SceneObject& other = *c.gameObject;
    // The towing car itself, layer 15 and a dropped load the level is handling.
    if (V::car && IsUnder(&other, V::car.get())) return;
    if (other.layer() == kIgnoredLayer || V::loadColidedInvoked) return;
    // Strength of the impact, weighted by how head-on it is.
    const engine::Vec3 rv = c.relativeVelocity;
    const float speed = glm::length(rv);
    // Dividing by a zero speed would give NaN, so a contact without relative motion gets a zero
    // direction.
    const engine::Vec3 direction = speed > 0 ? rv / speed : engine::Vec3{0, 0, 0};
    const engine::Vec3 normal = c.contactCount() > 0 ? c.GetContact(0).normal : engine::Vec3{0, 0, 0};
    // The added 0.3 lets a purely glancing hit keep some weight. At speed 6 with a dot product of
    // 0.5 this gives 0.8, and the strength is 0.6 * 0.8 = 0.48, enough to fail even against a
    // traffic car.
    const float a = engine::mathf::Clamp01(std::fabs(glm::dot(direction, normal)) + 0.3f);
    // A pedestrian's fixed 0.2 lies above the 0.1 minimum, so the speed does not matter.
    const float s = other.tag() == "ped" ? kPedestrianStrength : engine::mathf::Clamp01(0.1f * speed) * a;
    if (s <= kMinStrength || other.tag() == "Road" || other.tag() == "DriverPerson") return;
    if (V::isCarDamaged || !V::LevelStarted) return;
    isCollidedWIthTraffic = other.tag() == "TrafficCar";
    if (isCollidedWIthTraffic && s <= kTrafficTouch) return;  // a traffic car grazing the trailer
    Invoke("OnCarDamaged", kFailDelay, [this] { OnCarDamaged(); });
    V::isCarDamaged = true;
}

void TrailerTriger::OnCarDamaged() {
    V::failString = isCollidedWIthTraffic ? "Avoid traffic cars :)" : "Trailer Damaged!";
    // The script taken in Awake is preferred; the current one steps in when that reference is
    // empty.
    if (auto* level = levelScript ? levelScript.get() : V::levelScript.get()) level->OpenFailMenu();
    isCollidedWIthTraffic = false;
}

void TrailerTriger::OnDestroy() {
    const engine::Transform* parent = transform().parent();
    // The joint sits on the car, not on the trailer, so each object that may be the towing car is
    // searched.
    ReleaseHitchOf(parent ? &parent->gameObject() : nullptr);
    ReleaseHitchOf(V::car.get());
    ReleaseHitchOf(V::FirstCarLevel.get());
}

void TrailerTriger::ReleaseHitchOf(engine::SceneObject* car) {
    engine::Rigidbody* body = body_.get();
    if (!car || !body) return;
    for (engine::Joint* joint : car->GetComponents<engine::Joint>())
        if (joint->connectedBody() == body) {
            joint->SetEnabled(false);  // stops acting now; the component goes at the end of the frame
            engine::Destroy(joint);
        }
}
