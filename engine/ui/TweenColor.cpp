/*
 * Tweens the colour of the widget on its object; without a widget it reads as white and writing
 * does nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Widget.h"

namespace ui {

void TweenColor::Fields(engine::FieldVisitor& f) {
    Tweener::Fields(f);
    f("from", from);
    f("to", to);
}

engine::Color TweenColor::value() const {
    auto* w = GetComponent<Widget>();
    return w ? w->color : engine::Color{1, 1, 1, 1};
}

void TweenColor::SetValue(const engine::Color& v) {
    if (auto* w = GetComponent<Widget>()) w->color = v;
}

void TweenColor::OnUpdate(float factor, bool) {
    // Adding `from` times -1 is a subtraction: 0.2 to 0.8 at factor 0.5 gives 0.2 + 0.6 * 0.5 =
    // 0.5, in each channel.
    SetValue(from + (to + from * -1.f) * factor);
}

TweenColor* TweenColor::Begin(engine::SceneObject& obj, float duration, const engine::Color& to) {
    auto* t = Tweener::Begin<TweenColor>(obj, duration);
    t->from = t->value();
    t->to = to;
    t->FinishIfInstant();
    return t;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::TweenColor);
