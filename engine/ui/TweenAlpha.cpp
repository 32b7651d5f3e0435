/*
 * Fades a widget or, failing that, a panel; value and SetValue test for them in the same order, so
 * both act on one target.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

namespace ui {

void TweenAlpha::Fields(engine::FieldVisitor& f) {
    Tweener::Fields(f);
    f("from", from);
    f("to", to);
}

float TweenAlpha::value() const {
    if (auto* w = GetComponent<Widget>()) return w->alpha();
    if (auto* p = GetComponent<Panel>()) return p->alpha();
    return 1.f;
}

void TweenAlpha::SetValue(float a) {
    if (auto* w = GetComponent<Widget>()) w->SetAlpha(a);
    else if (auto* p = GetComponent<Panel>()) p->SetAlpha(a);
}

// The factor may pass 0..1, so the result can overshoot `from` and `to`; a panel clamps it.
void TweenAlpha::OnUpdate(float factor, bool) { SetValue(engine::mathf::LerpUnclamped(from, to, factor)); }

TweenAlpha* TweenAlpha::Begin(engine::SceneObject& obj, float duration, float alpha) {
    auto* t = Tweener::Begin<TweenAlpha>(obj, duration);
    // Read `from` before FinishIfInstant, which may move the target to its end at once.
    t->from = t->value();
    t->to = alpha;
    t->FinishIfInstant();
    return t;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::TweenAlpha);
