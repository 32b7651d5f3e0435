/*
 * Keeps a panel's own alpha and depth, and answers from the object tree: the combined alpha
 * through TreeAlpha, the depth from the nearest panel.
 */
#include "engine/ui/Panel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RangeCheck.h"
#include "engine/ui/Widget.h"

namespace ui {

void Panel::Fields(engine::FieldVisitor& f) {
    f("alpha", alpha_);
    f("depth", depth);
}

// A non-finite alpha leaves the current one in place.
void Panel::SetAlpha(float a) { alpha_ = CheckedRange(a, 0.f, 1.f, alpha_, "panel alpha", *this, warned_); }

float Panel::finalAlpha() const { return TreeAlpha(gameObject()); }

int Panel::DepthOf(const engine::SceneObject& obj) {
    auto* p = obj.GetComponentInParent<Panel>();
    return p ? p->depth : 0;
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Panel);
