/*
 * Moves its object between two positions, in world or local space as worldSpace says for both
 * reading and writing.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace ui {

void TweenPosition::Fields(engine::FieldVisitor& f) {
    Tweener::Fields(f);
    f("from", from);
    f("to", to);
    f("worldSpace", worldSpace);
}

engine::Vec3 TweenPosition::value() const {
    return worldSpace ? transform().position() : transform().localPosition();
}

void TweenPosition::SetValue(const engine::Vec3& v) {
    if (worldSpace) transform().SetPosition(v);
    else transform().SetLocalPosition(v);
}

// Unclamped, so a factor of 1.1 from 0 to 100 lands on 110.
void TweenPosition::OnUpdate(float factor, bool) { SetValue(engine::mathf::LerpUnclamped(from, to, factor)); }

TweenPosition* TweenPosition::Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to) {
    auto* t = Tweener::Begin<TweenPosition>(obj, duration);
    // Read in the space worldSpace selects at this moment, so `to` must be given in that space
    // too; Begin itself does not set the flag.
    t->from = t->value();
    t->to = to;
    t->FinishIfInstant();
    return t;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::TweenPosition);
