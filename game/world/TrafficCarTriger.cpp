/*
 * Recycles a traffic car around the player and steers it through junctions by rewriting the route
 * data that its MouseCarController follows. The repeating check leads to ResetCar, which draws a
 * lane and an index; SetCarNewRow tests the spot, and OnEndReached2 moves the car and resets its
 * motion. Level triggers take another path: OnTriggerEnter sends the car back along its route
 * through OnEndReached or switches it with ChangeTarget. The V globals supply the lanes, the
 * player's index and the mode. In mcc, targets, current_tar_index and sign belong together, so a
 * new lane needs a matching index.
 */
#include "game/world/TrafficCarTriger.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/TargetControll.h"
#include "game/world/FreeDriveTraffic.h"
#include "game/levels/LevelScript.h"
#include "game/world/TollTriger.h"
#include "game/world/TrafficCarControl.h"
#include "game/world/TraffiCarDataBody.h"
#include "game/world/TriggerScriptTrafficCar.h"

ENGINE_REGISTER_COMPONENT(TrafficCarTriger);

namespace {

constexpr float kMarkerHeight = 100.f;

engine::Random& Rng() { return engine::Engine::Current().random(); }

// Point `i` of `lane` (clamped into it); a junction marker takes the height of `heightFrom`.
engine::Vec3 RoadPoint(const std::vector<engine::Vec3>& lane, int i, int heightFrom) {
    // The lane must hold at least one point, or the clamp range would run from 0 to -1. Index -1
    // reads point 0. A point whose y is 100 or more either way keeps its x and z and borrows only
    // the height.
    const int n = int(lane.size());
    engine::Vec3 p = lane[size_t(std::clamp(i, 0, n - 1))];
    if (std::abs(p.y) >= kMarkerHeight) p.y = lane[size_t(std::clamp(heightFrom, 0, n - 1))].y;
    return p;
}

} // namespace

// parkedOffRoad_ is not visited, so it exists purely as running state of KeepOnLoadedRoad.
void TrafficCarTriger::Fields(engine::FieldVisitor& f) {
    f("mcc", mcc);
    f("rb", rb);
    f("carDatas", carDatas);
    f("dr", dr);
    f("triggerScriptTrafficCar", triggerScriptTrafficCar);
    f("trafficCarDataBody", trafficCarDataBody);
    f("targetControll", targetControll);
    f("JustENtered", JustENtered);
    f("HornPlayed", HornPlayed);
    f("enabledCar", enabledCar);
}

void TrafficCarTriger::Awake() {
    mcc = GetComponent<MouseCarController>();
    rb = GetComponent<engine::Rigidbody>();
    carDatas = GetComponent<CarDatas>();
    dr = GetComponent<Drivetrain>();
    // The routes of the level's roads: those of the scene's traffic spawner, else the level's.
    if (V::trafficCarControl && V::trafficCarControl->targetControll) targetControll = V::trafficCarControl->targetControll;
    else if (V::levelScript) targetControll = V::levelScript->targetControll;
}

void TrafficCarTriger::StartCheckingDistance() {
    // Cancelling first keeps a repeated call from stacking a second check on the same car.
    CancelInvoke("CheckDistacneWithCar");
    InvokeRepeating("CheckDistacneWithCar", 1.f, 1.f, [this] { CheckDistacneWithCar(); });
}

void TrafficCarTriger::CheckDistacneWithCar() {
    // Free drive settles the lane first: a car still parked off the road ends its check here,
    // before the distance is measured.
    if (V::isFreeDriveMode && !KeepOnLoadedRoad()) return;
    // The player is the walking or seated person; before a person exists, the player's car.
    engine::SceneObject* player = V::driverPerson ? V::driverPerson.get() : V::car.get();
    if (!player) return;
    if (glm::length(transform().position() - player->transform().position()) > kRecycleDistance) ResetCar();
}

