/*
 * Drives a traffic car along a spline path as a kinematic body and lets physics take over after a
 * crash. A check once a second recycles distant cars and measures the ground's roll, while Update
 * eases the speed and LateUpdate applies the roll. ResetCar draws a row and index, SetCarNewRow
 * tests the spot and sets the path, and OnEndReached2 starts the car there, making it kinematic
 * again. The body's kinematic flag thus separates driving from crashed, and several methods depend
 * on it.
 */
#include "game/world/TrafficWaypointControl.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/SplineMove.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/TraffiCarDataBody.h"
#include "game/world/FreeDriveTraffic.h"
#include "game/world/TriggerScriptTrafficCarWaypoint.h"

ENGINE_REGISTER_COMPONENT(TrafficWaypointControl);

namespace {

constexpr int kFreeDriveScene = 13;
constexpr int kTrailerScene = 3;
constexpr float kDegPerRad = 57.29578f;

engine::Random& Rng() { return engine::Engine::Current().random(); }

bool InFreeDriveScene(const engine::SceneObject& o) {
    return o.scene() && o.scene()->buildIndex() == kFreeDriveScene;
}

} // namespace

// The strings are the keys that documents use: "wheels", "wheelParent" and "COG" must match those
// written by TrafficResources::SplineCarDocument.
void TrafficWaypointControl::Fields(engine::FieldVisitor& f) {
    f("sm", sm);
    f("rb", rb);
    f("currentRow", currentRow);
    f("direction", direction);
    f("Reversed", Reversed);
    f("wheels", wheels);
    f("wheelParent", wheelParent);
    f("targetSpeed", targetSpeed);
    f("acc", acc);
    f("COG", COG);
    f("ReCreateBody", ReCreateBody);
    f("audioSource", audioSource);
    f("trafficCarDataBody", trafficCarDataBody);
    f("colliders", colliders);
    f("HornPlayed", HornPlayed);
    f("tstcw", tstcw);
}

void TrafficWaypointControl::Awake() {
    // Taken at once too, so that the spawner's set-up before the first frame finds them.
    sm = GetComponent<engine::SplineMove>();
    rb = GetComponent<engine::Rigidbody>();
}

void TrafficWaypointControl::Start() {
    sm = GetComponent<engine::SplineMove>();
    rb = GetComponent<engine::Rigidbody>();
    InvokeRepeating("CheckDistacneWithCar", 0.f, 1.f, [this] { CheckDistacneWithCar(); });
}

void TrafficWaypointControl::Update() {
    if (!sm) return;
    // The speed closes a share of the gap each frame. With acc 8 and a 0.02 s frame that share is
    // 0.16, so from 0 towards 30 the first step gives 4.8. The clamp stops a long frame from
    // overshooting the target.
    const float t = std::clamp(engine::Time::deltaTime() * acc, 0.f, 1.f);
    sm->speed += (targetSpeed - sm->speed) * t;
    // While driving, pitch follows speed, so 15 gives 0.5; a crashed car idles at 0.3.
    if (audioSource) audioSource->SetPitch(rb && rb->isKinematic() ? sm->speed / 30.f : 0.3f);
}

void TrafficWaypointControl::LateUpdate() {
    // The mover sets the heading each frame; the ground's roll goes on top of it.
    if (roll_ != 0 && rb && rb->isKinematic()) {
        engine::Vec3 e = transform().eulerAngles();
        e.z = roll_;
        transform().SetEulerAngles(e);
    }
}

void TrafficWaypointControl::CheckDistacneWithCar() {
    // Comes before the kinematic test so that a crashed car far away can still be recycled.
    if (V::driverPerson &&
        glm::length(transform().position() - V::driverPerson->transform().position()) > kRecycleDistance)
        ResetCar();
    if (!rb || !rb->isKinematic()) return;
    roll_ = 0;
    if (COG) COG->SetPosition(transform().position());
    const engine::Vec3 from = transform().position() + 0.6f * transform().right() + engine::Vec3(0, 0.6f, 0);
    float d = 0;
    for (const auto& hit : engine::Physics::RaycastAll(from, -transform().up(), 10.f, engine::Physics::AllLayers,
                                                        engine::QueryTriggers::Ignore)) {
        if (hit.collider && hit.collider->attachedRigidbody() == rb.get()) continue;  // its own body
        d = hit.distance;
        break;
    }
    // The ray starts 0.6 m to the right and 0.6 m up, so a distance of 0.6 means level ground and
    // no roll. At 0.7 the result is about -9.5 degrees; at 0.8 it would be -18.4 and is held to
    // -10.
    roll_ = std::clamp(std::atan2(0.6f - d, 0.6f) * kDegPerRad, -10.f, 10.f);
}

engine::PathManager* TrafficWaypointControl::RowPath(int row) {
    if (row < 0 || row >= int(V::pathManagers.size())) return nullptr;
    return V::pathManagers[size_t(row)].get();
}

