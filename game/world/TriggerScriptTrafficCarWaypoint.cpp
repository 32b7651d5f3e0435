/*
 * Steers a spline car by writing targetSpeed and acc in twc, which does the moving. Obstacles and
 * road markers arrive through the same OnTriggerEnter: obstacles are recorded in inside_ and set
 * the target to 0, markers act by their object name. When the obstacles are gone, by exit or by
 * pruning in Update, MoveCar draws a new speed and Clear empties the record.
 */
#include "game/world/TriggerScriptTrafficCarWaypoint.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/SplineMove.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "game/world/TrafficWaypointControl.h"
#include "game/world/TriggerScriptTrafficCar.h"

ENGINE_REGISTER_COMPONENT(TriggerScriptTrafficCarWaypoint);

namespace {
constexpr int kFreeDriveScene = 13;
} // namespace

void TriggerScriptTrafficCarWaypoint::Fields(engine::FieldVisitor& f) {
    f("twc", twc);
    f("count", count);
}

bool TriggerScriptTrafficCarWaypoint::OwnCar(const engine::Collider& c) const {
    const engine::Rigidbody* body = c.attachedRigidbody();
    const engine::SceneObject* car = body ? &body->gameObject() : &c.gameObject();
    return twc && car == &twc->gameObject();
}

void TriggerScriptTrafficCarWaypoint::OnTriggerEnter(engine::Collider& other) {
    if (!twc || OwnCar(other)) return;
    if (TriggerScriptTrafficCar::Relevant(other)) {
        Prune();
        inside_.emplace_back(&other);
        count = int(inside_.size());
        if (count >= 1) twc->targetSpeed = 0;
    }
    // Names are compared outside the Relevant test, since that test turns away trigger boxes and a
    // marker may be one.
    const std::string& name = other.gameObject().name();
    if (name == "ChangeRowTo3") ChangeRow(3);
    else if (name == "ChangeRowTo2") ChangeRow(2);
    else if (name == "ChangeRowTo7") ChangeRow(7);
    else if (name == "Slow") SlowDown();
    else if (name == "UnSlow") MoveCar();
}

void TriggerScriptTrafficCarWaypoint::OnTriggerExit(engine::Collider& other) {
    if (!twc || OwnCar(other) || !TriggerScriptTrafficCar::Relevant(other)) return;
    auto it = std::find_if(inside_.begin(), inside_.end(), [&](auto& r) { return r.get() == &other; });
    if (it != inside_.end()) inside_.erase(it);
    Prune();
    const int was = count;
    count = int(inside_.size());
    if (was <= 1 || count == 0) {
        MoveCar();
        Clear();
    }
}

void TriggerScriptTrafficCarWaypoint::Update() {
    // A collider destroyed or switched off inside sends no exit: it no longer holds the car.
    if (Prune() && inside_.empty()) {
        MoveCar();
        Clear();
    }
}

bool TriggerScriptTrafficCarWaypoint::Prune() {
    if (!TriggerScriptTrafficCar::DropGone(inside_)) return false;
    count = int(inside_.size());
    return true;
}

void TriggerScriptTrafficCarWaypoint::Clear() {
    inside_.clear();
    count = 0;
}

void TriggerScriptTrafficCarWaypoint::ChangeRow(int row) {
    if (!twc || !twc->sm) return;
    // Without a published path for the row the car stays on its own.
    engine::PathManager* path = TrafficWaypointControl::RowPath(row - 1);
    if (!path) return;
    // The point handed over lies two further on in the driving direction: from point 10 it is 12
    // with direction 1 and 8 with direction -1.
    twc->sm->MoveToPath(*path, twc->sm->currentPoint() + 2 * twc->direction);
    // Paths are looked up from 0, but currentRow keeps the marker's number: "ChangeRowTo3" takes
    // RowPath(2) and stores 3.
    twc->currentRow = row;
}

void TriggerScriptTrafficCarWaypoint::SlowDown() {
    if (!twc) return;
    twc->targetSpeed = 6;
    // This comes to a rate of 3.2.
    twc->acc = 6.f / 5.f + 2.f;
}

void TriggerScriptTrafficCarWaypoint::MoveCar() {
    // A body that is no longer kinematic is out of the spline mover's hands, so it gets no new
    // speed.
    if (!twc || !twc->rb || !twc->rb->isKinematic()) return;
    const bool freeDrive = twc->gameObject().scene() && twc->gameObject().scene()->buildIndex() == kFreeDriveScene;
    twc->targetSpeed = float(engine::Engine::Current().random().Range(freeDrive ? 15 : 35, 44));
    // The rate grows with the speed drawn: 35 gives 7, 21 gives 5.
    twc->acc = twc->targetSpeed / 7.f + 2.f;
}

void TriggerScriptTrafficCarWaypoint::StopCar() {
    // acc stays as last set, so the car slows at that rate.
    if (twc) twc->targetSpeed = 0;
}
