/*
 * Shifts the target on each drag event by the finger's movement, taken from screen to root, world
 * and parent space; without a root nothing moves.
 */
#include "engine/ui/DragObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Root.h"

namespace ui {

void DragObject::Fields(engine::FieldVisitor& f) {
    f("target", target);
    f("scale", scale);
}

void DragObject::OnDrag(const PointerEvent& e) {
    engine::SceneObject* obj = target ? target.get() : &gameObject();
    Root* root = Root::Of(*obj);
    if (!root) return;
    // The finger's movement in world space, then in the target's parent space.
    const engine::Vec2 d = root->ScreenDeltaToLocal(e.delta);
    engine::Vec3 move = root->transform().TransformVector({d.x, d.y, 0});
    auto& t = obj->transform();
    // A local position is measured in the parent's space, so a world-space step would go astray
    // under a rotated or scaled parent.
    if (auto* parent = t.parent()) move = parent->InverseTransformVector(move);
    t.SetLocalPosition(t.localPosition() + move * scale);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::DragObject);