bool TrafficCarTriger::KeepOnLoadedRoad() {
    if (parkedOffRoad_) {
        // A few draws at once: the car is not on the road while it waits.
        bool placed = false;
        // The loop ends at the first successful draw, so a parked car is moved at most once per
        // check.
        for (int draw = 0; draw < kOffRoadDraws && !placed; ++draw) placed = ResetCar();
        if (!placed) return false;
        parkedOffRoad_ = false;
        // Shown only after the move, so the car does not reappear at the place where it was
        // hidden.
        EnableCar();
        return true;
    }
    // ResetCar runs only when the road ahead fails its test, and gets a single draw here; repeated
    // draws are for cars already parked.
    if (RoadAheadLoaded() || ResetCar()) return true;
    // Nowhere to go yet: off the road rather than over the edge of the loaded world.
    parkedOffRoad_ = true;
    DisabelCar();
    return false;
}

bool TrafficCarTriger::GroundUnder(const engine::Vec3& point) {
    // The ray starts 4 m above the point and is 8 m long, so for a point at y = 10 it finds ground
    // between 14 and 6. All hits are collected because a car standing on the road would otherwise
    // hide the surface below it.
    const auto hits = engine::Physics::RaycastAll(point + engine::Vec3(0, 4, 0), {0, -1, 0}, 8.f,
                                                  engine::Physics::AllLayers, engine::QueryTriggers::Ignore);
    // Ground is static: cars, persons and loose props carry bodies.
    return std::any_of(hits.begin(), hits.end(), [](const engine::RaycastHit& h) {
        return h.collider && !h.collider->attachedRigidbody();
    });
}

bool TrafficCarTriger::RoadAheadLoaded() const {
    // Without a lane of at least two points there is nothing to judge, and the car counts as being
    // on loaded road.
    if (!mcc || mcc->targets.size() < 2) return true;
    const auto& lane = mcc->targets;
    // Up to 12 points (about 60 m) ahead: farther than the fastest car goes between two checks.
    for (int ahead : {0, 4, 8, 12}) {
        // The height for a junction marker comes from the point just behind in the driving
        // direction, which is why sign is subtracted.
        const int k = MouseCarController::LookIndex(lane, mcc->current_tar_index, ahead, mcc->sign);
        if (!GroundUnder(RoadPoint(lane, k, k - mcc->sign))) return false;
    }
    return true;
}

// Makes one draw and gives up with false on the first failed limit, leaving the car untouched.
// Callers that want more chances call it again.
bool TrafficCarTriger::ResetCar() {
    const int a = Rng().Range(17, 19);
    const int player = V::CurrentIndexArrayPositionCar;
    // With the player at 100 and a draw of 18, DirectionCar 1 gives 118 and -1 gives 82. The lower
    // limit of 21 on the player's index keeps the result positive even when 19 is subtracted.
    int index = player + a * V::DirectionCar;
    int row;
    if (V::CloserMountain) {
        if (player < 21 || player > 179) return false;
        row = Rng().Range(8, 11);
    } else {
        if (player < 21 || player > 1119) return false;
        row = PlayerDatas::GetRandomRow(index);
        // The row is drawn for the first index, then the index is replaced by the one for that
        // row, so the limits below apply to the replaced value.
        index = PlayerDatas::getEqualTargetIndex(index, row);
        if (row == 0) return false;
        // Must come before the next test, which indexes rowTrafficArrays with this row.
        if (row >= int(V::rowTrafficArrays.size())) return false;
        // A lane of 1000 points accepts 10 to 970, leaving a stretch free at both ends.
        if (index < 10 || index > int(V::rowTrafficArrays[size_t(row)].size()) - 30) return false;
    }
    return SetCarNewRow(row, index);
}

