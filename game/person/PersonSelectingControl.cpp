/*
 * Plays cross-faded clips on the person's animator; the idle, cheer and clap calls all end in
 * SetAnimClip, which does nothing without an Animator.
 */
#include "game/person/PersonSelectingControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/math/Random.h"

ENGINE_REGISTER_COMPONENT(PersonSelectingControl);

void PersonSelectingControl::SetAnimClip(const std::string& animName) {
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    animator->CrossFade(animName, 0.1f, 0, engine::Engine::Current().random().Range(0.f, 1.f));
}

void PersonSelectingControl::setIdle1() { SetAnimClip("idle1"); }
void PersonSelectingControl::setIdle2() { SetAnimClip("idle2"); }

void PersonSelectingControl::SetCheer() {
    SetAnimClip(engine::Engine::Current().random().Range(0, 1) == 0 ? "cheer" : "claphands");
}

void PersonSelectingControl::SetIdle(float aftter) {
    // Either idle may be waiting from an earlier random pick, so both names are cancelled; they
    // must match the Invoke names below, or an old idle would still fire.
    CancelInvoke("setIdle1");
    CancelInvoke("setIdle2");
    if (engine::Engine::Current().random().Range(0, 1) == 0)
        Invoke("setIdle1", aftter, [this] { setIdle1(); });
    else
        Invoke("setIdle2", aftter, [this] { setIdle2(); });
}
