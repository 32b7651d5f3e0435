// Rescue onto the road and the zone probe that finds the part the player stands in.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

// On foot, the person is put 2 units to the left of the first car and 0.2 lower, with no wait. In
// the car, three timed steps follow each other: the zone probe at 0.1 s, its result at 0.15 s and
// the move itself in ToRoadAfter at 0.2 s. The move reads V::TriggerCheck, so its delay must stay
// longer than the other two together. A started race, an invitation just sent or a passenger seat
// skips the move, but the probe still runs.
void FreeDriveControl::ToRoad() {
    if (V::OutOfCar) {
        engine::SceneObject* car = V::FirstCarMultiPlayer.get();
        if (car && V::driverPerson)
            V::driverPerson->transform().SetPosition(car->transform().position() - 2.f * car->transform().right() +
                                                     engine::Vec3(0, -0.2f, 0));
    } else if (!V::isRaceMultiStarted && !V::InvitationJustSend && !V::isPassenger) {
        // Cleared first, so a true value seen by ToRoadAfter was set during the 0.2 s in which the
        // straight-road trigger is active.
        V::OnStraightRoad = false;
        if (StraightRoadTrigger) StraightRoadTrigger->SetActive(true);
        if (allTriggersToRoadCheck) allTriggersToRoadCheck->SetActive(true);
        V::TriggerCheck = -1;
        Invoke("ToRoadAfter", 0.2f, [this] { ToRoadAfter(); });
    }
    // Runs in every case, on foot too, so the world part around the player is looked up again even
    // when no car moves.
    StartCheckByTrigger();
}

namespace {

// The point at index i of a lane, clamped into it; a closed loop (points 2 .. n-2
// once round, the ends repeating them) wraps instead.
const engine::Vec3& At(const std::vector<engine::Vec3>& P, int i, bool closed) {
    // P must hold at least one point, since the clamp has no valid range for an empty lane;
    // ToRoadAfter tests for that before calling.
    const int n = int(P.size());
    if (closed && n > 4) {
        const int period = n - 3;
        // The remainder is taken twice because % keeps the sign of a negative number. With n = 10
        // the period is 7: index 9 becomes 2, and index 1 becomes 2 + 6 = 8.
        i = 2 + ((i - 2) % period + period) % period;
    }
    return P[size_t(std::clamp(i, 0, n - 1))];
}

} // namespace