bool TrafficCarTriger::SetCarNewRow(int row, int index) {
    if (row < 0 || row >= int(V::rowTrafficArrays.size())) return false;
    const auto& lane = V::rowTrafficArrays[size_t(row)];
    const int direction = PlayerDatas::GetRoadDirection(row);
    // Both neighbours of the point must exist, because OnEndReached2 faces the car towards index +
    // sign, and sign may point either way.
    if (index < 1 || index > int(lane.size()) - 2) return false;
    const engine::Vec3 at = lane[size_t(index)] + engine::Vec3(0, 1.3f, 0);
    auto hits = engine::Physics::OverlapBox(at, {0.4f, 0.4f, 4.f}, engine::Quat(1, 0, 0, 0), engine::Physics::AllLayers,
                                            engine::QueryTriggers::Ignore);
    // The car's own colliders are dropped from the hits; otherwise a car close to the drawn spot
    // would block itself.
    std::erase_if(hits, [this](engine::Collider* c) {
        const engine::Rigidbody* body = c->attachedRigidbody();
        return body && &body->gameObject() == &gameObject();
    });
    // Cars placed earlier in this frame are not in the physics world's overlap test yet:
    // the traffic cars themselves are checked too (a car is up to 4.5 m from its middle).
    bool taken = !hits.empty();
    // In free drive a spot must lie on a loaded world part.
    if (V::isFreeDriveMode && !GroundUnder(RoadPoint(lane, index, index + 1))) taken = true;
    for (const auto* list : {&V::TrafficCarArrayFreeDrive, &V::TrafficCarsLevels})
        for (const auto& other : *list)
            if (other && other.get() != &gameObject() && glm::length(other->transform().position() - at) < 5.f)
                taken = true;
    if (taken) {
        engine::Log::Debug("will return");
        return false;
    }
    OnEndReached2(row, index, direction);
    return true;
}

// Needs a row and index already checked by SetCarNewRow, since the lane is fetched here without a
// range test. The route is set first, then pose, driver state, front trigger, velocities and
// looks.
void TrafficCarTriger::OnEndReached2(int row, int indexPos, int sign) {
    ChangeRow(row);
    const auto& lane = V::rowTrafficArrays[size_t(row)];
    const engine::Vec3 lift{0, 1.1f, 0};
    const engine::Vec3 at = RoadPoint(lane, indexPos, indexPos + 1) + lift;
    // With indexPos 118 and sign -1 the car stands at 118 and faces 117, which also becomes its
    // next target below; a marker at 117 would take the height of 116.
    const engine::Vec3 look = RoadPoint(lane, indexPos + sign, indexPos + 2 * sign) + lift;
    transform().SetPosition(at);
    transform().LookAt(look);
    if (mcc) {
        mcc->current_tar_index = std::clamp(indexPos + sign, 0, int(lane.size()) - 1);
        mcc->StopCar = false;
        mcc->sign = sign;
        mcc->TargetSpeed = float(Rng().Range(15, 44));
        mcc->timer = 0;
    }
    if (auto* front = triggerScriptTrafficCar.get()) {
        // A car recycled while held behind an obstacle would otherwise carry its stop order to the
        // new place.
        if (front->mcc) front->mcc->StopCar = false;
        front->Clear();
    }
    if (rb) rb->SetVelocity({0, 0, 0});
    if (V::isFreeDriveMode) {
        if (trafficCarDataBody) trafficCarDataBody->ChangeColor();
    } else {
        PlayerDatas::RemoveOldBodyAndSet(gameObject(), Rng().Range(1, 9), false);
    }
    // Read after the body has been replaced or recoloured, so that the ignored pairs are set up
    // for the collider the car refers to now.
    engine::Collider* mine = carDatas ? carDatas->collider.get() : nullptr;
    if (mine)
        for (auto& online : V::carsOnlineNow) {
            auto* theirs = online ? online->GetComponent<CarDatas>() : nullptr;
            if (theirs && theirs->collider) engine::Physics::IgnoreCollision(*mine, *theirs->collider);
        }
    if (rb) rb->SetAngularVelocity({0, 0, 0});
}

