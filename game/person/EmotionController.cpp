/*
 * Turns drags of the knob into an emotion number and writes it to the walking input of the
 * player's person. onTouched begins a drag, Update keeps Selected at the sector under the knob,
 * and onRelease hands Selected over and starts the timer that ends in ResetState. The person is
 * looked up through V at each use, so the timer acts on whoever is the player's person when it
 * fires.
 */
#include "game/person/EmotionController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "game/core/V.h"
#include "game/person/NewMoveController.h"

ENGINE_REGISTER_COMPONENT(EmotionController);
UI_REGISTER_METHOD(EmotionController, onTouched);
UI_REGISTER_METHOD(EmotionController, onRelease);

namespace {

// Both ends are set before the reset, so a fade cut short by a new one starts at the new `from`.
void Run(const engine::Ref<ui::TweenAlpha>& t, float from, float to) {
    if (!t) return;
    t->from = from;
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
}

NewMoveController* PlayersController() {
    return V::driverPerson ? V::driverPerson->GetComponent<NewMoveController>() : nullptr;
}

} // namespace

void EmotionController::Fields(engine::FieldVisitor& f) {
    f("EmotionTween", EmotionTween);
    f("mainJoyStickAlpha", mainJoyStickAlpha);
    f("ParentEmotionTransform", ParentEmotionTransform);
    f("mainTweenScale", mainTweenScale);
}

void EmotionController::Start() {
    MakeFullTransparent();
    MakeMainTween(1, 0.4f);
    if (mainTweenScale) mainTweenScale->PlayReverse();
    // Published in V before it is hidden, so other code can still reach the inactive control.
    V::EmotionTransform = ParentEmotionTransform;
    if (ParentEmotionTransform) ParentEmotionTransform->SetActive(false);
}

// All comparisons are strict: (10, 90) gives 1 and (-100, 0) gives 3, while (90, 90) and exactly
// (70, 0) give 0.
int EmotionController::SectorAt(float x, float y) {
    const bool midX = -kSector < x && x < kSector, midY = -kSector < y && y < kSector;
    if (midX && y > kSector) return 1;
    if (midX && y < -kSector) return 2;
    if (x < -kSector && midY) return 3;
    if (x > kSector && midY) return 4;
    return 0;
}

void EmotionController::Update() {
    auto& t = transform();
    engine::Vec3 p = t.localPosition();
    if (EmotionTouching) {
        // Each axis is clamped alone, so the knob moves in a square and can reach the corners,
        // which select nothing.
        p.x = std::clamp(p.x, -kReach, kReach);
        p.y = std::clamp(p.y, -kReach, kReach);
        t.SetLocalPosition(p);
        Selected = SectorAt(p.x, p.y);
        MakteTransparentOne(Selected);
    } else if (p != engine::Vec3(0)) {
        // Covers a share of the remaining way per frame (10% at 0.02 s). That alone would only
        // approach the centre, so below 0.1 it snaps to zero, which also ends this branch.
        if (glm::length(p) > 0.1f) t.SetLocalPosition(glm::mix(p, engine::Vec3(0), engine::Time::deltaTime() * 5.f));
        else t.SetLocalPosition(engine::Vec3(0));
    }
}

void EmotionController::onTouched() {
    MakeHalfTransparent();
    EmotionTouching = true;
    MakeMainTween(0.4f, 1);
    if (mainTweenScale) mainTweenScale->PlayForward();
}

void EmotionController::onRelease() {
    EmotionTouching = false;
    MakeFullTransparent();
    MakeMainTween(1, 0.4f);
    if (mainTweenScale) mainTweenScale->PlayReverse();
    // Letting go in the centre or a corner leaves an emotion already running, and its timer,
    // untouched.
    if (Selected != 0 && V::driverPerson) {
        if (auto* ctrl = PlayersController()) ctrl->Input.Emotion = 0;
        MakeCurrentMovement();
    }
}

void EmotionController::MakeCurrentMovement() {
    if (auto* ctrl = PlayersController()) ctrl->Input.Emotion = Selected;
    // Drops the timer of the previous emotion. Otherwise emotion 2 begun 16 s into emotion 4 would
    // be ended after 1 s by the old 17 s timer.
    CancelInvoke("ResetState");
    Invoke("ResetState", animDuration(Selected), [this] { ResetState(); });
}

void EmotionController::ResetState() {
    if (auto* ctrl = PlayersController()) ctrl->Input.Emotion = 0;
}

// Seconds until ResetState. Emotion 1 gets 0.8 s, of which NewMoveController waits 0.2 s before it
// pushes.
float EmotionController::animDuration(int state) {
    switch (state) {
    case 1: return 0.8f;
    case 2:
    case 3: return 3.f;
    case 4: return 17.f;
    default: return 0.f;
    }
}

void EmotionController::MakeFullTransparent() {
    for (auto& t : EmotionTween) Run(t, 0, 0);
}

void EmotionController::MakeHalfTransparent() {
    for (auto& t : EmotionTween) Run(t, 0, 0.4f);
}

void EmotionController::MakteTransparentOne(int i) {
    // Update calls this every frame of a drag; without this check the fades would restart each
    // time and not progress.
    if (i == lastSetTweenIndex) return;
    lastSetTweenIndex = i;
    // Sector 3 lights element 2; sector 0 matches no element, so all go to 0.4.
    for (size_t j = 0; j < EmotionTween.size(); ++j) Run(EmotionTween[j], 0.3f, int(j) + 1 == i ? 1.f : 0.4f);
    if (i >= 1 && i <= int(EmotionTween.size())) MakeMainTween(1, 0.2f);
    else MakeMainTween(0.2f, 1);
}

void EmotionController::MakeMainTween(float from, float to) { Run(mainJoyStickAlpha, from, to); }

void EmotionController::MakeTweenScale(bool Scale) {
    if (!mainTweenScale) return;
    if (Scale) mainTweenScale->PlayForward();
    else mainTweenScale->PlayReverse();
}
