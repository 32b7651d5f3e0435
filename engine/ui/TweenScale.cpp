/*
 * Blends two scales by the eased factor it gets from Tweener and writes the result to its
 * transform.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace ui {

void TweenScale::Fields(engine::FieldVisitor& f) {
    Tweener::Fields(f);
    f("from", from);
    f("to", to);
}

engine::Vec3 TweenScale::value() const { return transform().localScale(); }

void TweenScale::SetValue(const engine::Vec3& v) { transform().SetLocalScale(v); }

void TweenScale::OnUpdate(float factor, bool) { SetValue(engine::mathf::LerpUnclamped(from, to, factor)); }

TweenScale* TweenScale::Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to) {
    auto* t = Tweener::Begin<TweenScale>(obj, duration);
    // The start scale is read before anything is sampled, and both ends must be set before
    // FinishIfInstant, which may apply the end at once.
    t->from = t->value();
    t->to = to;
    t->FinishIfInstant();
    return t;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::TweenScale);