// Stays on the current route and always faces the next higher index, unlike OnEndReached2, which
// follows sign. Calling it with 2 puts the car at point 2, heading for point 3.
void TrafficCarTriger::OnEndReached(int indexPos) {
    if (!mcc || mcc->targets.size() < 2) return;
    const auto& route = mcc->targets;
    const engine::Vec3 lift{0, 1.3f, 0};
    transform().SetPosition(RoadPoint(route, indexPos, indexPos + 1) + lift);
    transform().LookAt(RoadPoint(route, indexPos + 1, indexPos + 2) + lift);
    mcc->current_tar_index = std::clamp(indexPos + 1, 0, int(route.size()) - 1);
    mcc->StopCar = false;
    if (auto* front = triggerScriptTrafficCar.get()) {
        if (front->mcc) front->mcc->StopCar = false;
        front->Clear();
    }
    if (dr) dr->gear = 2;
    // An object without a scene gets -1, which matches none of the scene exceptions below.
    const int scene = gameObject().scene() ? gameObject().scene()->buildIndex() : -1;
    int body = Rng().Range(1, 9);
    // In this scene draws 1 and 2 both become 5, so bodies 1 and 2 do not appear and 5 turns up
    // more often.
    if (scene == 3 && (body == 1 || body == 2)) body = 5;
    // In three scenes the car keeps its speed through the jump; its spin is cleared in every scene
    // at the end.
    if (rb && scene != 6 && scene != 7 && scene != 14) rb->SetVelocity({0, 0, 0});
    if (!V::isFreeDriveMode) PlayerDatas::RemoveOldBodyAndSet(gameObject(), body, false);
    if (rb) rb->SetAngularVelocity({0, 0, 0});
}

namespace {

// One row of the junction table: the junction, which cars it concerns, and its ways
// on by draw ({-1, -1} stays on the route).
struct JunctionRow {
    const char* name;
    bool (*applies)(int w, int p);
    std::vector<TrafficCarTriger::Way> ways;
};

// Row order matters: the second "cross4" row accepts all of route 0 and is meant for points up to
// 280 only because the row above takes the rest. Draws index the ways directly, so reordering them
// changes what a given draw means. For "cross2" on route 0 at point 270, the second row matches
// and draw 0 leads to route 1, point 119; at point 100 no row matches.
const std::vector<JunctionRow>& JunctionTable() {
    using W = TrafficCarTriger::Way;
    constexpr W stay{-1, -1};
    static const std::vector<JunctionRow> rows = {
        {"cross1", [](int w, int p) { return (w == 0 && p <= 10) || (w == 1 && p >= 131 && p <= 139); },
         {W{0, 151}, W{2, 1}, stay}},
        {"cross1", [](int w, int) { return w == 2; }, {W{0, 7}, W{1, 136}, W{2, 1}}},
        {"cross2", [](int w, int p) { return w == 0 && p <= 21; }, {W{1, 24}, W{0, 271}, stay}},
        {"cross2", [](int w, int p) { return w == 0 && p >= 263; }, {W{1, 119}, W{0, 16}, stay}},
        {"cross2", [](int w, int) { return w == 1; }, {W{1, 121}, W{0, 14}, stay}},
        {"cross3", [](int w, int p) { return w == 0 && p <= 24; }, {W{0, 225}, stay}},
        {"cross3", [](int w, int) { return w == 1; }, {W{0, 35}, stay}},
        {"cross4", [](int w, int p) { return w == 0 && p > 280; }, {W{0, 183}, W{0, 79}}},
        {"cross4", [](int w, int) { return w == 0; }, {W{1, 1}, stay}},
        {"cross5", [](int w, int) { return w == 0; }, {W{0, 87}, stay}},
        {"cross5", [](int w, int) { return w == 2; }, {W{0, 170}, stay}},
        {"cross6", [](int w, int) { return w == 0 || w == 1; }, {W{3, 1}, stay}},
        {"cross6", [](int w, int) { return w == 4; }, {W{1, 70}, W{0, 253}}},
    };
    return rows;
}

const JunctionRow* FindJunction(const std::string& name, int w, int p) {
    // The first row of the junction whose condition holds, as the table reads top down.
    for (const JunctionRow& row : JunctionTable())
        if (name == row.name && row.applies(w, p)) return &row;
    return nullptr;
}

} // namespace

int TrafficCarTriger::JunctionDraws(const std::string& name, int w, int p) {
    const JunctionRow* row = FindJunction(name, w, p);
    return row ? int(row->ways.size()) : 0;
}

TrafficCarTriger::Way TrafficCarTriger::JunctionWay(const std::string& name, int w, int p, int r) {
    const JunctionRow* row = FindJunction(name, w, p);
    // An unknown junction and a draw out of range both come back as staying, so callers need only
    // one test.
    if (!row || r < 0 || r >= int(row->ways.size())) return {-1, -1};
    return row->ways[size_t(r)];
}

