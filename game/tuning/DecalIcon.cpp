/*
 * Drives the alpha of one material with a single routine, which Show and Hide start with opposite
 * step signs. The routine begins at the alpha the material has now, so reversing halfway continues
 * without a jump.
 */
#include "game/tuning/DecalIcon.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"

ENGINE_REGISTER_COMPONENT(DecalIcon);
UI_REGISTER_METHOD(DecalIcon, Show);
UI_REGISTER_METHOD(DecalIcon, Hide);

namespace {
constexpr float kStep = 0.08f;
constexpr float kWait = 0.02f;
} // namespace

void DecalIcon::Fields(engine::FieldVisitor& f) {
    f("maxAlpha", maxAlpha);
    f("minAlpha", minAlpha);
}

void DecalIcon::Start() { renderer = GetComponent<engine::Renderer>(); }

engine::Routine DecalIcon::Fade(float step) {
    if (!renderer) renderer = GetComponent<engine::Renderer>();
    auto material = renderer ? renderer->material() : nullptr;
    if (!material) co_return;
    float a = material->color().a;
    // The limit is tested before writing: rising from 0 to a maximum of 1, the last value set is
    // about 0.96, as the next would be 1.04.
    while (step < 0 ? a >= minAlpha : a <= maxAlpha) {
        engine::Color c = material->color();
        c.a = a;
        material->SetColor(c);
        co_await engine::Seconds(kWait);
        a += step;
    }
}

void DecalIcon::Show() {
    StopRoutine(fade_);
    fade_ = StartRoutine(Fade(kStep));
}

void DecalIcon::Hide() {
    StopRoutine(fade_);
    fade_ = StartRoutine(Fade(-kStep));
}
