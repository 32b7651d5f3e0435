/*
 * Turns trigger entries and exits into a stop flag on the car's driver, mcc. An entry is filtered,
 * recorded in inside_, answered with a lane change attempt and then with StopCar. Release clears
 * the flag, called from an exit or from the pruning in Update. count mirrors the size of inside_
 * and is rewritten after it changes. A lane change replaces row, targets and target index in mcc
 * together.
 */
#include "game/world/TriggerScriptTrafficCar.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"

ENGINE_REGISTER_COMPONENT(TriggerScriptTrafficCar);

namespace {

// A collider on a child part counts as the object that holds its rigidbody, so the car recognises
// its own parts.
const engine::SceneObject* CarObject(const engine::Collider& c) {
    const engine::Rigidbody* rb = c.attachedRigidbody();
    return rb ? &rb->gameObject() : &c.gameObject();
}

bool RelevantTag(const engine::SceneObject& o) {
    for (const char* tag : {"TrafficCar", "Car", "ped", "Trailer", "DriverPerson"})
        if (o.CompareTag(tag)) return true;
    return false;
}

} // namespace

void TriggerScriptTrafficCar::Fields(engine::FieldVisitor& f) {
    f("mcc", mcc);
    f("count", count);
    f("noOverTake", noOverTake);
    f("trafficCarTrigger", trafficCarTrigger);
    f("dr", dr);
}

void TriggerScriptTrafficCar::Start() {
    if (!mcc) return;
    if (!trafficCarTrigger) trafficCarTrigger = mcc->gameObject().GetComponent<TrafficCarTriger>();
    if (!dr) dr = mcc->gameObject().GetComponent<Drivetrain>();
}

bool TriggerScriptTrafficCar::Relevant(const engine::Collider& c) {
    // Another car's front trigger box is not something in the way.
    if (c.isTrigger()) return false;
    return RelevantTag(c.gameObject()) || RelevantTag(*CarObject(c));
}

bool TriggerScriptTrafficCar::OwnCar(const engine::Collider& c) const {
    return mcc && CarObject(c) == &mcc->gameObject();
}

void TriggerScriptTrafficCar::OnTriggerEnter(engine::Collider& other) {
    if (!mcc || OwnCar(other)) return;
    // While this car is the one in V::CarToFollow, entries neither stop it nor get recorded.
    if (V::CarToFollow && V::CarToFollow.get() == &mcc->gameObject()) return;
    if (!Relevant(other)) return;
    Prune();
    inside_.emplace_back(&other);
    count = int(inside_.size());
    if (count >= 1) {
        ChangeRow();
        mcc->StopCar = true;
        const bool car = other.gameObject().CompareTag("Car") || CarObject(other)->CompareTag("Car");
        if (car && V::car && trafficCarTrigger) {
            const Drivetrain* player = V::car->GetComponent<Drivetrain>();
            const float mine = dr ? dr->velo : 0.f;
            // The horn needs a speed above the player's less 10: with the player at 50, a car at
            // 41 honks and one at 40 does not. Without a Drivetrain of its own the car counts as
            // standing.
            if (!player || mine > player->velo - 10) trafficCarTrigger->PlayHorn();
        }
    }
}

void TriggerScriptTrafficCar::OnTriggerExit(engine::Collider& other) {
    if (!mcc || OwnCar(other) || !Relevant(other)) return;
    auto it = std::find_if(inside_.begin(), inside_.end(), [&](auto& r) { return r.get() == &other; });
    if (it != inside_.end()) inside_.erase(it);
    Prune();
    const int was = count;
    count = int(inside_.size());
    // With two live colliders inside, the first exit gives was 2 and count 1 and the car still
    // stands; the second gives count 0 and releases it.
    if (was <= 1 || count == 0) Release();
}

void TriggerScriptTrafficCar::Update() {
    // Release runs only in the frame where pruning emptied the list; an already empty list must
    // not clear StopCar every frame.
    if (Prune() && inside_.empty()) Release();
}

bool TriggerScriptTrafficCar::DropGone(std::vector<engine::Ref<engine::Collider>>& inside) {
    const size_t before = inside.size();
    std::erase_if(inside, [](const engine::Ref<engine::Collider>& r) {
        const engine::Collider* c = r.get();
        return !c || !c->enabled() || !c->gameObject().activeInHierarchy();
    });
    return inside.size() != before;
}

bool TriggerScriptTrafficCar::Prune() {
    if (!DropGone(inside_)) return false;
    count = int(inside_.size());
    return true;
}

void TriggerScriptTrafficCar::Release() {
    if (mcc) mcc->StopCar = false;
    count = 0;
    inside_.clear();
}

// Unlike Release, this leaves StopCar as it is.
void TriggerScriptTrafficCar::Clear() {
    inside_.clear();
    count = 0;
}

void TriggerScriptTrafficCar::ChangeRow() {
    if (noOverTake || !mcc) return;
    const int row = mcc->row;
    if (row < 2 || row > 5) return;
    int index = mcc->current_tar_index;
    // From rows 2 and 5 the index is first mapped to the main rows, and both calls below use the
    // mapped value.
    if (row == 2 || row == 5) index = PlayerDatas::getEqualTargetIndexToMainRows(index, 2);
    if (PlayerDatas::GetRowNumber(index) > 3) ChangeRow(PlayerDatas::getNextRowIndex(index, row));
}

void TriggerScriptTrafficCar::ChangeRow(int NextRow) {
    if (!mcc || NextRow < 0 || NextRow >= int(V::rowTrafficArrays.size())) return;
    const int current = mcc->current_tar_index;
    int next = current;
    if (NextRow == 3 || NextRow == 4) next = PlayerDatas::getEqualTargetIndexToMainRows(current, 2);
    else if (NextRow == 2 || NextRow == 5) next = PlayerDatas::getEqualTargetIndex(current, NextRow);
    const auto& lane = V::rowTrafficArrays[size_t(NextRow)];
    // Where the side row has no point beside this one (the mapping gives 0) the car keeps its lane.
    if (next <= 0 || next >= int(lane.size())) return;
    // No change within the last 25 targets: of 100, index 74 may still change and 75 may not. The
    // cast to int makes the limit negative for a shorter path, which refuses as well, where an
    // unsigned size would wrap around.
    if (current >= int(mcc->targets.size()) - 25) return;
    mcc->row = NextRow;
    mcc->targets = lane;
    mcc->current_tar_index = next;
}