void TrafficCarTriger::OnTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& o = other.gameObject();
    if (V::isFreeDriveMode) {
        // In free drive nothing but toll gates reacts; the level triggers further down are not
        // reached.
        if (o.name() == "Tall")
            if (auto* gate = o.GetComponent<TollTriger>()) gate->Open(gameObject());
        return;
    }
    if (o.CompareTag("TrafficRestrict")) {
        OnEndReached(2);
    } else if (o.CompareTag("cross") && !JustENtered) {
        // Blocks further junction triggers for 2 s, so overlapping ones cannot draw a second turn.
        // It is set even when the car then stays on its route.
        JustENtered = true;
        Invoke("ResetJustEntered", 2.f, [this] { ResetJustEntered(); });
        if (!mcc) return;
        if (dr && dr->velo > 20) mcc->WillTurn = true;
        // The tag only admits the trigger; its object name selects the table rows.
        const int draws = JunctionDraws(o.name(), mcc->CurrentWay, mcc->current_tar_index);
        if (draws == 0) return;
        const Way way = JunctionWay(o.name(), mcc->CurrentWay, mcc->current_tar_index, Rng().Range(0, draws - 1));
        if (way.route >= 0) ChangeTarget(way.route, way.point);
    } else if (o.name() == "toBridge1") {
        ChangeTarget(0, 1);
    } else if (o.name() == "toBridge2") {
        ChangeTarget(4, 1);
    }
}

// Leaves current_tar_index alone, so the caller must set one that fits the new lane.
void TrafficCarTriger::ChangeRow(int row) {
    if (!mcc || row < 0 || row >= int(V::rowTrafficArrays.size())) return;
    mcc->row = row;
    mcc->CurrentWay = row;
    mcc->targets = V::rowTrafficArrays[size_t(row)];
}

void TrafficCarTriger::ChangeTarget(int target, int CurrentCarIndex) {
    // Route and point are both checked before anything is written, so a bad pair leaves the car on
    // its old route.
    if (!mcc || !targetControll || target < 0 || target >= int(targetControll->targets1V3.size())) return;
    const auto& route = targetControll->targets1V3[size_t(target)];
    if (CurrentCarIndex < 0 || CurrentCarIndex >= int(route.size())) return;
    mcc->targets = route;
    mcc->CurrentWay = target;
    mcc->current_tar_index = CurrentCarIndex;
}

void TrafficCarTriger::DisabelCar() {
    gameObject().SetActive(false);
    enabledCar = false;
}

void TrafficCarTriger::EnableCar() {
    gameObject().SetActive(true);
    enabledCar = true;
}

void TrafficCarTriger::ResetJustEntered() {
    JustENtered = false;
    if (mcc) mcc->WillTurn = false;
}

void TrafficCarTriger::PlayHorn() {
    // While HornPlayed is set, the shared horn is not even asked for. If it refuses, the flag
    // stays clear and the next collision may try again.
    if (HornPlayed || !FreeDriveTraffic::PlaySharedHorn(transform())) return;
    HornPlayed = true;
    Invoke("ResetHornPlayed", 10.f, [this] { ResetHornPlayed(); });
}

void TrafficCarTriger::ResetHornPlayed() {
    // Drops a pending timer too, so an early reset is not followed by a late one cutting into the
    // next pause.
    CancelInvoke("ResetHornPlayed");
    HornPlayed = false;
}

void TrafficCarTriger::SlowDown() {
    if (mcc) mcc->TargetSpeed = 5;
}

void TrafficCarTriger::Accelerate() {
    if (mcc) mcc->TargetSpeed = float(Rng().Range(20, 39));
}

void TrafficCarTriger::OnCollisionEnter(const engine::Collision& c) {
    // A hit on a child collider is traced to the object that owns the body, since that is where
    // the tag and name are tested.
    const engine::SceneObject* other = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
    if (!other) return;
    if (other->CompareTag("Car") && !other->CompareTag("ped")) PlayHorn();
    if (V::isFreeDriveMode && other->name() == "Toll parent") ResetCar();
}
