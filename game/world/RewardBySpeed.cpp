/*
 * Takes a sign from its stored target through each paid pass to its removal. SetUpSign reads the
 * store, CheckSpeed compares a pass with the shown number, and NextTarget raises and stores the
 * target. The store holds km/h, with 0 for a finished sign, while shownTarget is in the units on
 * display.
 */
#include "game/world/RewardBySpeed.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(RewardBySpeed);

namespace {

constexpr float kMile = 1.6f;

void Message(const std::string& text, int seconds) {
    if (V::mainController) V::mainController->SetMessage(text, seconds);
}

} // namespace

void RewardBySpeed::Fields(engine::FieldVisitor& f) {
    f("id", id);
    f("currentSpeedText", currentSpeedText);
    f("kmORmph", kmORmph);
    f("shownTarget", shownTarget);
}

// The cast drops the fraction: in mph mode 100 km/h gives 62.5 and shows as 62.
int RewardBySpeed::Shown(int kmh) { return V::kph ? kmh : int(float(kmh) / kMile); }

void RewardBySpeed::Start() {
    Invoke("SetUpSign", 3.f, [this] { SetUpSign(); });
}

void RewardBySpeed::Show(int value) {
    shownTarget = value;
    if (currentSpeedText) currentSpeedText->text = std::to_string(value);
}

void RewardBySpeed::SetUpSign() {
    const int t = engine::Prefs::GetInt(Key(), kFirstTarget);
    if (t == 0) {
        engine::Destroy(&gameObject());
        return;
    }
    if (!V::kph && kmORmph) kmORmph->text = "mph";
    // Whole hundreds are km/h and get converted, so 200 shows as 125 in mph mode; another value is
    // shown unchanged.
    Show(t % kStep == 0 ? Shown(t) : t);
}

void RewardBySpeed::CheckSpeed(float speed) {
    int s = int(std::nearbyint(speed));
    int b = shownTarget;
    if (!V::kph) {
        // A sign not set up yet still shows its km/h number.
        if (b % kStep == 0) b = int(float(b) / kMile);
        s = int(float(s) / kMile);
    }
    if (s < b) {
        Message("Faster!", 1);
        return;
    }
    // The factor brings mph pay near the km/h pay: 62 * 50 * 1.6 = 4960 against 5000 for the first
    // target.
    const int reward = V::kph ? b * kPayPerUnit : int(float(b * kPayPerUnit) * kMile);
    PlayerDatas::UpdateMoney(float(reward));
    Message("Well Done!\n+" + std::to_string(reward), 3);
    NextTarget();
}

void RewardBySpeed::NextTarget() {
    int t = engine::Prefs::GetInt(Key(), kFirstTarget);
    if (t >= kLastTarget) {
        t = 0;
        engine::Destroy(&gameObject());
    } else {
        t += kStep;
        Show(Shown(t));
    }
    // Both branches store their result; the 0 makes SetUpSign remove the sign on later loads.
    engine::Prefs::SetInt(Key(), t);
}
