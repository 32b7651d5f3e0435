/*
 * Works a toll gate as a switch with two states, kept in OpenNow. Open plays the opening clip,
 * changes the lamps and schedules Close, which puts everything back. Start builds the booth beside
 * the trigger and looks for the gate's animator. The payment goes through V::tallPerson, not
 * through the tallPerson field filled in Start.
 */
#include "game/world/TollTriger.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/world/TallPerson.h"

ENGINE_REGISTER_COMPONENT(TollTriger);

void TollTriger::Fields(engine::FieldVisitor& f) {
    f("GateAnimation", GateAnimation);
    f("OpenClip", OpenClip);
    f("closeClip", closeClip);
    f("RedLight", RedLight);
    f("GreenLight", GreenLight);
    f("OpenNow", OpenNow);
}

void TollTriger::Start() {
    OpenNow = false;
    engine::Transform* parent = transform().parent();
    engine::SceneObject* booth = engine::CreateObject("TollP");
    booth->transform().SetParent(parent, false);
    booth->transform().SetLocalPosition({0, 1.8f, 0});
    booth->transform().SetEulerAngles({0, 0, 0});
    booth->transform().SetLocalScale({1, 2, 3});
    booth->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    tallPerson = booth->AddComponent<TallPerson>();
    // With no parent or no "Gate" under it, the animator already set in the field stays in use.
    if (parent)
        if (engine::Transform* gate = parent->Find("Gate")) GateAnimation = gate->gameObject().GetComponent<engine::Animator>();
}

void TollTriger::Lamps(bool open) {
    if (RedLight) RedLight->gameObject().SetActive(!open);
    if (GreenLight) GreenLight->gameObject().SetActive(open);
}

void TollTriger::Open(engine::SceneObject& car) {
    // Returning before the Invoke means a later car does not extend the time: one that arrives 4 s
    // after the opening sees the gate close 1 s later.
    if (OpenNow) return;
    if (GateAnimation) GateAnimation->Play(OpenClip);
    OpenNow = true;
    Invoke("Close", kOpenFor, [this] { Close(); });
    Lamps(true);
    // The distance runs from the car to the person, not to the booth, and exactly 50 m is already
    // too far.
    if (V::tallPerson && V::driverPerson &&
        glm::length(car.transform().position() - V::driverPerson->transform().position()) < kWorkerReach)
        V::tallPerson->OnCarPass(car);
}

void TollTriger::Close() {
    // Makes a call on a closed gate harmless: the closing clip is not played again.
    if (!OpenNow) return;
    if (GateAnimation) GateAnimation->Play(closeClip);
    OpenNow = false;
    Lamps(false);
}
