/*
 * Turns contacts with one zone into a lit flag and a picture colour, both looked up by zone number
 * in lists shared through V. Start enters the zone in the shared list and sets a repeating check;
 * the trigger callbacks then keep inside_ and countTriggers in step and switch the zone. The
 * repeating check adds the light passed on from nearer zones, or switches an empty zone off. The
 * parking sensor controller reads the flags and empties the contacts through ClearInside.
 */
#include "game/driving/ParkTronicTrigger.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Texture.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(ParkTronicTrigger);

namespace {

constexpr int kMainMenuScene = 1;
constexpr float kStartDelay = 1.f;
const engine::Color kWhite{1, 1, 1, 1};

bool InMainMenu() { return engine::Engine::Current().scenes().activeScene().buildIndex() == kMainMenuScene; }

ui::Texture* PictureOf(int zone) {
    if (zone < 0 || zone >= static_cast<int>(V::ParkTronicItems.size())) return nullptr;
    return V::ParkTronicItems[zone].get();
}

// The lower bound matters here: a missing neighbour is stored as -1 and must read as unlit.
bool Lit(int zone) {
    return zone >= 0 && zone < static_cast<int>(V::partTronicValues.size()) && V::partTronicValues[zone];
}

void SetFlag(int zone, bool on) {
    // A zone may report before the controller has sized the list; growing it keeps the flags
    // already set and adds unlit ones.
    if (V::partTronicValues.size() < ParkTronicTrigger::kZones) V::partTronicValues.resize(ParkTronicTrigger::kZones, false);
    if (zone >= 0 && zone < ParkTronicTrigger::kZones) V::partTronicValues[zone] = on;
}

} // namespace

engine::Color ParkTronicTrigger::ZoneColor(int zone) {
    if (zone < 0 || zone >= kZones) return kWhite;
    switch (zone % 3) {
    case 0: return {1, 0, 0, 1};       // close
    case 1: return {1, 0.92f, 0.016f, 1};  // middle
    default: return {0, 1, 0, 1};      // far
    }
}

std::pair<int, int> ParkTronicTrigger::Neighbours(int zone) {
    if (zone < 0 || zone >= kZones) return {-1, -1};
    // Rounds down to the sensor's first zone: 14 gives 12, so its neighbours are 12 and 13; zone
    // 13 has only 12, and zone 12 has none.
    const int close = zone - zone % 3;
    switch (zone % 3) {
    case 1: return {close, -1};
    case 2: return {close, close + 1};
    default: return {-1, -1};
    }
}

void ParkTronicTrigger::Fields(engine::FieldVisitor& f) {
    f("index", index);
    f("countTriggers", countTriggers);
    f("indexColor", indexColor);
    f("i1", i1);
    f("i2", i2);
    f("EnableAfter", EnableAfter);
}

void ParkTronicTrigger::Start() {
    if (InMainMenu()) {
        gameObject().SetActive(false);
    } else {
        V::parkTronicTrigger.push_back(this);
        if (ui::Texture* picture = PictureOf(index)) {
            picture->color = kWhite;
            // The division is between integers, so zones 0 to 9 check every 0.9 s and zones 10 to
            // 17 every 1.9 s.
            const float rate = static_cast<float>(index / 10) + 0.9f;
            InvokeRepeating("CheckNeighbours", kStartDelay, rate, [this] { CheckNeighbours(); });
        }
        indexColor = ZoneColor(index);
        const auto [near1, near2] = Neighbours(index);
        i1 = near1;
        i2 = near2;
    }
    Invoke("EnableThis", kStartDelay, [this] { EnableAfter = true; });
}

void ParkTronicTrigger::Update() {
    // Acts only on a frame that dropped a collider. Testing the count alone would switch off,
    // frame after frame, a zone that its neighbour keeps lit.
    if (DropDestroyed() && countTriggers <= 0) turnOffOwn();
}

void ParkTronicTrigger::OnDestroy() {
    auto& list = V::parkTronicTrigger;
    // Entries whose zone is already gone are removed in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<ParkTronicTrigger>& t) { return !t || t.get() == this; }),
               list.end());
    if (!InMainMenu()) turnOffOwn();
}

bool ParkTronicTrigger::Ignores(const engine::Collider& other) const {
    if (InMainMenu() || !EnableAfter || other.isTrigger() || V::ParkTronicItems.empty()) return true;
    // The zones sit against the car's own bumpers: its own body is no obstacle. A zone
    // group carries a kinematic body of its own, so that switching the sensor on or off
    // leaves the car's body as it is; the car's body is the one above it.
    const engine::Rigidbody* group = GetComponentInParent<engine::Rigidbody>();
    const engine::Transform* above = group ? group->transform().parent() : nullptr;
    const engine::Rigidbody* car = above ? above->gameObject().GetComponentInParent<engine::Rigidbody>() : nullptr;
    const engine::Rigidbody* body = other.attachedRigidbody();
    // The null test comes first because group and car may be null too: without it, a collider with
    // no body would match them and be ignored. As it stands, such a collider counts as an
    // obstacle.
    return body && (body == group || body == car);
}

void ParkTronicTrigger::OnTriggerEnter(engine::Collider& other) {
    if (Ignores(other)) return;
    DropDestroyed();
    inside_.emplace_back(&other);
    countTriggers = static_cast<int>(inside_.size());
    turnOnOwn();
}

void ParkTronicTrigger::OnTriggerExit(engine::Collider& other) {
    if (Ignores(other)) return;
    // A collider that entered while contacts were still ignored has no entry, so finding nothing
    // is normal. The count is taken from the list, not decremented, and cannot fall below zero.
    auto it = std::find_if(inside_.begin(), inside_.end(),
                           [&](const engine::Ref<engine::Collider>& c) { return c.get() == &other; });
    if (it != inside_.end()) inside_.erase(it);
    DropDestroyed();
    countTriggers = static_cast<int>(inside_.size());
    if (countTriggers <= 0) {
        // This also darkens a zone whose nearer neighbour is still lit; the next CheckNeighbours
        // lights it again.
        turnOffOwn();
        countTriggers = 0;
    }
}

bool ParkTronicTrigger::DropDestroyed() {
    const auto before = inside_.size();
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const engine::Ref<engine::Collider>& c) { return !c; }),
                  inside_.end());
    if (inside_.size() == before) return false;
    countTriggers = static_cast<int>(inside_.size());
    return true;
}

void ParkTronicTrigger::CheckNeighbours() {
    // Close zones have no nearer neighbour, so contacts alone switch them.
    if (i1 == -1 && i2 == -1) return;
    DropDestroyed();
    // With dark neighbours and a collider still inside, neither branch runs and the zone stays as
    // it is.
    if (Lit(i1) || (i2 != -1 && Lit(i2))) turnOnOwn();
    else if (countTriggers <= 0) turnOffOwn();
}

void ParkTronicTrigger::turnOnOwn() {
    if (ui::Texture* picture = PictureOf(index)) picture->color = indexColor;
    SetFlag(index, true);
}

void ParkTronicTrigger::turnOffOwn() {
    if (ui::Texture* picture = PictureOf(index)) picture->color = kWhite;
    SetFlag(index, false);
}

void ParkTronicTrigger::ClearInside() {
    inside_.clear();
    countTriggers = 0;
}
