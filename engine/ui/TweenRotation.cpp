/*
 * Blends two sets of Euler angles by the eased factor it gets from Tweener and writes the result
 * to its transform.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace ui {

void TweenRotation::Fields(engine::FieldVisitor& f) {
    Tweener::Fields(f);
    f("from", from);
    f("to", to);
}

engine::Vec3 TweenRotation::value() const { return transform().localEulerAngles(); }

void TweenRotation::SetValue(const engine::Vec3& v) { transform().SetLocalEulerAngles(v); }

// Axes blend as plain numbers, with no shortest way round: 350 to 10 passes 180 halfway instead of
// crossing 0.
void TweenRotation::OnUpdate(float factor, bool) { SetValue(engine::mathf::LerpUnclamped(from, to, factor)); }

TweenRotation* TweenRotation::Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to) {
    auto* t = Tweener::Begin<TweenRotation>(obj, duration);
    t->from = t->value();
    t->to = to;
    t->FinishIfInstant();
    return t;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::TweenRotation);