void TrafficWaypointControl::ResetCar() {
    const int player = V::CurrentIndexArrayPositionCar;
    const bool race = V::RacingGameMode && (currentRow == 2 || currentRow == 3);
    // Outside this index range nothing happens, except in racing mode for a car already on row 2
    // or 3.
    if (!(player >= 21 && player <= 869) && !race) return;
    // Drops a waiting retry, so the distance check and the retry do not both place the car.
    CancelInvoke("ResetCar");
    int row;
    if (V::RacingGameMode) row = Rng().Range(3, 4);
    else row = player > 530 ? Rng().Range(3, 5) : Rng().Range(0, 7);
    // With the player at 100, DirectionCar 1 and a draw of 15, the car goes to waypoint 115.
    const int index = player + Rng().Range(14, 16) * V::DirectionCar;
    SetCarNewRow(row, index);
}

void TrafficWaypointControl::SetCarNewRow(int row, int index) {
    engine::PathManager* path = RowPath(row);
    // Without a published path for the row the car stays where it is.
    if (!path || index < 0 || index >= path->Count() || !sm) return;
    // Rows 0 to 3 run along the path and higher rows against it.
    const int sign = row < 4 ? 1 : -1;
    // Raised by 1 m so that a level road surface does not count as an obstacle.
    const engine::Vec3 at = path->Waypoint(index, false) + engine::Vec3(0, 1, 0);
    auto hits = engine::Physics::OverlapBox(at, {0.7f, 0.5f, 0.7f}, engine::Quat(1, 0, 0, 0),
                                            engine::Physics::AllLayers, engine::QueryTriggers::Ignore);
    std::erase_if(hits, [this](engine::Collider* c) { return c->attachedRigidbody() == rb.get(); });
    if (!hits.empty()) {
        // A taken spot leads to a fresh draw of row and index in 2 s, with the car left where it
        // is meanwhile.
        Invoke("ResetCar", 2.f, [this] { ResetCar(); });
        return;
    }
    currentRow = row;
    // The path must be set before OnEndReached2, which sends the mover to a waypoint index on it.
    sm->SetPath(*path);
    OnEndReached2(index, sign);
}

void TrafficWaypointControl::OnEndReached2(int indexPos, int sign) {
    if (tstcw) tstcw->Clear();
    direction = sign;
    if (sign > 0) MakeForward();
    else MakeReverse();
    const bool freeDrive = InFreeDriveScene(gameObject());
    targetSpeed = float(Rng().Range(freeDrive ? 15 : 35, 44));
    // Faster cars also gain speed more quickly: a target of 15 gives 5, and 35 gives 9.
    acc = targetSpeed / 5.f + 2.f;
    if (sm) {
        sm->startPoint = indexPos;
        sm->GoToWaypoint(indexPos);
    }
    // Ends the crashed state left by OnCollided; without it Update's pitch, the roll and later
    // crashes would stay switched off.
    if (rb) rb->SetKinematic(true);
    int body = Rng().Range(1, 9);
    if (gameObject().scene() && gameObject().scene()->buildIndex() == kTrailerScene && (body == 1 || body == 2))
        body = 5;
    if (ReCreateBody) PlayerDatas::RemoveOldBodyAndSet(gameObject(), body, true);
    else if (trafficCarDataBody) trafficCarDataBody->ChangeColor();
}

void TrafficWaypointControl::MakeForward() {
    // Reverse toggles the mover, so it is called only when the direction changes; Reversed must
    // mirror the mover's state.
    if (!Reversed) return;
    if (sm) sm->Reverse();
    Reversed = false;
}

void TrafficWaypointControl::MakeReverse() {
    if (Reversed) return;
    if (sm) sm->Reverse();
    Reversed = true;
}

void TrafficWaypointControl::OnCollided(const engine::Vec3& impulse) {
    // Only the first hit counts, because the body is no longer kinematic afterwards.
    if (!rb || !rb->isKinematic()) return;
    if (sm) {
        sm->Stop();
        sm->speed = 0;
    }
    // Cleared along with the mover's speed, or Update would ease it up again.
    targetSpeed = 0;
    roll_ = 0;
    // Must precede AddForce, since a kinematic body does not respond to forces. A third of the
    // impulse is passed on, so 3000 becomes 1000.
    rb->SetKinematic(false);
    rb->AddForce(impulse / 3.f, engine::ForceMode::Impulse);
}

void TrafficWaypointControl::OnCollisionEnter(const engine::Collision& c) {
    if (!InFreeDriveScene(gameObject())) return;
    const engine::SceneObject* other = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
    if (!other || !other->CompareTag("Car")) return;
    // Runs before the horn test, so the car is knocked loose even while its horn is pausing.
    OnCollided(c.impulse);
    if (HornPlayed || !FreeDriveTraffic::PlaySharedHorn(transform())) return;
    HornPlayed = true;
    Invoke("ResetHornPlayed", 10.f, [this] { ResetHornPlayed(); });
}

void TrafficWaypointControl::ResetHornPlayed() {
    CancelInvoke("ResetHornPlayed");
    HornPlayed = false;
}

void TrafficWaypointControl::EnableColliders() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
}
