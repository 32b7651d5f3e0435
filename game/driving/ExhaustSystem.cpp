/*
 * Turns one animator bool on and off to shake an exhaust model, with each Play scheduling the Stop
 * that ends it.
 */
#include "game/driving/ExhaustSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/SoundController.h"

ENGINE_REGISTER_COMPONENT(ExhaustSystem);

namespace {
constexpr const char* kVibration = "vibrationOn";
constexpr float kShakeTime = 2.f;
} // namespace

void ExhaustSystem::Fields(engine::FieldVisitor& f) { f("animator", animator); }

void ExhaustSystem::Start() {
    animator = GetComponent<engine::Animator>();
    // The controller is looked for on the root object of the hierarchy; when it is absent, no
    // registration takes place.
    if (engine::Transform* root = transform().root())
        if (auto* sound = root->gameObject().GetComponent<SoundController>()) sound->exhaustSystem = this;
}

void ExhaustSystem::Play() {
    // Covers a Play that comes before Start has filled the reference.
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator) animator->SetBool(kVibration, true);
    Invoke("Stop", kShakeTime, [this] { Stop(); });
}

void ExhaustSystem::Stop() {
    if (animator) animator->SetBool(kVibration, false);
}
