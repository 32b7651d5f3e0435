/*
 * Reveals the label's text by raising its visible character count over unscaled time. Restart
 * hides the text and arms Update, which counts up until Finish lifts the limit and fires
 * onFinished.
 */
#include "engine/ui/Typewriter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"

namespace ui {

void Typewriter::Fields(engine::FieldVisitor& f) {
    f("charsPerSecond", charsPerSecond);
    f("onFinished", onFinished.delegates);
}

void Typewriter::Restart() {
    auto* label = GetComponent<Label>();
    if (!label) {
        engine::Log::Warning("Typewriter \"", gameObject().Path(), "\": no label on its object");
        return;
    }
    // Negated so that NaN is replaced too.
    if (!(charsPerSecond > 0)) {
        engine::Log::Warning("Typewriter \"", gameObject().Path(), "\": ", charsPerSecond,
                             " characters per second; using 20");
        charsPerSecond = 20;
    }
    active_ = true;
    progress_ = 0;
    label->SetVisibleCharacters(0);
}

void Typewriter::Restart(float cps) {
    charsPerSecond = cps;
    Restart();
}

void Typewriter::Finish() {
    if (auto* label = GetComponent<Label>()) label->SetVisibleCharacters(-1);
    if (!active_) return;
    // Cleared before the callbacks, so one that calls Restart keeps its new run.
    active_ = false;
    onFinished.Fire();
}

void Typewriter::Update() {
    if (!active_) return;
    auto* label = GetComponent<Label>();
    if (!label) {
        active_ = false;
        return;
    }
    // The fraction carries over: at 20 per second and 0.016 s frames, 0.32 is added and the first
    // character shows on the fourth.
    progress_ += charsPerSecond * engine::Time::unscaledDeltaTime();
    if (progress_ >= float(label->characterCount())) Finish();
    else label->SetVisibleCharacters(int(progress_));
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Typewriter);
