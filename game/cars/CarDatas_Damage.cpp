// Engine damage of a car: smoking exhausts, the broken-engine sound, less power in
// free drive and a broken window, and the repair that undoes it all. The player's
// own car is never damaged: every request on it repairs.
#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDamage.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/SoundController.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

// Build index of the scene in which DamageCar returns at once, so neither damage nor repair has an
// effect there.
constexpr int kNoDamageScene = 12;
constexpr float kDamagedPower = 0.4f;
constexpr float kSmokeStartMax = 0.5f;  // s

} // namespace

// One call serves both directions: the damage branch returns early, and everything after it is the
// repair. The repair also runs on a car that was not damaged, so its steps must be harmless when
// repeated.
void CarDatas::DamageCar(bool isDamaged) {
    if (engine::Engine::Current().scenes().activeSceneBuildIndex() == kNoDamageScene) return;
    // Changed before the flag is stored, so that Damaged, the engine sound and the branch below
    // agree.
    if (isPlayerCar()) isDamaged = false;
    Damaged = isDamaged;
    if (sc) sc->SetEngineBrokeSound(isDamaged);
    if (isDamaged) {
        // Smoke is made only while the list is empty, so repeated damage does not stack it.
        // Without a particle template the list stays empty and a later call can try again.
        if (exhaust1.empty() && V::damagedExhaustParticle) {
            exhaust1.assign(4, Obj{});
            size_t slot = 0;
            for (const auto& exhaust : exhausts) {
                // An empty exhaust uses up no slot: with exhausts 0 and 2 set, their smoke goes
                // into slots 0 and 1.
                if (!exhaust || slot >= exhaust1.size()) continue;
                engine::SceneObject* smoke = engine::Instantiate(*V::damagedExhaustParticle);
                smoke->transform().SetPosition(exhaust->position());
                smoke->transform().SetParent(exhaust.get(), true);
                smoke->transform().SetLocalScale({1, 1, 1});
                // A mirrored exhaust takes its own turn; the others blow backwards.
                if (exhaust->localScale().y == -1) smoke->transform().SetLocalEulerAngles(exhaust->localEulerAngles());
                else smoke->transform().LookAt(exhaust->position() - exhaust->forward() * 2.f);
                const float delay = engine::Engine::Current().random().Range(0.f, kSmokeStartMax);
                // The handle is tested again when the timer fires, because a repair can destroy
                // the smoke during the delay.
                engine::Ref<engine::SceneObject> started = smoke;
                // The slot number gives each exhaust a timer name of its own.
                Invoke("DamageSmoke" + std::to_string(slot), delay, [started] {
                    if (started)
                        if (auto* particles = started->GetComponent<engine::ParticleSystem>()) particles->Play();
                });
                exhaust1[slot++] = smoke;
            }
        }
        if (V::isFreeDriveMode && drivetrain) drivetrain->powerMultiplier = kDamagedPower;
        if (WindowMat) WindowMat->SetMainTexture(V::windowBrokenTextue);
        return;
    }
    for (const Obj& smoke : exhaust1)
        if (smoke) engine::Destroy(smoke.get());
    // Emptying the list lets the next damage create smoke again.
    exhaust1.clear();
    // The normal multiplier is one plus the car's addition, so an addMultiplier of 0.2 gives 1.2.
    if (drivetrain) drivetrain->powerMultiplier = drivetrain->addMultiplier + 1;
    // CreateWindowMat gives the intact window no texture, so null brings that look back.
    if (WindowMat) WindowMat->SetMainTexture(nullptr);
    if (isPlayerCar() && V::isMultiFree && V::multiPlayer)
        V::multiPlayer->sendValueStr(MessageCode::CarDamaged, MultiPlayerPosControl::ViewIdOf(gameObject()), "0");
    // Has to follow the reset above, which would otherwise cancel the drift power. The rule
    // matches SetDriftMode: a maxPower of exactly 500 still gets 2, anything higher 1.5.
    if (isPlayerCar() && driftModeOn && drivetrain) drivetrain->powerMultiplier = drivetrain->maxPower > 500 ? 1.5f : 2.f;
    if (auto* triggers = GetComponent<CarTriggers>()) triggers->DamageCount = 0;
    if (auto* damage = GetComponent<CarDamage>()) PlayerDatas::DisableEnalbeAll(true, damage->HideWhenDamage);
}
