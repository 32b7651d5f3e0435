/*
 * Halts the player's car at the start trigger and settles the race at the finish trigger. One
 * class serves both lines, told apart by object name, while the race state lives in V, where
 * MouseCarController reports the rival's finish.
 */
#include "game/levels/RaceLine.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(RaceLine);

namespace {

// The collider may sit on a child of the car, so the object holding the rigidbody is the one
// compared with V::FirstCarLevel.
engine::SceneObject* BodyObject(engine::Collider& c) {
    if (auto* body = c.gameObject().GetComponentInParent<engine::Rigidbody>()) return &body->gameObject();
    return &c.gameObject();
}

} // namespace

void RaceLine::OnTriggerEnter(engine::Collider& other) {
    if (!V::levelScript || !V::levelScript->RacingLevel || !V::FirstCarLevel) return;
    if (BodyObject(other) != V::FirstCarLevel.get()) return;
    if (gameObject().name() == "stop" && !V::RaceStarted && !V::isReadyCar1) {
        V::isReadyCar1 = true;
        if (auto* body = V::FirstCarLevel->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({0, 0, 0});
            // Height stays free, so the car can still settle on its wheels while held in place.
            body->SetConstraints(engine::RigidbodyConstraints::FreezePositionX |
                                 engine::RigidbodyConstraints::FreezePositionZ);
        }
    } else if (gameObject().name() == "Finish" && V::RaceStarted) {
        PlayerFinished();
    }
}

void RaceLine::PlayerFinished() {
    // Captured at the crossing, so a rival that finishes during the 0.5 s delay still loses.
    const bool rivalFirst = V::car2Finished;
    Invoke("decide", 0.5f, [rivalFirst] {
        if (!V::levelScript) return;
        if (rivalFirst) {
            V::failString = "#2\nTune or Change car";
            V::levelScript->OpenFailMenu();
        } else {
            V::levelScript->OpenLevelDoneMenu();
        }
    });
}
