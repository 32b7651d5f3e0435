/*
 * Colours a bay's lamp from two sources: a ray test, run once in Start and on request, and the
 * trigger events that follow solid colliders in and out. The lamp's material colour is the only
 * record of the bay's state, which Red reads back. Each sensor also lists its object in
 * V::FreeSpaceSensors.
 */
#include "game/world/ParkingFreeSpaceSensor.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(ParkingFreeSpaceSensor);

namespace {

const engine::Color kFree{0, 1, 0, 1};
const engine::Color kTaken{1, 0, 0, 1};

} // namespace

void ParkingFreeSpaceSensor::Fields(engine::FieldVisitor& f) { f("m", m); }

void ParkingFreeSpaceSensor::Start() {
    // Its own material, so that one bay's lamp does not colour the others.
    if (auto* r = GetComponent<engine::Renderer>()) {
        auto shared = r->sharedMaterial();
        m = std::make_shared<engine::Material>(shared ? shared->shader() : nullptr, "bay lamp");
        r->SetMaterial(m);
    }
    // Entries whose object is gone are dropped before this one joins.
    std::erase_if(V::FreeSpaceSensors, [](const V::Obj& o) { return !o; });
    V::FreeSpaceSensors.emplace_back(&gameObject());
    CheckForSensor();
}

void ParkingFreeSpaceSensor::CheckForSensor() {
    // Green is the default and a near hit overrides it. The ray reaches 5 m, but a hit at 3 m
    // leaves the bay free; one at 1.5 m takes it.
    SetColor(false);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform().position(), transform().right(), hit, kRayLength,
                                 engine::Physics::AllLayers, engine::QueryTriggers::Ignore) &&
        hit.distance < kTakenWithin)
        SetColor(true);
}

void ParkingFreeSpaceSensor::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger()) return;
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) { return !c; });
    inside_.emplace_back(&other);
    SetColor(true);
}

void ParkingFreeSpaceSensor::OnTriggerExit(engine::Collider& other) {
    if (other.isTrigger()) return;
    // With two colliders of one car inside, the first exit leaves one entry and the lamp red; the
    // second empties the list and turns it green.
    std::erase_if(inside_, [&](const engine::Ref<engine::Collider>& c) { return !c || c.get() == &other; });
    if (inside_.empty()) SetColor(false);
}

void ParkingFreeSpaceSensor::SetColor(bool taken) {
    if (m) m->SetColor(taken ? kTaken : kFree);
}

// An exact comparison is enough because SetColor writes only these two constants. With no material
// yet the answer is false.
bool ParkingFreeSpaceSensor::Red() const { return m && m->color() == kTaken; }
