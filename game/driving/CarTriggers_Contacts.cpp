// Contacts of a car with CarTriggers: impact strength, crash feedback on the
// player's own car, and the level failure when a pedestrian is hit.
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/ExhaustSystem.h"
#include "game/driving/SoundController.h"
#include "game/levels/LevelScript.h"

namespace {
constexpr float kSparkStrength = 0.4f;
constexpr float kDamageStrength = 0.8f;
constexpr float kTrafficTouch = 0.4f;
constexpr float kPedestrianStrength = 0.2f;
constexpr float kMinStrength = 0.1f;
constexpr int kHitsBeforeEngineDamage = 3;
} // namespace

// The strength s runs from 0 to 1. People get a fixed value, and weak hits on anything else leave
// before any feedback. The player's crash feedback comes before the level check, because that
// check can return early.
void CarTriggers::OnCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject) return;
    const engine::SceneObject& other = *c.gameObject;
    const engine::Vec3 rv = c.relativeVelocity;
    const engine::Vec3 normal = c.contactCount() > 0 ? c.GetContact(0).normal : engine::Vec3{0, 0, 0};
    // Strength of the impact, weighted by how head-on it is.
    float s = engine::mathf::Clamp01(0.1f * glm::length(rv));
    const float rvLength = glm::length(rv);
    const engine::Vec3 direction = rvLength > 0 ? rv / rvLength : engine::Vec3{0, 0, 0};
    // The factor runs from 0.3 for a glancing hit to 1 once the cosine reaches 0.7. At 6 m/s a
    // head-on hit keeps s at 0.6, while a pure scrape drops it to 0.18. Without contact points the
    // normal is zero, so the factor stays at 0.3.
    const float a = engine::mathf::Clamp01(std::fabs(glm::dot(direction, normal)) + 0.3f);
    const bool person = other.tag() == "ped" || other.tag() == "DriverPerson";
    if (person) {
        // People bypass the angle and the minimum, so even a slow touch counts; 0.2 also stays
        // below the spark and damage thresholds.
        s = kPedestrianStrength;
    } else {
        s *= a;
        if (s <= kMinStrength) return;
    }
    // The player feels the crash.
    if (IsPlayersCar()) CrashFeedback(c, s);
    // In a started level a pedestrian hit fails it; other contacts only shake the exhaust.
    if (!OnFollowLevel()) {
        // V::isCarDamaged, set below, keeps further hits from failing the level again while it
        // stays set. A contact that does not count goes straight to the exhaust shake at the end.
        const bool counts = other.tag() != "Road" && other.tag() != "DriverPerson" &&
                            other.layer() != kLevelIgnoreLayerA && other.layer() != kLevelIgnoreLayerB &&
                            !V::isCarDamaged && V::LevelStarted;
        if (counts) {
            if (other.tag() == "TrafficCar" && s <= kTrafficTouch) {
                ShakeExhaust();
                return;
            }
            if (other.tag() != "ped") return;
            // OnCarDamaged fails the level only when this index says pedestrian, so it is set
            // before the call is scheduled.
            collidedObjectIndex = kPedestrian;
            Invoke("OnCarDamaged", 0.f, [this] { OnCarDamaged(); });
            V::isCarDamaged = true;
            if (levelScript && c.contactCount() > 0) {
                const engine::Vec3 p = c.GetContact(0).point;
                levelScript->SetSmoothCamMove(p, p + engine::Vec3{0, 3, 0});
            }
        }
    }
    // The exhaust shakes with the hit.
    ShakeExhaust();
}

void CarTriggers::CrashFeedback(const engine::Collision& c, float s) {
    if (V::carCameras) V::carCameras->SetShake(0.4f, 3, 2);
    if (s > kSparkStrength && V::spark && c.contactCount() > 0) {
        V::spark->transform().SetPosition(c.GetContact(0).point);
        if (auto* sparks = V::spark->GetComponent<engine::ParticleSystem>()) sparks->Play();
    }
    // Passing 0.8 takes more than 8 m/s even head-on. The window breaks on the first such hit,
    // while the engine waits for the count.
    if (carDatas && !carDatas->Damaged && s > kDamageStrength && c.gameObject->layer() != kNoDamageLayer) {
        ++DamageCount;
        if (carDatas->WindowMat) carDatas->WindowMat->SetMainTexture(V::windowBrokenTextue);
        // The fourth hard hit is the first that can damage the engine, and only if the draw gives
        // 0. Otherwise the count keeps growing and the next hard hit draws again.
        if (DamageCount > kHitsBeforeEngineDamage && engine::Engine::Current().random().Range(0, 4) == 0) {
            carDatas->DamageCar(true);
            DamageCount = 0;
        }
    }
    NotBuiltYet("the seated driver's head movement");
    Invoke("ResetAnim", 1.f, [this] { ResetAnim(); });
}

void CarTriggers::ShakeExhaust() {
    auto* sound = GetComponent<SoundController>();
    if (sound && sound->exhaustSystem) sound->exhaustSystem->Play();
}

void CarTriggers::OnCarDamaged() {
    if (V::mainController && V::mainController->isFreeDrive) return;
    if (collidedObjectIndex != kPedestrian) return;
    V::failString = "Avoid inadequate pedestrian :)";
    if (levelScript) levelScript->OpenFailMenu();
    // Cleared so that a later call without a new pedestrian hit does not open the fail menu.
    collidedObjectIndex = kObstacle;
}

void CarTriggers::ResetAnim() { NotBuiltYet("the seated driver's head back"); }