void FreeDriveControl::ToRoadAfter() {
    if (StraightRoadTrigger) StraightRoadTrigger->SetActive(false);
    engine::SceneObject* car = V::car.get();
    if (!car) return;
    auto* rb = car->GetComponent<engine::Rigidbody>();
    // Rotation and both velocities are cleared before the car is placed, so it does not arrive
    // still rolling or spinning from where it was stuck.
    car->transform().SetEulerAngles({0, 0, 0});
    if (rb) {
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
    SceneControl* sc = V::sceneControl.get();
    // The same flag picks the lane and its indexing: the big mountain lane wraps round, the main
    // loop stops at its ends.
    const bool closed = V::CloserMountain;
    const auto& P = closed ? targetsMountainBig : targetsMainLoop;
    bool placed = false;
    engine::Vec3 position{0}, look{0};
    // Zone result 9 uses the race track's own points instead of a lane. The nearest one to this
    // object's transform is taken, and the car faces one unit along that point's forward axis.
    if (V::TriggerCheck == 9 && sc && !sc->racingToRoadPoints.empty()) {
        if (auto best = PlayerDatas::GetClosestPoint(transform(), sc->racingToRoadPoints)) {
            position = best->position();
            look = best->position() + best->forward();
            placed = true;
        }
    } else if (!P.empty()) {
        // The car goes one point behind its stored index, or onto the index itself below 6. With i
        // = 10 and direction 1 it stands on point 9 and looks at 10; with direction -1 it looks at
        // 8.
        const int i = V::CurrentIndexArrayPositionCar;
        const int d = V::DirectionCar >= 0 ? 1 : -1;
        // A marker (100 m up or more) stands in for no road point: its neighbour is taken.
        if (i < 6) {
            position = At(P, i, closed);
            if (position.y > 90) position = At(P, i + 1, closed);
            look = At(P, i + d, closed);
        } else {
            position = At(P, i - 1, closed);
            if (position.y > 90) position = At(P, i - 2, closed);
            look = At(P, i + d - 1, closed);
        }
        // A marker used as the look target would tip the car's nose up, so it takes the height of
        // the position. This has to come before both are raised by 1.5, which keeps the car level.
        if (look.y > 90) look.y = position.y;
        position.y += 1.5f;
        look.y += 1.5f;
        placed = true;
    } else {
        engine::Log::Warning("rescue: no lane to go back to");
    }
    // The straight road goes before the island, and the island before the lane point worked out
    // above, which is used when neither of them applies.
    if (V::OnStraightRoad && sc && sc->straigtRoadPoint1 && sc->straightRoadPoint2) {
        const engine::Vec3 p1 = sc->straigtRoadPoint1->position(), p2 = sc->straightRoadPoint2->position();
        // Two road points in the same place give no direction to normalize, so the z axis is used
        // then.
        const engine::Vec3 along = glm::length(p2 - p1) > 0 ? glm::normalize(p2 - p1) : engine::Vec3(0, 0, 1);
        // The car keeps its distance from p1 but is put on the line towards p2. With p1 at the
        // origin, p2 at (0, 0, 100) and the car at (3, 0, 40), it lands at about (0, 0, 40.1).
        car->transform().SetPosition(p1 + glm::length(car->transform().position() - p1) * along);
        car->transform().SetEulerAngles({0, 0, 0});
    } else if (V::nearIsland && islandToRoadSpawn) {
        auto& rnd = engine::Engine::Current().random();
        // A random offset of up to 2.5 on x and z spreads out cars that are brought back to the
        // same island point.
        car->transform().SetPosition(islandToRoadSpawn->position() +
                                     engine::Vec3(rnd.Range(-2.5f, 2.5f), 0, rnd.Range(-2.5f, 2.5f)));
        if (sc && sc->personInHomePos) car->transform().LookAt(*sc->personInHomePos);
    } else if (placed) {
        car->transform().SetPosition(position);
        car->transform().LookAt(look);
    }
    V::OnStraightRoad = false;
    if (toRoadButton) toRoadButton->SetActive(false);
    // A call left over from an earlier rescue is dropped, otherwise it could show the button
    // before this rescue's 3 s are over.
    CancelInvoke("EnableToRoadButton");
    Invoke("EnableToRoadButton", 3.f, [this] { EnableToRoadButton(); });
}

void FreeDriveControl::EnableToRoadButton() {
    if (toRoadButton) toRoadButton->SetActive(true);
}

void FreeDriveControl::StartCheckByTrigger() {
    // Zero is the result that CheckTriggerResult passes on when no zone box reports a name in the
    // meantime.
    V::TriggerCheck = 0;
    Invoke("enableAllTriggers", 0.1f, [this] { enableAllTriggers(); });
}

void FreeDriveControl::enableAllTriggers() {
    if (allTriggersToRoadCheck) {
        allTriggersToRoadCheck->SetActive(true);
        // The probe's boxes meet nothing on their layer; the player's place is looked up
        // among them, and each box it stands in reports its name.
        engine::SceneObject* who = V::OutOfCar && V::driverPerson ? V::driverPerson.get() : V::car.get();
        if (who)
            for (engine::Collider* c :
                 engine::Physics::OverlapSphere(who->transform().position(), 0.5f, 1u << kZoneProbeLayer,
                                                engine::QueryTriggers::Collide))
                if (c->gameObject().transform().parent() == &allTriggersToRoadCheck->transform())
                    PlayerDatas::TriggerCheckName(c->gameObject().name());
    }
    // Scheduled even when there is no zone object or no player, so the loader is still asked, with
    // whatever V::TriggerCheck holds.
    Invoke("CheckTriggerResult", 0.05f, [this] { CheckTriggerResult(); });
}

void FreeDriveControl::CheckTriggerResult() {
    if (V::sceneControl) V::sceneControl->LoadByTriggerCheck(V::TriggerCheck);
    if (allTriggersToRoadCheck) allTriggersToRoadCheck->SetActive(false);
}
