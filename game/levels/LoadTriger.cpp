/*
 * Turns the first unwanted contact of a cargo piece into a single delayed level failure, sharing
 * its state with the other pieces through flags in V, and aims the camera at the contact point.
 */
#include "game/levels/LoadTriger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LoadControl.h"

ENGINE_REGISTER_COMPONENT(LoadTriger);

void LoadTriger::OnCollisionEnter(const engine::Collision& c) {
    // Once one piece has scheduled the failure, contacts of the other pieces end here and cannot
    // push the 0.5 s back.
    if (V::loadColidedInvoked || V::isCarDamaged) return;
    // A lost load only counts while the level is being played.
    if (!V::LevelStarted || !V::loadControl) return;
    // A contact without an object gets -1, which is none of the exempt layers, so it counts as a
    // lost load.
    const int layer = c.gameObject ? c.gameObject->layer() : -1;
    if (layer == 15 || layer == 22 || layer == 31) return;
    auto* loads = V::loadControl.get();
    loads->CancelInvoke("onLevelFail");
    loads->Invoke("onLevelFail", 0.5f, [loads] { loads->onLevelFail(); });
    V::loadColidedInvoked = true;
    V::lastDropedLoad = &transform();
    if (V::levelScript && !c.contacts.empty()) {
        const engine::Vec3 p = c.contacts.front().point;
        V::levelScript->SetSmoothCamMove(p, p + engine::Vec3(0, 3, 0));
    }
}
